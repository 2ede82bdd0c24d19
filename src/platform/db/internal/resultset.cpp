/*
 * Stores a query result column by column. Each cell is a flag byte plus a 64-bit slot holding an
 * integer, a double's bits or an (offset << 32 | length) reference into the column's byte buffer.
 * Drivers call the append methods row by row, then finish() or finishAs() settles the type and
 * rewrites every slot into that type's storage. After that, a non-null flag only means "has a
 * value" and m_type decides how the slot is read. Forward-only reads keep a window of rows through
 * appendRows and dropFront, and BlockTyping makes every later block take the first block's types.
 */
#include "db/internal/resultset.h"

#include "db/errors.h"
#include "format/tdatetime.h"

#include <QByteArray>

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <algorithm>

namespace keldo::db {

namespace {

// Plain substring test; callers pass uppercase keywords, which works because the constructor
// uppercases the declared type.
bool contains(const std::string& upper, const char* what)
{
    return upper.find(what) != std::string::npos;
}

// "YYYY-MM-DD HH:MM:SS", the storage form of dates.
bool hasDateShape(std::string_view s)
{
    // Each '0' in the template stands for any digit; every other character must match exactly and
    // the length must be 19.
    static constexpr std::string_view shape = "0000-00-00 00:00:00";
    if (s.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool digit = s[i] >= '0' && s[i] <= '9';
        if (shape[i] == '0' ? !digit : s[i] != shape[i])
            return false;
    }
    return true;
}

// Does no checking of its own; it relies on hasDateShape having proved the positions are digits.
// For example, "2025" at position 0 with count 4 gives 2025.
int digits(std::string_view s, std::size_t pos, std::size_t count)
{
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i)
        value = value * 10 + (s[i] - '0');
    return value;
}

// The storage form read without going through QString (a result may hold a million dates);
// other forms the platform accepts take the general route.
bool parseDate(std::string_view s, TDateTime& out)
{
    namespace fmt = keldo::format;
    // Anything not in the exact storage shape, with or without a valid date, goes to the general
    // ISO parser.
    if (!hasDateShape(s))
        return fmt::TryIsoToDateTime(QString::fromUtf8(s.data(), qsizetype(s.size())), out);
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    const int h = digits(s, 11, 2), n = digits(s, 14, 2), sec = digits(s, 17, 2);
    // Ranges are checked before encoding, so a shaped but impossible value such as month 13 or
    // hour 24 reports failure instead of rolling over.
    if (!fmt::IsValidDate(y, m, d) || h > 23 || n > 59 || sec > 59)
        return false;
    out = fmt::EncodeDate(y, m, d) + fmt::EncodeTime(h, n, sec);
    return true;
}

// Numbers as Oracle prints them in text: shortest round-trip, whole numbers without ".0".
std::string numberText(double value)
{
    char buf[64];
    // std::to_chars with no format gives the shortest text that reads back to the same double, so
    // 3.0 prints "3" and 0.1 prints "0.1". A failure yields an empty string.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

} // namespace

Column::Column(QString name, std::string declaredType)
    : m_name(std::move(name)), m_declaredType(std::move(declaredType))
{
    // Uppercased once here so every keyword test in settleType and declaredDate is
    // case-insensitive; for example, "varchar2(30)" is stored as "VARCHAR2(30)".
    for (char& c : m_declaredType)
        c = char(std::toupper(static_cast<unsigned char>(c)));
}

void Column::appendNull()
{
    m_flags.push_back(Null);
    m_slots.push_back(0);
}

void Column::appendInteger(qint64 value)
{
    m_flags.push_back(Integer);
    // A negative value keeps its two's-complement bits, and integer() and convertTo cast it back
    // to qint64.
    m_slots.push_back(static_cast<std::uint64_t>(value));
}

void Column::appendFloat(double value)
{
    m_flags.push_back(Float);
    m_slots.push_back(std::bit_cast<std::uint64_t>(value));
}

void Column::appendText(std::string_view utf8)
{
    m_flags.push_back(Text);
    m_slots.push_back(storeBytes(utf8));
}

void Column::appendBlob(std::string_view bytes)
{
    m_flags.push_back(Blob);
    m_slots.push_back(storeBytes(bytes));
}

std::uint64_t Column::storeBytes(std::string_view bytes)
{
    // The length lives in the slot's low 32 bits and the offset in the high 32. The whole buffer
    // is capped so both fit, and the throw comes before anything is appended.
    if (m_buffer.size() + bytes.size() > UINT32_MAX)
        throw EDatabaseError(QStringLiteral("Result column %1 exceeds 4 GB of text").arg(m_name));
    const std::uint64_t offset = m_buffer.size();
    m_buffer.append(bytes);
    // For example, appending "abc" to a 10-byte buffer gives slot (10 << 32) | 3.
    return (offset << 32) | bytes.size();
}

std::string_view Column::bytes(std::size_t row) const
{
    const std::uint64_t slot = m_slots[row];
    return std::string_view(m_buffer).substr(slot >> 32, slot & 0xffffffffu);
}

double Column::number(std::size_t row) const
{
    return std::bit_cast<double>(m_slots[row]);
}

// Keyword order decides conflicts. DATE or TIME wins first, so "TIMESTAMP" is a date; "LONG RAW"
// is a blob because RAW is tested before LONG. With no keyword, such as "NUMBER(10)" or an empty
// type, the non-null values decide.
TFieldType Column::settleType() const
{
    const std::string& d = m_declaredType;
    if (declaredDate())
        return ftDateTime;
    if (contains(d, "BLOB") || contains(d, "RAW"))
        return ftBlob;
    if (contains(d, "CLOB") || contains(d, "LONG") || contains(d, "MEMO"))
        return ftMemo;
    if (contains(d, "CHAR") || contains(d, "TEXT"))
        return ftString;
    bool anyText = false, anyBlob = false, anyFloat = false, allDates = true, any = false;
    for (std::size_t row = 0; row < m_flags.size(); ++row) {
        switch (m_flags[row]) {
        case Null:
            continue;
        case Integer:
            allDates = false;
            break;
        case Float:
            anyFloat = true;
            allDates = false;
            break;
        case Text:
            anyText = true;
            allDates = allDates && hasDateShape(bytes(row));
            break;
        case Blob:
            anyBlob = true;
            allDates = false;
            break;
        }
        any = true;
    }
    // A blob anywhere wins. Text wins next, and becomes a date only when nothing was declared and
    // every text cell has the storage date shape.
    if (anyBlob)
        return ftBlob;
    if (anyText)
        return d.empty() && allDates ? ftDateTime : ftString;
    // A column of nulls only falls back to text when nothing was declared. A declared type with no
    // keyword, such as "NUMBER", still ends as ftFloat.
    if (!any && d.empty())
        return ftString;
    // Oracle numbers are floating point; integers only where the declared type says so.
    return contains(d, "INT") && !anyFloat ? ftInteger : ftFloat;
}

void Column::finish()
{
    // convertDates leaves the column untouched on failure, so falling back to text can still read
    // the original cells.
    TFieldType type = settleType();
    if (type == ftDateTime) {
        const std::size_t bad = convertDates();
        // A date column keeps its type whatever one cell holds: a value that is no date is an
        // error. Only a column typed by its values alone goes back to text.
        if (bad < m_flags.size() && declaredDate())
            throw notADate(bad);
        if (bad < m_flags.size()) {
            type = ftString;
            convertTo(type);
        }
    } else {
        convertTo(type);
    }
    m_type = type;
    // Storage was grown by push_back during reading; the column is now read-only apart from local
    // edits, so spare capacity is returned.
    m_flags.shrink_to_fit();
    m_slots.shrink_to_fit();
    m_buffer.shrink_to_fit();
}

void Column::finishAs(TFieldType type)
{
    // Shows the offending cell in its raw form: the integer, the double with 17 significant
    // digits, or the bytes as UTF-8.
    const auto refuse = [this](std::size_t row) {
        const QString cell =
            m_flags[row] == Integer ? QString::number(qint64(m_slots[row]))
            : m_flags[row] == Float
                ? QString::number(std::bit_cast<double>(m_slots[row]), 'g', 17)
                : QString::fromUtf8(bytes(row).data(), qsizetype(bytes(row).size()));
        return EDatabaseError(
            QStringLiteral("Result column %1 changes type between rows: '%2' after rows of "
                           "another type")
                .arg(m_name, cell));
    };
    switch (type) {
    case ftDate:
    case ftDateTime: {
        const std::size_t bad = convertDates();
        if (bad < m_flags.size()) {
            if (declaredDate())
                throw notADate(bad);
            throw refuse(bad);
        }
        break;
    }
    case ftInteger:
    case ftFloat:
        // ftInteger accepts only integer cells, while ftFloat also accepts floats. Text or blob
        // cells in either are refused, because converting them would lose meaning.
        for (std::size_t row = 0; row < m_flags.size(); ++row)
            if (m_flags[row] != Null && m_flags[row] != Integer &&
                (type == ftInteger || m_flags[row] != Float))
                throw refuse(row);
        convertTo(type);
        break;
    // Text-like targets never refuse; numbers are printed into text by convertTo.
    default:
        convertTo(type);
    }
    m_type = type;
}

void Column::appendRows(Column&& other)
{
    // An empty target simply takes the other column's storage, so its byte offsets stay valid as
    // they are.
    if (m_flags.empty()) {
        m_flags.swap(other.m_flags);
        m_slots.swap(other.m_slots);
        m_buffer.swap(other.m_buffer);
    } else if (storesBytes()) {
        for (std::size_t row = 0; row < other.size(); ++row) {
            m_flags.push_back(other.m_flags[row]);
            m_slots.push_back(other.isNull(row) ? 0 : storeBytes(other.bytes(row)));
        }
    } else {
        // Numeric slots carry their values directly and can be copied as they are.
        m_flags.insert(m_flags.end(), other.m_flags.begin(), other.m_flags.end());
        m_slots.insert(m_slots.end(), other.m_slots.begin(), other.m_slots.end());
    }
    // The other column is emptied on every path, including the swap, which has already left it
    // holding this column's empty storage.
    other.m_flags.clear();
    other.m_slots.clear();
    other.m_buffer.clear();
}

void Column::dropFront(std::size_t count)
{
    // A count larger than the column is clamped, so dropping too many just empties it.
    count = std::min(count, m_flags.size());
    if (count == m_flags.size()) {
        m_flags.clear();
        m_slots.clear();
        m_buffer.clear();
        return;
    }
    if (storesBytes()) {
        // The text left is moved to the front of the buffer.
        std::string kept;
        for (std::size_t row = count; row < m_flags.size(); ++row) {
            if (m_flags[row] == Null)
                continue;
            const std::string_view b = bytes(row);
            // The new offset is the byte's position in the compacted buffer; null slots keep 0 and
            // are never read.
            m_slots[row] = (std::uint64_t(kept.size()) << 32) | b.size();
            kept.append(b);
        }
        m_buffer.swap(kept);
    }
    m_flags.erase(m_flags.begin(), m_flags.begin() + std::ptrdiff_t(count));
    m_slots.erase(m_slots.begin(), m_slots.begin() + std::ptrdiff_t(count));
}

std::unique_ptr<ResultSet> emptyLike(const ResultSet& like)
{
    auto empty = std::make_unique<ResultSet>();
    for (const Column& column : like.columns) {
        // Each column is rebuilt from its name and declared type, which the constructor uppercases
        // again with no change.
        empty->columns.emplace_back(column.name(), column.declaredType());
        // With no rows nothing can be refused; finishAs only records the type, and convertDates on
        // zero rows reports success.
        empty->columns.back().finishAs(column.type());
    }
    return empty;
}

void BlockTyping::finish(ResultSet& block)
{
    for (std::size_t i = 0; i < block.columns.size(); ++i)
        finish(i, block.columns[i]);
}

void BlockTyping::finish(std::size_t index, Column& column)
{
    // Later blocks reuse the type recorded for this index. A column whose index is past the
    // recorded ones, meaning the first block, settles its own type and records it. Columns must
    // therefore come in order.
    if (index < m_types.size()) {
        column.finishAs(m_types[index]);
        return;
    }
    column.finish();
    m_types.push_back(column.type());
}

ENotADate Column::notADate(std::size_t row) const
{
    return ENotADate(m_name,
                     m_flags[row] == Blob
                         ? QStringLiteral("<%1 bytes>").arg(bytes(row).size())
                         : QString::fromUtf8(bytes(row).data(), qsizetype(bytes(row).size())));
}

bool Column::declaredDate() const
{
    return contains(m_declaredType, "DATE") || contains(m_declaredType, "TIME");
}

// A new slot vector is filled so that a failure partway leaves the old slots intact. Integers and
// floats are taken as TDateTime numbers as they stand; text must parse as a date; a blob always
// fails.
std::size_t Column::convertDates()
{
    std::vector<std::uint64_t> dates(m_slots.size(), 0);
    for (std::size_t row = 0; row < m_flags.size(); ++row) {
        const std::uint64_t slot = m_slots[row];
        TDateTime value = 0;
        switch (m_flags[row]) {
        case Null:
            continue;
        case Integer:
            value = double(qint64(slot));
            break;
        case Float:
            value = std::bit_cast<double>(slot);
            break;
        case Text:
            if (!parseDate(bytes(row), value))
                return row;
            break;
        default:
            return row;
        }
        dates[row] = std::bit_cast<std::uint64_t>(value);
    }
    m_slots.swap(dates);
    // After success every non-null flag becomes Text, the marker of a present value; the date
    // itself sits in the slot as a double.
    for (std::uint8_t& flag : m_flags)
        flag = flag == Null ? Null : Text;
    // Swapping with a temporary frees the buffer's memory, since no cell refers to text any more.
    std::string().swap(m_buffer);
    return m_flags.size();
}

void Column::convertTo(TFieldType type)
{
    std::string old;
    // For text-like targets the old buffer is set aside and every cell is re-stored into a fresh
    // one in row order. For numeric targets the buffer stays, but no cell will use it.
    if (type == ftString || type == ftMemo || type == ftBlob)
        m_buffer.swap(old); // text is rewritten in order below
    for (std::size_t row = 0; row < m_flags.size(); ++row) {
        const std::uint8_t flag = m_flags[row];
        const std::uint64_t slot = m_slots[row];
        if (flag == Null)
            continue;
        const bool hasBytes = flag == Text || flag == Blob;
        const std::string_view oldBytes = hasBytes ? std::string_view(old.empty() ? m_buffer : old)
                                                         .substr(slot >> 32, slot & 0xffffffffu)
                                                   : std::string_view();
        const double asDouble =
            flag == Integer ? double(qint64(slot)) : std::bit_cast<double>(slot);
        switch (type) {
        case ftInteger:
            // finishAs and settleType both make sure only integer cells reach an integer column,
            // so the slots already hold the values.
            break; // only integer cells reach an integer column
        case ftFloat:
            m_slots[row] = std::bit_cast<std::uint64_t>(asDouble);
            break;
        default:
            if (flag == Integer)
                m_slots[row] = storeBytes(std::to_string(qint64(slot)));
            else if (flag == Float)
                m_slots[row] = storeBytes(numberText(asDouble));
            else
                m_slots[row] = storeBytes(oldBytes);
        }
        // After conversion the flag only marks the cell as non-null; how the slot is read comes
        // from m_type.
        m_flags[row] = Text;
    }
}

Variant Column::value(std::size_t row) const
{
    if (isNull(row))
        return {};
    // Dispatches on the settled type, not on the flag, since finish() reduced all non-null flags
    // to Text.
    switch (m_type) {
    case ftInteger:
        return Variant(integer(row));
    case ftFloat:
        return Variant(number(row));
    case ftDate:
    case ftDateTime:
        return Variant::fromDateTime(number(row));
    case ftBlob:
        return Variant(QByteArray(bytes(row).data(), qsizetype(bytes(row).size())));
    default:
        return Variant(QString::fromUtf8(bytes(row).data(), qsizetype(bytes(row).size())));
    }
}

void Column::setNumber(std::size_t row, double value)
{
    // Setting the flag to Text marks the cell as non-null, as convertTo does; the slot takes the
    // double's bits.
    m_flags[row] = Text;
    m_slots[row] = std::bit_cast<std::uint64_t>(value);
}

void Column::setBytes(std::size_t row, std::string_view data)
{
    m_flags[row] = Text;
    // The new bytes are appended to the buffer, and the slot is pointed at them.
    m_slots[row] = storeBytes(data);
}

void Column::setValue(std::size_t row, const Variant& value)
{
    if (value.isNull()) {
        m_flags[row] = Null;
        m_slots[row] = 0;
        return;
    }
    // The Variant conversion chosen follows the column's type. Integer columns keep the raw 64-bit
    // value in the slot; any other type that is not numeric or a date stores the value's byte
    // form.
    switch (m_type) {
    case ftInteger:
        m_flags[row] = Text;
        m_slots[row] = static_cast<std::uint64_t>(value.toInteger());
        break;
    case ftFloat:
        setNumber(row, value.toDouble());
        break;
    case ftDate:
    case ftDateTime:
        setNumber(row, value.toDateTime());
        break;
    default: {
        const QByteArray b = value.toBytes();
        setBytes(row, std::string_view(b.constData(), std::size_t(b.size())));
    }
    }
}

} // namespace keldo::db
