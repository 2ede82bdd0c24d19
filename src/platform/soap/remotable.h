#pragma once
// Base of the remotable (data-contract) classes. A class lists its published members, in their
// declared order, with their serialization flags, whether each is stored and its current value;
// the XML serializer and tests read objects only through that list. Members that are objects are
// owned by the object that holds them and freed with it.

#include "soap/soapflags.h"
#include "soap/xsbuiltins.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace keldo::soap {

class TRemotable;

struct EnumLiteral
{
    QString typeName;
    QString literal;
};

using ObjectList = std::vector<const TRemotable*>;

using PropertyValue =
    std::variant<QString, qint32, qint64, bool, const TXSDecimal*, const TXSDateTime*, EnumLiteral,
                 const TRemotable*, ObjectList, QStringList, QList<qint32>>;

struct PropertyDesc
{
    QString name;
    int flags = 0;
    bool stored = true; // false: an optional member never assigned
    PropertyValue value;
    // For array members: the wire name of the item type, the item element's name unless the
    // class registers another one.
    QString itemType = {};
};

class TRemotable : public CountedObject
{
public:
    TRemotable();
    ~TRemotable() override;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;

    // The contract unit that declares the class and the class's own name in it; together they
    // find the class's registration (namespace, wire name).
    virtual QString unitName() const = 0;
    virtual QString className() const = 0;
    // Published members in declaration order, with the object's current values.
    virtual std::vector<PropertyDesc> properties() const = 0;
};

// Helpers for member lists.
template <typename T> ObjectList objectList(const std::vector<T>& owned)
{
    ObjectList out;
    out.reserve(owned.size());
    for (const auto& item : owned)
        out.push_back(item.get());
    return out;
}

} // namespace keldo::soap
