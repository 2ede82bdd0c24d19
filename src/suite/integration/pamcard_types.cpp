/*
 * Implements the setters and wire descriptions of the PamCard field and request types. Each setter
 * stores its value and marks the member as specified. properties() hands the serializer every
 * member with its flags and that mark, so a member is written only after its setter has run.
 */
#include "integration/pamcard_types.h"

namespace keldo::integration::WS_PamCard {

using soap::IS_NLBL;
using soap::IS_OPTN;
using soap::IS_UNBD;
using soap::IS_UNQL;

fieldTO::fieldTO(const QString& key, const QString& value)
{
    // Goes through the setters, so both key and value count as specified even when the strings
    // passed are empty.
    Setkey(key);
    Setvalue(value);
}

void fieldTO::Setkey(const QString& value)
{
    Fkey = value;
    Fkey_Specified = true;
}

void fieldTO::Setvalue(const QString& value)
{
    Fvalue = value;
    Fvalue_Specified = true;
}

std::vector<soap::PropertyDesc> fieldTO::properties() const
{
    return {
        {QStringLiteral("key"), IS_OPTN | IS_UNQL, Fkey_Specified, Fkey},
        {QStringLiteral("value"), IS_OPTN | IS_UNQL, Fvalue_Specified, Fvalue},
    };
}

requestTO::requestTO() = default;
requestTO::~requestTO() = default;

void requestTO::Setcontext(const QString& value)
{
    Fcontext = value;
    Fcontext_Specified = true;
}

// Taken by value and moved in, so the caller gives up its list with std::move and the request owns
// the fields. An empty list still marks fields as specified.
void requestTO::Setfields(responseTO value)
{
    Ffields = std::move(value);
    Ffields_Specified = true;
}

std::vector<soap::PropertyDesc> requestTO::properties() const
{
    // The fields entry is unbounded and nillable, is passed through soap::objectList, and names
    // fieldTO as the wire class of each item.
    return {
        {QStringLiteral("context"), IS_OPTN | IS_UNQL, Fcontext_Specified, Fcontext},
        {QStringLiteral("fields"), IS_OPTN | IS_UNBD | IS_NLBL | IS_UNQL, Ffields_Specified,
         soap::objectList(Ffields), QStringLiteral("fieldTO")},
    };
}

} // namespace keldo::integration::WS_PamCard
