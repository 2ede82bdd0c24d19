#pragma once
// Process-wide registry of invokable interfaces: what a SOAP client of each interface would put on
// the wire (namespace, encoding, default SOAP action, binding style, operation table, element
// names and flags of results and parameters). Filled once when the module loads; entries are
// removed per unit at unload. Registration is not thread-safe and happens before any reader runs.
// Inconsistent registrations (unknown interface or operation, a name registered twice) throw
// std::invalid_argument naming what was wrong.

#include "soap/soapflags.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace keldo::soap {

enum class ParamMode
{
    In,
    InOut,
    Out,
};

struct OperationParameter
{
    QString name;
    QString type;
    ParamMode mode = ParamMode::In;
};

struct OperationEntry
{
    QString name;
    std::vector<OperationParameter> parameters;
    QString resultType; // empty: the operation returns nothing
    // False for an operation known by name only: its parameters and result are not described.
    bool signatureKnown = true;

    const OperationParameter* parameter(const QString& name) const;
};

// Element name and flags of an operation's result.
struct MethodInfo
{
    QString operation;
    QString externalName;
    QString returnName;
    int flags = 0;

    QString attributes() const; // [ReturnName="..."]
};

// Element name, namespace and flags of one parameter (or of the result element, by its name).
struct ParamInfo
{
    QString operation;
    QString parameter;
    QString externalName;
    QString nameSpace;
    QString arrayItemName;
    int flags = 0;

    QString attributes() const; // [Namespace="...", ArrayItemName="..."] or empty
};

struct InterfaceEntry
{
    QString name;
    QString unit;
    QString nameSpace;
    QString encoding;   // empty when none is registered
    QString soapAction; // "%operationName%" stands for the operation; empty when none
    InvokeStyle style = InvokeStyle::RemoteProcedure;
    std::vector<OperationEntry> operations;
    std::vector<MethodInfo> methodInfos;
    std::vector<ParamInfo> paramInfos;

    const OperationEntry* operation(const QString& name) const;
    const MethodInfo* methodInfo(const QString& operation) const;
    const ParamInfo* paramInfo(const QString& operation, const QString& parameter) const;
    // The default SOAP action with the pattern filled in for one operation.
    QString soapActionFor(const QString& operation) const;
};

class InvocationRegistry
{
public:
    static InvocationRegistry& global();

    InvocationRegistry();
    ~InvocationRegistry();
    InvocationRegistry(const InvocationRegistry&) = delete;
    InvocationRegistry& operator=(const InvocationRegistry&) = delete;

    void registerInterface(const QString& unit, const QString& name, const QString& nameSpace,
                           const QString& encoding, std::vector<OperationEntry> operations);
    void registerDefaultSOAPAction(const QString& iface, const QString& action);
    void registerInvokeOptions(const QString& iface, InvokeStyle style);
    void registerMethodInfo(const QString& iface, MethodInfo info);
    void registerParamInfo(const QString& iface, ParamInfo info);

    const InterfaceEntry* find(const QString& iface) const;
    std::vector<const InterfaceEntry*> interfaces() const; // in registration order
    std::vector<const InterfaceEntry*> interfacesOf(const QString& unit) const;
    void unregisterUnit(const QString& unit);
    void clear();

private:
    InterfaceEntry& require(const QString& iface);

    std::vector<std::unique_ptr<InterfaceEntry>> m_interfaces;
};

} // namespace keldo::soap
