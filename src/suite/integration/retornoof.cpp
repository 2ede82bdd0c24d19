/*
 * Implements the generic result wrapper shared by several cargo services. objetoOf reads a wrapper
 * wire name and works out the Objeto kind and type that the constructor then fixes for the
 * instance. Each SetObjeto overload first checks that kind and then fills its own storage slot.
 * objetoProperty describes only the slot matching the kind, and properties() places it among the
 * common members.
 */
#include "integration/retornoof.h"

#include <stdexcept>

namespace keldo::integration {

using soap::IS_NLBL;
using soap::IS_OPTN;
using soap::PropertyDesc;

namespace {

// Generic contract names end with a hash of their arguments' namespaces, 8 or 9 characters
// after the argument's name ("CargaVQbIXuKl", "CTe_S2VakUsz"): the longest known type name that
// leaves such a tail is the argument.
QString withoutNamespaceHash(const QString& name, const QStringList& knownTypes)
{
    // Starts empty; if no known type fits, the name comes back unchanged.
    QString best;
    for (const QString& type : knownTypes) {
        const qsizetype tail = name.size() - type.size();
        // Only tails of exactly 0, 8 or 9 characters count, and the longest fitting type wins.
        // Example: "CargaVQbIXuKl" has 13 characters and "Carga" has 5, so the tail is 8 and
        // "Carga" is chosen. A known "CargaV" would leave a tail of 7 and is rejected.
        if (name.startsWith(type) && (tail == 0 || tail == 8 || tail == 9) &&
            type.size() > best.size())
            best = type;
    }
    return best.isEmpty() ? name : best;
}

} // namespace

TRetornoOf::TRetornoOf(const QString& unit, const QString& className, ObjetoKind kind,
                       const QString& objetoType)
    : m_unit(unit), m_className(className), m_kind(kind), m_objetoType(objetoType)
{
}

TRetornoOf::~TRetornoOf() = default;

void TRetornoOf::objetoOf(const QString& wrapperWireName, const QStringList& knownTypes,
                          const QStringList& enumerations, ObjetoKind& kind, QString& objetoType)
{
    const QString prefix = QStringLiteral("RetornoOf");
    // A name without the prefix is refused with std::invalid_argument, and kind and objetoType are
    // left untouched.
    if (!wrapperWireName.startsWith(prefix))
        throw std::invalid_argument(
            QStringLiteral("%1 is not a result wrapper").arg(wrapperWireName).toStdString());
    // Drops the 9-character prefix: "RetornoOfboolean" gives "boolean" and
    // "RetornoOfArrayOfCargaVQbIXuKl" gives "ArrayOfCargaVQbIXuKl".
    const QString arg = wrapperWireName.mid(prefix.size());
    if (arg == QStringLiteral("boolean")) {
        kind = ObjetoKind::Boolean;
        objetoType = arg;
    } else if (arg == QStringLiteral("int")) {
        kind = ObjetoKind::Integer;
        objetoType = arg;
    } else if (arg == QStringLiteral("string")) {
        kind = ObjetoKind::String;
        objetoType = arg;
    } else if (arg.startsWith(QStringLiteral("ArrayOfstring"))) {
        kind = ObjetoKind::StringArray;
        objetoType = QStringLiteral("string");
    } else if (arg.startsWith(QStringLiteral("ArrayOf"))) {
        kind = ObjetoKind::ObjectArray;
        // mid(7) removes "ArrayOf". Only the complex-type names are searched for the item type
        // here.
        objetoType = withoutNamespaceHash(arg.mid(7), knownTypes);
    } else {
        // Searches complex types and enumerations together. The result counts as an Enumeration
        // only if it is one of the enumeration names; anything else, including an unmatched name,
        // becomes Object.
        objetoType = withoutNamespaceHash(arg, knownTypes + enumerations);
        kind = enumerations.contains(objetoType) ? ObjetoKind::Enumeration : ObjetoKind::Object;
    }
}

void TRetornoOf::requireKind(ObjetoKind kind, ObjetoKind alternative) const
{
    // The alternative exists so that the string setter can also serve Enumeration wrappers. The
    // single-kind overload passes the same kind twice.
    if (m_kind != kind && m_kind != alternative)
        throw std::logic_error(
            QStringLiteral("%1.Objeto does not hold that type").arg(m_className).toStdString());
}

void TRetornoOf::SetCodigoMensagem(qint32 value)
{
    FCodigoMensagem = value;
    FCodigoMensagem_Specified = true;
}

void TRetornoOf::SetDataRetorno(const QString& value)
{
    FDataRetorno = value;
    FDataRetorno_Specified = true;
}

void TRetornoOf::SetMensagem(const QString& value)
{
    FMensagem = value;
    FMensagem_Specified = true;
}

void TRetornoOf::SetStatus(bool value)
{
    FStatus = value;
    FStatus_Specified = true;
}

// The kind check throws before anything is stored, so a rejected call leaves Objeto unspecified
// and its slots unchanged.
void TRetornoOf::SetObjeto(bool value)
{
    requireKind(ObjetoKind::Boolean);
    FObjetoBoolean = value;
    FObjeto_Specified = true;
}

void TRetornoOf::SetObjeto(qint32 value)
{
    requireKind(ObjetoKind::Integer);
    FObjetoInteger = value;
    FObjeto_Specified = true;
}

void TRetornoOf::SetObjeto(const QString& value)
{
    requireKind(ObjetoKind::String, ObjetoKind::Enumeration);
    FObjetoText = value;
    FObjeto_Specified = true;
}

// Takes ownership of the object, and any previous object in the slot is released.
void TRetornoOf::SetObjeto(std::unique_ptr<soap::TRemotable> value)
{
    requireKind(ObjetoKind::Object);
    FObjetoObject = std::move(value);
    FObjeto_Specified = true;
}

// The array is moved in and owned by the wrapper; an empty array still marks Objeto as specified.
void TRetornoOf::SetObjeto(std::vector<std::unique_ptr<soap::TRemotable>> value)
{
    requireKind(ObjetoKind::ObjectArray);
    FObjetoArray = std::move(value);
    FObjeto_Specified = true;
}

// Copies the list into the string slot.
void TRetornoOf::SetObjeto(const QStringList& value)
{
    requireKind(ObjetoKind::StringArray);
    FObjetoStrings = value;
    FObjeto_Specified = true;
}

PropertyDesc TRetornoOf::objetoProperty() const
{
    const QString name = QStringLiteral("Objeto");
    // Only the slot for m_kind is described, so values in the other slots are never written.
    switch (m_kind) {
    case ObjetoKind::Boolean:
        return {name, IS_OPTN, FObjeto_Specified, FObjetoBoolean};
    case ObjetoKind::Integer:
        return {name, IS_OPTN, FObjeto_Specified, FObjetoInteger};
    case ObjetoKind::String:
        return {name, IS_OPTN | IS_NLBL, FObjeto_Specified, FObjetoText};
    case ObjetoKind::Enumeration:
        // An enumeration is written as a literal tagged with its type name and, unlike the string
        // kind, is not nillable.
        return {name, IS_OPTN, FObjeto_Specified, soap::EnumLiteral{m_objetoType, FObjetoText}};
    case ObjetoKind::Object:
        return {name, IS_OPTN | IS_NLBL, FObjeto_Specified,
                static_cast<const soap::TRemotable*>(FObjetoObject.get())};
    case ObjetoKind::ObjectArray:
        // Arrays carry m_objetoType as the wire name of each item, for example "Carga" or
        // "string".
        return {name, IS_OPTN | IS_NLBL, FObjeto_Specified, soap::objectList(FObjetoArray),
                m_objetoType};
    case ObjetoKind::StringArray:
        return {name, IS_OPTN | IS_NLBL, FObjeto_Specified, FObjetoStrings, m_objetoType};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

std::vector<PropertyDesc> TRetornoOf::properties() const
{
    // The list order is the order the members are handed to the serializer, with Objeto placed
    // between Mensagem and Status.
    return {
        {QStringLiteral("CodigoMensagem"), IS_OPTN, FCodigoMensagem_Specified, FCodigoMensagem},
        {QStringLiteral("DataRetorno"), IS_OPTN | IS_NLBL, FDataRetorno_Specified, FDataRetorno},
        {QStringLiteral("Mensagem"), IS_OPTN | IS_NLBL, FMensagem_Specified, FMensagem},
        objetoProperty(),
        {QStringLiteral("Status"), IS_OPTN, FStatus_Specified, FStatus},
    };
}

} // namespace keldo::integration
