/*
 * Keeps registered classes, named types and property external names in three vectors of owned
 * entries, each searched linearly by unit and name. Every registration call validates its input
 * before appending, so a call that throws leaves all three vectors as they were. A class must be
 * registered after its base class in the same unit, which keeps walks up a base chain finite and
 * lets arrayItemName go from a class to its bases. Pointers returned by the find and listing calls
 * point into the owned entries and stay valid only until unregisterUnit or clear removes those
 * entries.
 */
#include "soap/remotabletyperegistry.h"

#include "soap/remotable.h"

#include <QRegularExpression>

#include <stdexcept>

namespace keldo::soap {

namespace {

[[noreturn]] void reject(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

// Collects pointers to one unit's entries in registration order; an empty unit selects every
// entry.
template <typename Entry>
std::vector<const Entry*> ofUnit(const std::vector<std::unique_ptr<Entry>>& all,
                                 const QString& unit)
{
    std::vector<const Entry*> out;
    for (const auto& e : all) {
        if (unit.isEmpty() || e->unit == unit)
            out.push_back(e.get());
    }
    return out;
}

// Accepts only the exact form [ArrayItemName="name"] with no surrounding spaces, where the name
// starts with a letter or underscore and goes on with letters, digits, underscores, dots or
// hyphens. For example [ArrayItemName="Item_1"] yields Item_1, and any other attribute text
// throws.
QString parseArrayItemName(const QString& attributes)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\[ArrayItemName=\"([A-Za-z_][A-Za-z0-9_.\\-]*)\"\\]$"));
    const auto match = pattern.match(attributes);
    if (!match.hasMatch())
        reject(QStringLiteral("Malformed property attributes: %1").arg(attributes));
    return match.captured(1);
}

} // namespace

RemotableTypeRegistry& RemotableTypeRegistry::global()
{
    // Constructed on first use and destroyed at program exit; XmlSerializer reads this instance
    // unless it is given another registry.
    static RemotableTypeRegistry registry;
    return registry;
}

RemotableTypeRegistry::RemotableTypeRegistry() = default;
RemotableTypeRegistry::~RemotableTypeRegistry() = default;

void RemotableTypeRegistry::registerClass(ClassEntry entry)
{
    if (entry.className.isEmpty())
        reject(QStringLiteral("Class name is empty"));
    // Classes and types share one set of names per unit, so a class cannot reuse the name of a
    // type in the same unit, and a type cannot reuse a class name either.
    if (findClass(entry.unit, entry.className) || findType(entry.unit, entry.className))
        reject(QStringLiteral("%1.%2 is already registered").arg(entry.unit, entry.className));
    // The base must already be registered in the same unit, so a base declared in another unit is
    // rejected.
    if (!entry.baseClass.isEmpty() && !findClass(entry.unit, entry.baseClass))
        reject(QStringLiteral("Base class %1 of %2.%3 is not registered")
                   .arg(entry.baseClass, entry.unit, entry.className));
    m_classes.push_back(std::make_unique<ClassEntry>(std::move(entry)));
}

void RemotableTypeRegistry::registerType(TypeEntry entry)
{
    if (entry.typeName.isEmpty())
        reject(QStringLiteral("Type name is empty"));
    if (findClass(entry.unit, entry.typeName) || findType(entry.unit, entry.typeName))
        reject(QStringLiteral("%1.%2 is already registered").arg(entry.unit, entry.typeName));
    m_types.push_back(std::make_unique<TypeEntry>(std::move(entry)));
}

void RemotableTypeRegistry::registerExternalPropName(const QString& unit, const QString& className,
                                                     const QString& property,
                                                     const QString& attributes)
{
    if (!findClass(unit, className))
        reject(QStringLiteral("Class %1.%2 is not registered").arg(unit, className));
    // A second external name for the same member of the same class is rejected, not replaced.
    for (const auto& e : m_propertyNames) {
        if (e->unit == unit && e->className == className && e->property == property)
            reject(QStringLiteral("%1.%2.%3 already has an external name")
                       .arg(unit, className, property));
    }
    auto entry = std::make_unique<PropertyNameEntry>();
    entry->unit = unit;
    entry->className = className;
    entry->property = property;
    entry->attributes = attributes;
    // Parsed before the entry is stored, so malformed attributes throw and nothing is registered.
    entry->arrayItemName = parseArrayItemName(attributes);
    m_propertyNames.push_back(std::move(entry));
}

const ClassEntry* RemotableTypeRegistry::findClass(const QString& unit,
                                                   const QString& className) const
{
    for (const auto& e : m_classes) {
        if (e->unit == unit && e->className == className)
            return e.get();
    }
    return nullptr;
}

const TypeEntry* RemotableTypeRegistry::findType(const QString& unit, const QString& typeName) const
{
    for (const auto& e : m_types) {
        if (e->unit == unit && e->typeName == typeName)
            return e.get();
    }
    return nullptr;
}

QString RemotableTypeRegistry::arrayItemName(const QString& unit, const QString& className,
                                             const QString& property) const
{
    QString current = className;
    // A class chain is finite: registration requires each base to exist first.
    while (!current.isEmpty()) {
        // A name registered on the class itself wins over one on any base, because the class is
        // checked first.
        for (const auto& e : m_propertyNames) {
            if (e->unit == unit && e->className == current && e->property == property)
                return e->arrayItemName;
        }
        const ClassEntry* entry = findClass(unit, current);
        // An unregistered class ends the walk once its own names have been checked.
        current = entry ? entry->baseClass : QString();
    }
    // Empty when no class in the chain names the member; the serializer then falls back to the
    // member's item type.
    return {};
}

std::vector<const ClassEntry*> RemotableTypeRegistry::classes(const QString& unit) const
{
    return ofUnit(m_classes, unit);
}

std::vector<const TypeEntry*> RemotableTypeRegistry::types(const QString& unit) const
{
    return ofUnit(m_types, unit);
}

std::vector<const PropertyNameEntry*>
RemotableTypeRegistry::propertyNames(const QString& unit) const
{
    return ofUnit(m_propertyNames, unit);
}

// Matches the class name in every unit, for a name that several units declare.
std::vector<const ClassEntry*> RemotableTypeRegistry::classesNamed(const QString& className) const
{
    std::vector<const ClassEntry*> out;
    for (const auto& e : m_classes) {
        if (e->className == className)
            out.push_back(e.get());
    }
    return out;
}

// Frees the unit's entries in all three lists, so pointers obtained earlier for them must no
// longer be used.
void RemotableTypeRegistry::unregisterUnit(const QString& unit)
{
    std::erase_if(m_classes, [&](const auto& e) { return e->unit == unit; });
    std::erase_if(m_types, [&](const auto& e) { return e->unit == unit; });
    std::erase_if(m_propertyNames, [&](const auto& e) { return e->unit == unit; });
}

void RemotableTypeRegistry::clear()
{
    m_classes.clear();
    m_types.clear();
    m_propertyNames.clear();
}

} // namespace keldo::soap
