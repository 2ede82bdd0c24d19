/*
 * Builds the namespace strings used by the service contracts, either from fixed defaults or with
 * each field overridable by its own KELDO_NS_ environment variable. It also derives data-contract
 * namespaces from the configured prefix.
 */
#include "integration/contractnamespaces.h"

#include <QByteArray>
#include <QtGlobal>

namespace keldo::integration {

namespace {

QString setting(const char* variable, const QString& fallback)
{
    // qEnvironmentVariable returns an empty string for an unset variable, and trimming makes a
    // whitespace-only value count as unset, so it falls back to the default.
    const QString value = qEnvironmentVariable(variable).trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString ContractNamespaces::dataContract(const QString& dotNetNamespace) const
{
    QString prefix = dataContractPrefix;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // If the prefix lacks a trailing slash, one is added first, so prefix p and namespace N give
    // p/2004/07/N. An empty dotNetNamespace leaves the result ending in 2004/07/.
    return prefix + QStringLiteral("2004/07/") + dotNetNamespace;
}

ContractNamespaces ContractNamespaces::defaults()
{
    ContractNamespaces ns;
    ns.tracking = QStringLiteral("http://tempuri.org");
    ns.dotNet = QStringLiteral("http://tempuri.org/");
    ns.traceability = QStringLiteral("http://ws.safetrace.com.br/");
    ns.payment = QStringLiteral("http://webservice.pamcard.jee.pamcary.com.br");
    ns.dataContractPrefix = QStringLiteral("http://schemas.datacontract.org/");
    ns.serializationArrays =
        QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    ns.message = QStringLiteral("http://schemas.microsoft.com/Message");
    return ns;
}

ContractNamespaces ContractNamespaces::fromEnvironment()
{
    // Each field falls back on its own, so setting one variable leaves the rest at their defaults.
    // The environment is read again on every call.
    const ContractNamespaces d = defaults();
    ContractNamespaces ns;
    ns.tracking = setting("KELDO_NS_TRACKING", d.tracking);
    ns.dotNet = setting("KELDO_NS_DOTNET", d.dotNet);
    ns.traceability = setting("KELDO_NS_TRACEABILITY", d.traceability);
    ns.payment = setting("KELDO_NS_PAYMENT", d.payment);
    ns.dataContractPrefix = setting("KELDO_NS_DATACONTRACT", d.dataContractPrefix);
    ns.serializationArrays = setting("KELDO_NS_ARRAYS", d.serializationArrays);
    ns.message = setting("KELDO_NS_MESSAGE", d.message);
    return ns;
}

} // namespace keldo::integration
