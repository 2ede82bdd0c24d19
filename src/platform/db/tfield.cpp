/*
 * Reads and writes one column of a query's current record. A pending edit in the query wins over
 * the stored value, an empty query reads as Null, and otherwise the column cell at the query's
 * current row is used. The As getters turn Null into 0 or empty and parse text through the
 * formatting library. DisplayText applies DisplayFormat to numeric and date types, and
 * DisplayTextTo takes faster paths for integers and text, writing into the caller's string. Writes
 * are coerced to the field's type and stored as edits in the query.
 */
#include "db/tfield.h"

#include "db/errors.h"
#include "db/internal/resultset.h"
#include "db/tquery.h"

#include "format/formatting.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>

namespace keldo::db {

namespace fmt = keldo::format;

TField::TField(TQuery& query, int index, const Column& column)
    : m_query(query), m_index(index), m_column(column), m_name(column.name()), m_type(column.type())
{
}

Variant TField::Value() const
{
    if (const Variant* edited = m_query.editedValue(m_index))
        return *edited;
    if (m_query.IsEmpty())
        return {};
    return m_column.value(m_query.currentRow());
}

bool TField::IsNull() const
{
    if (const Variant* edited = m_query.editedValue(m_index))
        return edited->isNull();
    return m_query.IsEmpty() || m_column.isNull(m_query.currentRow());
}

QString TField::AsString() const
{
    return Value().toString();
}

double TField::AsFloat() const
{
    // Fast path that reads a numeric column straight from its storage without building a Variant;
    // edits and empty results take the general way below.
    if (!m_query.editedValue(m_index) && m_column.storesNumber() && !m_query.IsEmpty()) {
        const std::size_t row = m_query.currentRow();
        return m_column.isNull(row) ? 0.0 : m_column.number(row);
    }
    const Variant v = Value();
    if (v.isNull())
        return 0.0;
    // Text is parsed by the formatting library, so a non-number throws its conversion error
    // instead of giving a default.
    if (v.type() == Variant::Type::String)
        return fmt::StrToFloat(v.toString());
    return v.toDouble();
}

qint64 TField::AsInteger() const
{
    const Variant v = Value();
    if (v.isNull())
        return 0;
    if (v.type() == Variant::Type::String)
        return fmt::StrToInt(v.toString());
    return v.toInteger();
}

TDateTime TField::AsDateTime() const
{
    const Variant v = Value();
    // Null reads as the date 0.
    return v.isNull() ? 0.0 : v.toDateTime();
}

QByteArray TField::AsBytes() const
{
    const Variant v = Value();
    if (v.type() == Variant::Type::Blob)
        return v.toBytes();
    // Non-blob values become their text in UTF-8, and Null gives an empty array.
    return v.isNull() ? QByteArray() : AsString().toUtf8();
}

QString TField::DisplayText() const
{
    if (IsNull())
        return {};
    if (!m_displayFormat.isEmpty()) {
        // Integers are formatted as floats too, so one numeric format string serves both types.
        if (m_type == ftFloat || m_type == ftInteger)
            return fmt::FormatFloat(m_displayFormat, AsFloat());
        if (m_type == ftDateTime || m_type == ftDate)
            return fmt::FormatDateTime(m_displayFormat, AsDateTime());
    }
    return AsString();
}

void TField::DisplayTextTo(QString& out) const
{
    // Local edits and empty results take the general way.
    if (m_query.editedValue(m_index) || m_query.IsEmpty()) {
        out = DisplayText();
        return;
    }
    const std::size_t row = m_query.currentRow();
    if (m_column.isNull(row)) {
        out.resize(0);
        return;
    }
    if (!m_displayFormat.isEmpty()) {
        if (m_type == ftFloat || m_type == ftInteger)
            return fmt::FormatFloatTo(out, m_displayFormat, AsFloat());
        if (m_type == ftDateTime || m_type == ftDate)
            return fmt::FormatDateTimeTo(out, m_displayFormat, AsDateTime());
    }
    if (m_column.type() == ftInteger) {
        char digits[24];
        // to_chars writes no terminator, so the length comes from the returned end pointer.
        const char* end = std::to_chars(digits, digits + sizeof digits, m_column.integer(row)).ptr;
        out.resize(0);
        out.append(QLatin1StringView(digits, qsizetype(end - digits)));
        return;
    }
    if (m_column.type() == ftString || m_column.type() == ftMemo) {
        const std::string_view bytes = m_column.bytes(row);
        // Bytes all below 0x80 are ASCII, which reads the same in Latin-1 and UTF-8, so each byte
        // widens to one code unit without decoding.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            out.resize(0);
            out.append(QLatin1StringView(bytes.data(), qsizetype(bytes.size())));
            return;
        }
        // Decoded in place (UTF-16 needs no more code units than UTF-8 has bytes), with the
        // same result as QString::fromUtf8: a leading byte-order mark dropped, invalid bytes
        // replaced.
        QStringDecoder decoder(QStringDecoder::Utf8);
        // Grows to the byte count so the decoder can write into that storage, then the resize
        // below trims to what it produced; for example, the word café is 5 bytes and ends as 4
        // code units.
        out.resize(qsizetype(bytes.size()));
        const QChar* end = decoder.appendToBuffer(
            out.data(), QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        out.resize(end - out.constData());
        return;
    }
    // Other column types, such as blobs or dates without a format, use the general path.
    out = DisplayText();
}

Variant TField::coerce(const Variant& value) const
{
    // Null passes through untouched, so Clear stores Null whatever the field type.
    if (value.isNull())
        return value;
    switch (m_type) {
    case ftInteger:
        return Variant(value.toInteger());
    case ftFloat:
        return Variant(value.toDouble());
    case ftDate:
    case ftDateTime:
        return Variant::fromDateTime(value.toDateTime());
    case ftBlob:
        return Variant(value.toBytes());
    // Strings, memos and every other type are stored as text.
    default:
        return Variant(value.toString());
    }
}

void TField::Value(const Variant& value)
{
    // The query throws when it is not in edit mode; otherwise the coerced value waits there until
    // Post writes it into the column.
    m_query.setEditedValue(m_index, coerce(value));
}

} // namespace keldo::db
