/*
 * Serializes an object by looking up its class in the registry, opening its element and writing
 * each member that properties() returns, in order. writeMember decides whether a member is
 * skipped, written as nil, written as text, written as a nested object or passed to writeArray.
 * writeArray takes the item element name from the registry, searching from the owning class. Every
 * object written, nested or not, must have a registered class; otherwise ESerializationError
 * leaves toXml and the partly written text is discarded with the local buffer.
 */
#include "soap/xmlserializer.h"

#include <QXmlStreamWriter>

namespace keldo::soap {

namespace {

const QString kXsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// An empty namespace writes an element without a namespace, which is what unqualified members
// need.
void startElement(QXmlStreamWriter& xml, const QString& ns, const QString& name)
{
    if (ns.isEmpty())
        xml.writeStartElement(name);
    else
        xml.writeStartElement(ns, name);
}

// An empty element marked xsi:nil="true"; it is used only for nillable members that have no value.
void writeNil(QXmlStreamWriter& xml, const QString& ns, const QString& name)
{
    startElement(xml, ns, name);
    xml.writeAttribute(kXsiNamespace, QStringLiteral("nil"), QStringLiteral("true"));
    xml.writeEndElement();
}

// XML 1.0 cannot carry control characters other than tab and line ends, nor unpaired surrogates.
void requireXmlText(const QString& name, const QString& text)
{
    // A high surrogate passes only when a low surrogate follows it, and the pair is consumed
    // together. A lone low surrogate and the noncharacters U+FFFE and U+FFFF are rejected. For
    // example "a\tb" passes, while a value holding U+0001 throws with the member name and U+0001.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        bool ok = c >= 0x20 || c == 0x9 || c == 0xA || c == 0xD;
        if (QChar::isHighSurrogate(c))
            ok = i + 1 < text.size() && text.at(++i).isLowSurrogate();
        else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            ok = false;
        if (!ok)
            throw ESerializationError(QStringLiteral("%1 holds a character XML cannot carry (U+%2)")
                                          .arg(name)
                                          .arg(int(c), 4, 16, QLatin1Char('0'))
                                          .toStdString());
    }
}

void writeText(QXmlStreamWriter& xml, const QString& ns, const QString& name, const QString& text)
{
    requireXmlText(name, text);
    startElement(xml, ns, name);
    xml.writeCharacters(text);
    xml.writeEndElement();
}

// Scalar members as their XML Schema text; false when the value is not a scalar.
bool scalarText(const PropertyValue& value, QString& text, bool& missing)
{
    // Only null decimal and date-time pointers count as missing; an empty string, zero or false is
    // still a value and is written as text.
    missing = false;
    if (const auto* s = std::get_if<QString>(&value)) {
        text = *s;
    } else if (const auto* i = std::get_if<qint32>(&value)) {
        text = QString::number(*i);
    } else if (const auto* l = std::get_if<qint64>(&value)) {
        text = QString::number(*l);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        text = *b ? QStringLiteral("true") : QStringLiteral("false");
    } else if (const auto* e = std::get_if<EnumLiteral>(&value)) {
        text = e->literal;
    } else if (const auto* d = std::get_if<const TXSDecimal*>(&value)) {
        missing = *d == nullptr;
        text = missing ? QString() : (*d)->NativeToXS();
    } else if (const auto* t = std::get_if<const TXSDateTime*>(&value)) {
        missing = *t == nullptr;
        // An invalid date-time is not missing: NativeToXS returns empty text, so it is written as
        // an empty element, not as nil.
        text = missing ? QString() : (*t)->NativeToXS();
    } else {
        // Objects and lists are handled by the caller.
        return false;
    }
    return true;
}

} // namespace

XmlSerializer::XmlSerializer(const RemotableTypeRegistry& registry) : m_registry(registry) {}

const ClassEntry& XmlSerializer::classOf(const TRemotable& object) const
{
    const ClassEntry* entry = m_registry.findClass(object.unitName(), object.className());
    if (!entry)
        throw ESerializationError(QStringLiteral("Class %1 of unit %2 is not registered")
                                      .arg(object.className(), object.unitName())
                                      .toStdString());
    return *entry;
}

QString XmlSerializer::toXml(const TRemotable& object, const QString& elementName) const
{
    // Looked up first, so an unregistered root class throws before any output exists.
    const ClassEntry& entry = classOf(object);
    QString out;
    QXmlStreamWriter xml(&out);
    // Fixed prefixes for the instance namespace and the class namespace; elements in any other
    // namespace get prefixes the writer chooses.
    xml.writeNamespace(kXsiNamespace, QStringLiteral("xsi"));
    if (!entry.nameSpace.isEmpty())
        xml.writeNamespace(entry.nameSpace, QStringLiteral("ns1"));
    // The root element takes its class's namespace, and without elementName it is named after the
    // external name, or else the class name.
    writeObject(xml, object, entry.nameSpace,
                elementName.isEmpty() ? entry.wireName() : elementName);
    return out;
}

