/*
 * Registers one contract unit's interfaces and data contracts in the two SOAP registries, tagging
 * every entry with the unit name. Complex-type classes are named to avoid reserved element names
 * and this unit's existing classes and types, by appending the first free number from 2, and each
 * element class derives from its complex class. The first class name per wire name is remembered
 * so later types can find their base class. registerOperationEntries reads the operations back
 * from the invocation registry, so registerInterface must run first for that interface. Parameter
 * types must also be registered before it, or they fall through to the fallback namespaces or
 * throw.
 */
#include "integration/contractunit.h"

#include "soap/remotable.h"

#include <stdexcept>

namespace keldo::integration {

using soap::ClassEntry;
using soap::ClassKind;
using soap::TypeEntry;
using soap::TypeKind;

namespace {

// XML Schema value types a parameter entry is never registered for.
bool isPlainValueType(const QString& type)
{
    // A parameter of one of these types gets no parameter entry at all: registerParameterEntry
    // returns before registering anything.
    static const QSet<QString> plain = {
        QStringLiteral("int"),     QStringLiteral("long"),     QStringLiteral("boolean"),
        QStringLiteral("decimal"), QStringLiteral("dateTime"), QStringLiteral("unsignedByte"),
        QStringLiteral("variant"),
    };
    return plain.contains(type);
}

} // namespace

// The registries are held by reference, so they must outlive this object.
ContractUnit::ContractUnit(const QString& unit, const ContractNamespaces& namespaces,
                           soap::InvocationRegistry& invocation, soap::RemotableTypeRegistry& types)
    : m_unit(unit), m_ns(namespaces), m_invocation(invocation), m_types(types)
{
}

void ContractUnit::registerInterface(const QString& iface, const QString& nameSpace,
                                     const QString& encoding, const QString& soapAction,
                                     soap::InvokeStyle style, std::vector<soap::OperationEntry> ops)
{
    m_invocation.registerInterface(m_unit, iface, nameSpace, encoding, std::move(ops));
    m_invocation.registerDefaultSOAPAction(iface, soapAction);
    // Only document-style interfaces get invoke options registered here; any other style skips
    // this call.
    if (style == soap::InvokeStyle::Document)
        m_invocation.registerInvokeOptions(iface, style);
}

void ContractUnit::reserveElementNames(const QStringList& wireNames)
{
    // These names count as taken in nameTaken until registerComplexType removes one while
    // registering that wire name's element class.
    for (const QString& name : wireNames)
        m_reserved.insert(name);
}

void ContractUnit::registerEnumeration(const QString& name, const QString& nameSpace,
                                       const QStringList& members)
{
    m_types.registerType(
        TypeEntry{m_unit, TypeKind::Enumeration, name, nameSpace, {}, {}, members});
}

void ContractUnit::registerArray(const QString& typeName, const QString& nameSpace,
                                 const QString& itemType, const QString& externalName)
{
    m_types.registerType(
        TypeEntry{m_unit, TypeKind::Array, typeName, nameSpace, externalName, itemType, {}});
}

void ContractUnit::registerStringType(const QString& name, const QString& nameSpace)
{
    m_types.registerType(TypeEntry{m_unit, TypeKind::StringType, name, nameSpace, {}, {}, {}});
}

bool ContractUnit::nameTaken(const QString& name) const
{
    // Lookups are made under this unit's name, so a class or type with the same name in another
    // unit does not count as taken.
    return m_reserved.contains(name) || m_types.findClass(m_unit, name) ||
           m_types.findType(m_unit, name);
}

QString ContractUnit::firstFreeName(const QString& wireName) const
{
    // Counting starts at 2 with no upper bound, and the bare wire name is never returned. For
    // example, with "Carga2" taken and "Carga3" free, "Carga" gives "Carga3".
    for (int n = 2;; ++n) {
        const QString candidate = wireName + QString::number(n);
        if (!nameTaken(candidate))
            return candidate;
    }
}

QString ContractUnit::registerComplexType(const ComplexType& type)
{
    // With withElement set, the complex class is always numbered, even if the wire name is free.
    // For example, "Carga" becomes "Carga2", and the element class below can then take "Carga".
    // Without an element, a free name is used as is.
    const QString className =
        nameTaken(type.wireName) || type.withElement ? firstFreeName(type.wireName) : type.wireName;
    ClassEntry complex;
    complex.unit = m_unit;
    complex.className = className;
    complex.baseClass = type.baseClass;
    complex.kind = ClassKind::Complex;
    complex.nameSpace = type.nameSpace;
    // The external name is set only when the class name differs from the wire name, so the
    // numbered class still maps to the wire name.
    complex.externalName = className == type.wireName ? QString() : type.wireName;
    complex.factory = type.complexFactory;
    m_types.registerClass(std::move(complex));
    // Each renaming becomes an attribute text on the property. For example, property "Objeto" with
    // item name "Carga" registers [ArrayItemName="Carga"].
    for (const auto& renaming : type.renamings)
        m_types.registerExternalPropName(
            m_unit, className, renaming.property,
            QStringLiteral("[ArrayItemName=\"%1\"]").arg(renaming.itemName));
    if (type.withElement) {
        // The reservation is dropped first so that the element can take the plain wire name;
        // without this, nameTaken would always number it.
        m_reserved.remove(type.wireName);
        ClassEntry element;
        element.unit = m_unit;
        // An enumeration of the same wire name keeps the plain name; the element then takes a
        // number as well and goes in under its wire name.
        element.className = nameTaken(type.wireName) ? firstFreeName(type.wireName) : type.wireName;
        element.externalName = element.className == type.wireName ? QString() : type.wireName;
        // The element class derives from the complex class just registered, using its possibly
        // numbered name.
        element.baseClass = className;
        element.kind = ClassKind::Element;
        element.nameSpace = type.nameSpace;
        element.factory = type.elementFactory;
        m_types.registerClass(std::move(element));
    }
    // Only the first registration of a wire name is kept; a later complex type with the same wire
    // name does not replace it in complexClassOf.
    if (!m_complexByWire.contains(type.wireName))
        m_complexByWire.insert(type.wireName, className);
    return className;
}

void ContractUnit::registerPlainClass(const QString& className, const QString& nameSpace,
                                      RemotableFactory factory)
{
    ClassEntry entry;
    entry.unit = m_unit;
    entry.className = className;
    entry.kind = ClassKind::Plain;
    entry.nameSpace = nameSpace;
    entry.factory = std::move(factory);
    m_types.registerClass(std::move(entry));
}

void ContractUnit::registerOperationEntries(
    const QString& iface,
    const std::function<QString(const soap::OperationEntry&)>& resultNamespace,
    const QHash<QString, QString>& fallbackNamespaces)
{
    // An interface not yet registered through registerInterface throws here before anything is
    // registered.
    const soap::InterfaceEntry* entry = m_invocation.find(iface);
    if (!entry)
        throw std::invalid_argument(
            QStringLiteral("Interface %1 is not registered").arg(iface).toStdString());
    // The loop runs over a copy, so it does not rely on entry staying valid while the registry is
    // being modified.
    const std::vector<soap::OperationEntry> ops = entry->operations;
    for (const soap::OperationEntry& op : ops) {
        // For example, operation "BuscarCarga" gets the result element "BuscarCargaResult". Its
        // method info is registered first, then its parameter entries, then the result's own
        // entry, whose namespace comes from the caller's callback.
        const QString returnName = op.name + QStringLiteral("Result");
        m_invocation.registerMethodInfo(
            iface, soap::MethodInfo{op.name, {}, returnName, soap::IS_OPTN | soap::IS_NLBL});
        for (const soap::OperationParameter& p : op.parameters)
            registerParameterEntry(iface, op, p, fallbackNamespaces);
        m_invocation.registerParamInfo(
            iface,
            soap::ParamInfo{op.name, returnName, {}, resultNamespace(op), {}, soap::IS_NLBL});
    }
}

void ContractUnit::registerParameterEntry(const QString& iface, const soap::OperationEntry& op,
                                          const soap::OperationParameter& p,
                                          const QHash<QString, QString>& fallbackNamespaces)
{
    // The entry is built before the plain-type check but is discarded for plain types.
    soap::ParamInfo info{op.name, p.name, {}, {}, {}, 0};
    if (isPlainValueType(p.type))
        return;
    // Strings are nillable and carry no namespace.
    if (p.type == QStringLiteral("string")) {
        info.flags = soap::IS_NLBL;
    } else if (p.type == QStringLiteral("StreamBody")) {
        // Stream bodies take the message namespace and stay non-nillable.
        info.nameSpace = m_ns.message;
    } else if (const TypeEntry* t = m_types.findType(m_unit, p.type)) {
        info.nameSpace = t->nameSpace;
        // Arrays also carry their item wire name. Enumerations keep flags 0, so they are the only
        // registered types that are not nillable.
        if (t->kind == TypeKind::Array) {
            info.arrayItemName = t->itemType;
            info.flags = soap::IS_NLBL;
        } else if (t->kind != TypeKind::Enumeration) {
            info.flags = soap::IS_NLBL;
        }
    } else if (const ClassEntry* c = m_types.findClass(m_unit, p.type)) {
        info.nameSpace = c->nameSpace;
        info.flags = soap::IS_NLBL;
    } else if (fallbackNamespaces.contains(p.type)) {
        info.nameSpace = fallbackNamespaces.value(p.type);
        info.flags = soap::IS_NLBL;
    } else {
        throw std::invalid_argument(QStringLiteral("%1.%2: type %3 of %4 has no data contract")
                                        .arg(iface, op.name, p.type, p.name)
                                        .toStdString());
    }
    m_invocation.registerParamInfo(iface, std::move(info));
}

} // namespace keldo::integration
