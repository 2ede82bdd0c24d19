#pragma once
// Process-wide registry of the remotable types a SOAP client would marshal: classes (with the
// namespace and wire name each is written under), arrays, enumerations and named string types,
// and external names of properties (array item names). Types are keyed by their contract unit and
// name, so two units may each declare a class of the same name. Filled when the module loads,
// emptied per unit at unload; not thread-safe during registration. Duplicate or inconsistent
// registrations throw std::invalid_argument.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace keldo::soap {

class TRemotable;

enum class ClassKind
{
    Complex, // a complex type of the service
    Element, // a global element of a complex type, derived from its class
    Plain,   // a remote-procedure structure
};

struct ClassEntry
{
    QString unit;
    QString className;
    QString baseClass; // empty: the remotable base
    ClassKind kind = ClassKind::Complex;
    QString nameSpace;
    QString externalName; // the wire name where it differs from the class name
    bool scalar = false;
    bool multiRef = false; // the runtime's default: no multi-reference
    // Set for classes built as C++ classes; descriptor-only classes have none.
    std::function<std::unique_ptr<TRemotable>()> factory = {};

    QString wireName() const { return externalName.isEmpty() ? className : externalName; }
};

enum class TypeKind
{
    Array,
    Enumeration,
    StringType,
};

struct TypeEntry
{
    QString unit;
    TypeKind kind = TypeKind::Array;
    QString typeName;
    QString nameSpace;
    QString externalName;
    QString itemType;    // arrays: the item type
    QStringList members; // enumerations: the literal names known

    QString wireName() const { return externalName.isEmpty() ? typeName : externalName; }
};

struct PropertyNameEntry
{
    QString unit;
    QString className;
    QString property;
    QString attributes;    // as registered, e.g. [ArrayItemName="PracaValePedagio"]
    QString arrayItemName; // parsed from the attributes
};

class RemotableTypeRegistry
{
public:
    static RemotableTypeRegistry& global();

    RemotableTypeRegistry();
    ~RemotableTypeRegistry();
    RemotableTypeRegistry(const RemotableTypeRegistry&) = delete;
    RemotableTypeRegistry& operator=(const RemotableTypeRegistry&) = delete;

    void registerClass(ClassEntry entry);
    void registerType(TypeEntry entry);
    void registerExternalPropName(const QString& unit, const QString& className,
                                  const QString& property, const QString& attributes);

    const ClassEntry* findClass(const QString& unit, const QString& className) const;
    const TypeEntry* findType(const QString& unit, const QString& typeName) const;
    // Searches the class and then its bases in the unit.
    QString arrayItemName(const QString& unit, const QString& className,
                          const QString& property) const;

    std::vector<const ClassEntry*> classes(const QString& unit = {}) const;
    std::vector<const TypeEntry*> types(const QString& unit = {}) const;
    std::vector<const PropertyNameEntry*> propertyNames(const QString& unit = {}) const;
    std::vector<const ClassEntry*> classesNamed(const QString& className) const;

    void unregisterUnit(const QString& unit);
    void clear();

private:
    std::vector<std::unique_ptr<ClassEntry>> m_classes;
    std::vector<std::unique_ptr<TypeEntry>> m_types;
    std::vector<std::unique_ptr<PropertyNameEntry>> m_propertyNames;
};

} // namespace keldo::soap
