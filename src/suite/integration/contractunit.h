#pragma once
// Registration context of one contract unit: wraps the two SOAP registries with the unit's name,
// names complex-type classes by the generator's rule (the wire name, or the wire name followed by
// the first free number from 2 when an element class takes the wire name), and registers the
// per-operation result and parameter entries of document-style interfaces.

#include "integration/contractnamespaces.h"

#include "soap/invocationregistry.h"
#include "soap/remotabletyperegistry.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace keldo::integration {

using RemotableFactory = std::function<std::unique_ptr<soap::TRemotable>()>;

struct ArrayItemRenaming
{
    QString property;
    QString itemName;
};

class ContractUnit
{
public:
    ContractUnit(const QString& unit, const ContractNamespaces& namespaces,
                 soap::InvocationRegistry& invocation, soap::RemotableTypeRegistry& types);

    const QString& name() const { return m_unit; }
    const ContractNamespaces& ns() const { return m_ns; }
    soap::InvocationRegistry& invocation() { return m_invocation; }
    soap::RemotableTypeRegistry& types() { return m_types; }

    void registerInterface(const QString& iface, const QString& nameSpace, const QString& encoding,
                           const QString& soapAction, soap::InvokeStyle style,
                           std::vector<soap::OperationEntry> ops);

    // Wire names that will have element classes; a complex-type class never takes one of them.
    void reserveElementNames(const QStringList& wireNames);

    void registerEnumeration(const QString& name, const QString& nameSpace,
                             const QStringList& members = {});
    void registerArray(const QString& typeName, const QString& nameSpace, const QString& itemType,
                       const QString& externalName = {});
    void registerStringType(const QString& name, const QString& nameSpace);

    struct ComplexType
    {
        QString wireName;
        QString nameSpace;
        QString baseClass = {};
        bool withElement = true;
        std::vector<ArrayItemRenaming> renamings = {};
        RemotableFactory complexFactory = {};
        RemotableFactory elementFactory = {};
    };
    // Registers the complex-type class, its array item renamings, then its element class.
    // Returns the complex-type class name.
    QString registerComplexType(const ComplexType& type);
    void registerPlainClass(const QString& className, const QString& nameSpace,
                            RemotableFactory factory);
    // The class name given to the first complex type of that wire name; empty if none.
    QString complexClassOf(const QString& wireName) const
    {
        return m_complexByWire.value(wireName);
    }

    // Per-operation entries: the result element (operation + "Result", optional and nillable,
    // carrying resultNamespace(op)) and the parameter entries by parameter type. Types that are
    // neither registered in the unit nor plain are looked up in fallbackNamespaces; a type found
    // nowhere throws std::invalid_argument.
    void registerOperationEntries(
        const QString& iface,
        const std::function<QString(const soap::OperationEntry&)>& resultNamespace,
        const QHash<QString, QString>& fallbackNamespaces = {});

private:
    bool nameTaken(const QString& name) const;
    QString firstFreeName(const QString& wireName) const;
    void registerParameterEntry(const QString& iface, const soap::OperationEntry& op,
                                const soap::OperationParameter& p,
                                const QHash<QString, QString>& fallbackNamespaces);

    QString m_unit;
    ContractNamespaces m_ns;
    soap::InvocationRegistry& m_invocation;
    soap::RemotableTypeRegistry& m_types;
    QSet<QString> m_reserved;
    QHash<QString, QString> m_complexByWire;
};

} // namespace keldo::integration
