#pragma once
// Writes a registered remotable object as XML the way the SOAP runtime would put it in a
// document/literal message body:
// - the object's element is qualified with its class's registered namespace; each member element
//   with the namespace of the class that declares it, unless the member is unqualified;
// - an optional member is written only once stored (assigned), whatever value it was given;
// - a stored member without a value (no object, no decimal) is written as xsi:nil when nillable
//   and left out otherwise;
// - an array member is a wrapper element holding one element per item, named after the
//   registered array item name (else the item type); an unbounded array has no wrapper and its
//   items take the item name directly.
// Throws ESerializationError for an object of an unregistered class and for text XML cannot
// carry (control characters, unpaired surrogates).

#include "soap/remotable.h"
#include "soap/remotabletyperegistry.h"

#include <QString>

#include <stdexcept>

class QXmlStreamWriter;

namespace keldo::soap {

class ESerializationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class XmlSerializer
{
public:
    explicit XmlSerializer(const RemotableTypeRegistry& registry = RemotableTypeRegistry::global());

    // Namespace of the items of arrays of plain integers and strings.
    void setSimpleArrayNamespace(const QString& nameSpace) { m_simpleArrayNamespace = nameSpace; }

    // The object as a standalone element (no XML declaration). elementName defaults to the
    // class's wire name.
    QString toXml(const TRemotable& object, const QString& elementName = {}) const;

private:
    void writeObject(QXmlStreamWriter& xml, const TRemotable& object, const QString& elementNs,
                     const QString& elementName) const;
    void writeMember(QXmlStreamWriter& xml, const TRemotable& owner, const QString& ownerNs,
                     const PropertyDesc& prop) const;
    void writeArray(QXmlStreamWriter& xml, const TRemotable& owner, const QString& memberNs,
                    const PropertyDesc& prop) const;
    const ClassEntry& classOf(const TRemotable& object) const;

    const RemotableTypeRegistry& m_registry;
    QString m_simpleArrayNamespace =
        QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
};

} // namespace keldo::soap
