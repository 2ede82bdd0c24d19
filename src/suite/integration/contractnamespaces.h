#pragma once
// Namespace URIs of the integration contracts that belong to the outside services rather than to
// this module. Each is a deployment setting read from the environment when the contracts are
// registered, with the default given here:
//
// clang-format off
//   KELDO_NS_TRACKING       tracking (route and delivery) service     http://tempuri.org
//                           (no final slash: its actions append "/" and the operation)
//   KELDO_NS_DOTNET         default namespace of .NET services        http://tempuri.org/
//   KELDO_NS_TRACEABILITY   meat traceability service                 http://ws.safetrace.com.br/
//   KELDO_NS_PAYMENT        freight-payment card service              http://webservice.pamcard.jee.pamcary.com.br
//   KELDO_NS_DATACONTRACT   data-contract prefix                      http://schemas.datacontract.org/
//   KELDO_NS_ARRAYS         serialization arrays (int, string items)  http://schemas.microsoft.com/2003/10/Serialization/Arrays
//   KELDO_NS_MESSAGE        message (stream) namespace                http://schemas.microsoft.com/Message
// clang-format on
//
// An unset or empty variable takes the default.

#include <QString>

namespace keldo::integration {

struct ContractNamespaces
{
    QString tracking;
    QString dotNet;
    QString traceability;
    QString payment;
    QString dataContractPrefix;
    QString serializationArrays;
    QString message;

    // The data-contract namespace of a .NET namespace: prefix + "2004/07/" + name.
    QString dataContract(const QString& dotNetNamespace) const;

    static ContractNamespaces defaults();
    static ContractNamespaces fromEnvironment();
};

} // namespace keldo::integration