void XmlSerializer::writeObject(QXmlStreamWriter& xml, const TRemotable& object,
                                const QString& elementNs, const QString& elementName) const
{
    // Each nested object is looked up by its own class, so its members take that class's namespace
    // while its element keeps the namespace the caller passed.
    const ClassEntry& entry = classOf(object);
    startElement(xml, elementNs, elementName);
    for (const PropertyDesc& prop : object.properties())
        writeMember(xml, object, entry.nameSpace, prop);
    xml.writeEndElement();
}

void XmlSerializer::writeMember(QXmlStreamWriter& xml, const TRemotable& owner,
                                const QString& ownerNs, const PropertyDesc& prop) const
{
    // An optional member that was never stored is skipped whatever its value, while a non-optional
    // member is written even when it is unstored.
    if ((prop.flags & IS_OPTN) && !prop.stored)
        return;
    // Unqualified members lose the namespace, both for their own element and, in arrays, for the
    // wrapper or the unbounded items.
    const QString ns = (prop.flags & IS_UNQL) ? QString() : ownerNs;
    const bool nillable = prop.flags & IS_NLBL;
    QString text;
    bool missing = false;
    // A scalar without a value is written as nil when nillable and left out otherwise; an empty
    // string is a value and gives an empty element.
    if (scalarText(prop.value, text, missing)) {
        if (!missing)
            writeText(xml, ns, prop.name, text);
        else if (nillable)
            writeNil(xml, ns, prop.name);
        return;
    }
    // A null object follows the same rule: nil when nillable, otherwise left out.
    if (const auto* obj = std::get_if<const TRemotable*>(&prop.value)) {
        if (*obj)
            writeObject(xml, **obj, ns, prop.name);
        else if (nillable)
            writeNil(xml, ns, prop.name);
        return;
    }
    // The remaining alternatives (object lists, string lists and integer lists) are all written as
    // arrays.
    writeArray(xml, owner, ns, prop);
}

void XmlSerializer::writeArray(QXmlStreamWriter& xml, const TRemotable& owner,
                               const QString& memberNs, const PropertyDesc& prop) const
{
    // The item name is looked up under the owner's class and its bases, not under the item's
    // class; if none is registered, the member's item type is used.
    QString itemName = m_registry.arrayItemName(owner.unitName(), owner.className(), prop.name);
    if (itemName.isEmpty())
        itemName = prop.itemType;
    const bool unbounded = prop.flags & IS_UNBD;
    const bool unqualified = prop.flags & IS_UNQL;
    // With no other name, unbounded items reuse the member name because they take the wrapper's
    // place: a member Tags holding two strings becomes two Tags elements directly inside the
    // owner.
    if (unbounded)
        itemName = itemName.isEmpty() ? prop.name : itemName;
    if (!unbounded)
        startElement(xml, memberNs, prop.name);
    if (const auto* objects = std::get_if<ObjectList>(&prop.value)) {
        for (const TRemotable* item : *objects) {
            // Wrapped object items carry their own class's namespace, unbounded items carry the
            // member's namespace, and items of unqualified members carry none in either case.
            const QString itemNs = unqualified ? QString() : classOf(*item).nameSpace;
            writeObject(xml, *item, unbounded ? memberNs : itemNs, itemName);
        }
    } else {
        // Plain items default to the configurable simple-array namespace, and to the element names
        // string and int when no item name is known; for example, a wrapped member Codes holding 1
        // and 2 gives <Codes><int>1</int><int>2</int></Codes>.
        const QString itemNs = unqualified ? QString() : m_simpleArrayNamespace;
        const QString simpleNs = unbounded ? memberNs : itemNs;
        if (const auto* strings = std::get_if<QStringList>(&prop.value)) {
            for (const QString& s : *strings)
                writeText(xml, simpleNs, itemName.isEmpty() ? QStringLiteral("string") : itemName,
                          s);
        } else if (const auto* ints = std::get_if<QList<qint32>>(&prop.value)) {
            for (qint32 i : *ints)
                writeText(xml, simpleNs, itemName.isEmpty() ? QStringLiteral("int") : itemName,
                          QString::number(i));
        }
    }
    // Closes the wrapper opened above; an unbounded array opened none.
    if (!unbounded)
        xml.writeEndElement();
}

} // namespace keldo::soap
