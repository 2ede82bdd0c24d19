/*
 * Keeps a process-wide list of SOAP interface descriptions. registerInterface adds an entry with
 * its operations. The other register calls find that entry through require and attach a SOAP
 * action, an invoke style, result info or parameter info. Bad input throws std::invalid_argument,
 * so an interface must be registered before anything is attached to it. An operation's MethodInfo
 * must also come before a ParamInfo naming its result. Entries live in unique_ptrs, so pointers
 * from find and interfaces survive later additions until unregisterUnit or clear removes them.
 */
#include "soap/invocationregistry.h"

#include <algorithm>
#include <stdexcept>

namespace keldo::soap {

namespace {

[[noreturn]] void fail(const QString& message)
{
    // Every validation failure surfaces as std::invalid_argument, with the message converted by
    // toStdString.
    throw std::invalid_argument(message.toStdString());
}

} // namespace

// Linear scan by exact name; the first match is returned, and nullptr when none.
const OperationParameter* OperationEntry::parameter(const QString& wanted) const
{
    for (const auto& p : parameters) {
        if (p.name == wanted)
            return &p;
    }
    return nullptr;
}

QString MethodInfo::attributes() const
{
    if (returnName.isEmpty())
        return {};
    // returnName "Total" gives [ReturnName="Total"].
    return QStringLiteral("[ReturnName=\"%1\"]").arg(returnName);
}

QString ParamInfo::attributes() const
{
    QStringList parts;
    if (!nameSpace.isEmpty())
        parts << QStringLiteral("Namespace=\"%1\"").arg(nameSpace);
    if (!arrayItemName.isEmpty())
        parts << QStringLiteral("ArrayItemName=\"%1\"").arg(arrayItemName);
    if (parts.isEmpty())
        return {};
    // With both set: [Namespace="ns", ArrayItemName="item"]; with one, only that part appears in
    // the brackets.
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

const OperationEntry* InterfaceEntry::operation(const QString& wanted) const
{
    for (const auto& op : operations) {
        if (op.name == wanted)
            return &op;
    }
    return nullptr;
}

const MethodInfo* InterfaceEntry::methodInfo(const QString& op) const
{
    for (const auto& info : methodInfos) {
        if (info.operation == op)
            return &info;
    }
    return nullptr;
}

const ParamInfo* InterfaceEntry::paramInfo(const QString& op, const QString& param) const
{
    for (const auto& info : paramInfos) {
        if (info.operation == op && info.parameter == param)
            return &info;
    }
    return nullptr;
}

QString InterfaceEntry::soapActionFor(const QString& op) const
{
    // Replacing in a copy leaves soapAction unchanged. Every placeholder is replaced, so
    // "Svc/%operationName%" with op "Get" gives "Svc/Get".
    QString action = soapAction;
    return action.replace(QStringLiteral("%operationName%"), op);
}

InvocationRegistry& InvocationRegistry::global()
{
    // Built on first use and shared by all callers.
    static InvocationRegistry registry;
    return registry;
}

InvocationRegistry::InvocationRegistry() = default;
InvocationRegistry::~InvocationRegistry() = default;

void InvocationRegistry::registerInterface(const QString& unit, const QString& name,
                                           const QString& nameSpace, const QString& encoding,
                                           std::vector<OperationEntry> operations)
{
    if (name.isEmpty())
        fail(QStringLiteral("Interface name is empty"));
    // Names compare case-sensitively; a second interface with the same name is rejected.
    if (find(name))
        fail(QStringLiteral("Interface %1 is already registered").arg(name));
    // Pairwise check over the operations. Nothing is stored when it fails.
    for (std::size_t i = 0; i < operations.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (operations[i].name == operations[j].name)
                fail(QStringLiteral("Operation %1 of %2 is declared twice")
                         .arg(operations[i].name, name));
        }
    }
    auto entry = std::make_unique<InterfaceEntry>();
    entry->name = name;
    entry->unit = unit;
    entry->nameSpace = nameSpace;
    entry->encoding = encoding;
    entry->operations = std::move(operations);
    m_interfaces.push_back(std::move(entry));
}

InterfaceEntry& InvocationRegistry::require(const QString& iface)
{
    for (auto& entry : m_interfaces) {
        if (entry->name == iface)
            return *entry;
    }
    // fail never returns, so no return statement is needed after it.
    fail(QStringLiteral("Interface %1 is not registered").arg(iface));
}

void InvocationRegistry::registerDefaultSOAPAction(const QString& iface, const QString& action)
{
    // A later call overwrites the earlier action.
    require(iface).soapAction = action;
}

void InvocationRegistry::registerInvokeOptions(const QString& iface, InvokeStyle style)
{
    require(iface).style = style;
}

void InvocationRegistry::registerMethodInfo(const QString& iface, MethodInfo info)
{
    InterfaceEntry& entry = require(iface);
    // The operation must exist and may have only one MethodInfo.
    if (!entry.operation(info.operation))
        fail(QStringLiteral("%1 has no operation %2").arg(iface, info.operation));
    if (entry.methodInfo(info.operation))
        fail(QStringLiteral("Result of %1.%2 is already registered").arg(iface, info.operation));
    entry.methodInfos.push_back(std::move(info));
}

void InvocationRegistry::registerParamInfo(const QString& iface, ParamInfo info)
{
    InterfaceEntry& entry = require(iface);
    const OperationEntry* op = entry.operation(info.operation);
    if (!op)
        fail(QStringLiteral("%1 has no operation %2").arg(iface, info.operation));
    const MethodInfo* result = entry.methodInfo(info.operation);
    // A ParamInfo may name the result instead of a parameter. That is accepted only when the
    // operation's MethodInfo was registered first with that returnName.
    const bool isResult = result && result->returnName == info.parameter;
    if (!isResult && !op->parameter(info.parameter))
        fail(
            QStringLiteral("%1.%2 has no parameter %3").arg(iface, info.operation, info.parameter));
    // Only one ParamInfo is allowed per operation and parameter pair.
    if (entry.paramInfo(info.operation, info.parameter))
        fail(QStringLiteral("Parameter %3 of %1.%2 is already registered")
                 .arg(iface, info.operation, info.parameter));
    entry.paramInfos.push_back(std::move(info));
}

const InterfaceEntry* InvocationRegistry::find(const QString& iface) const
{
    for (const auto& entry : m_interfaces) {
        if (entry->name == iface)
            return entry.get();
    }
    return nullptr;
}

std::vector<const InterfaceEntry*> InvocationRegistry::interfaces() const
{
    std::vector<const InterfaceEntry*> out;
    for (const auto& entry : m_interfaces)
        out.push_back(entry.get());
    return out;
}

std::vector<const InterfaceEntry*> InvocationRegistry::interfacesOf(const QString& unit) const
{
    std::vector<const InterfaceEntry*> out;
    for (const auto& entry : m_interfaces) {
        if (entry->unit == unit)
            out.push_back(entry.get());
    }
    return out;
}

void InvocationRegistry::unregisterUnit(const QString& unit)
{
    // Pointers from find, interfaces or interfacesOf to the removed entries become dangling.
    std::erase_if(m_interfaces, [&](const auto& entry) { return entry->unit == unit; });
}

void InvocationRegistry::clear()
{
    m_interfaces.clear();
}

} // namespace keldo::soap
