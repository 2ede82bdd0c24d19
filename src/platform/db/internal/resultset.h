#pragma once
// Column store of an opened query: every row read at open time, one typed column each.
// A cell costs a null flag and an eight-byte slot (the number, the date or the position of the
// bytes in the column's own text buffer), so that large results stay compact. Drivers append
// raw values while reading; finish() then settles each column's type from its declared type and,
// where that says nothing, from the values it holds, and converts the cells to that type. A
// column declared a date that holds something else is an error (ENotADate) rather than a
// column of text.

#include "db/errors.h"
#include "db/fieldtype.h"
#include "db/variant.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::db {

class Column
{
public:
    Column(QString name, std::string declaredType);

    const QString& name() const { return m_name; }
    TFieldType type() const { return m_type; }
    const std::string& declaredType() const { return m_declaredType; }
    std::size_t size() const { return m_flags.size(); }

    // Reading phase (before finish()).
    void appendNull();
    void appendInteger(qint64 value);
    void appendFloat(double value);
    void appendText(std::string_view utf8);
    void appendBlob(std::string_view bytes);
    void finish();
    // finish() to a type settled before (a later block of a forward-only read takes the first
    // block's types). Cells that cannot take the type without loss are an EDatabaseError
    // (ENotADate for a declared date column).
    void finishAs(TFieldType type);

    // Rows of another finished column of the same type moved or copied after these (the
    // other column is left empty), and the first `count` rows dropped: the window of rows a
    // forward-only read holds.
    void appendRows(Column&& other);
    void dropFront(std::size_t count);

    // Typed access after finish(); the accessor must match the column's storage:
    // number() for ftFloat / ftDateTime / ftDate, integer() for ftInteger, bytes() otherwise.
    bool isNull(std::size_t row) const { return m_flags[row] == Null; }
    double number(std::size_t row) const;
    qint64 integer(std::size_t row) const { return static_cast<qint64>(m_slots[row]); }
    std::string_view bytes(std::size_t row) const;
    bool storesNumber() const
    {
        return m_type == ftFloat || m_type == ftDateTime || m_type == ftDate;
    }
    bool storesBytes() const { return m_type == ftString || m_type == ftMemo || m_type == ftBlob; }

    Variant value(std::size_t row) const;
    // Writes a cell converted to the column's type (local edits); throws EVariantError when the
    // value cannot take the column's type.
    void setValue(std::size_t row, const Variant& value);

private:
    enum Flag : std::uint8_t
    {
        Null,
        Integer,
        Float,
        Text,
        Blob
    };
    void setNumber(std::size_t row, double value);
    void setBytes(std::size_t row, std::string_view bytes);
    std::uint64_t storeBytes(std::string_view bytes);
    TFieldType settleType() const;
    bool declaredDate() const;
    // The error of a declared date column whose cell `row` is no date.
    ENotADate notADate(std::size_t row) const;
    void convertTo(TFieldType type);
    // Converts every cell to a date; returns the row of the first cell that is none (the
    // column then left as it was), or size() when all are.
    std::size_t convertDates();

    QString m_name;
    std::string m_declaredType;
    TFieldType m_type = ftUnknown;
    std::vector<std::uint8_t> m_flags;
    std::vector<std::uint64_t> m_slots;
    std::string m_buffer;
};

struct ResultSet
{
    std::vector<Column> columns;
    std::size_t rowCount() const { return columns.empty() ? 0 : columns.front().size(); }
};

// A finished result with `like`'s columns (names, declared and settled types) and no rows.
std::unique_ptr<ResultSet> emptyLike(const ResultSet& like);

// Finishes the blocks of one forward-only read: the first block settles each column's type as
// finish() does, the later ones are finished to those types (Column::finishAs).
class BlockTyping
{
public:
    void finish(ResultSet& block);
    // One column of a block; the columns of each block in order.
    void finish(std::size_t index, Column& column);

private:
    std::vector<TFieldType> m_types;
};

} // namespace keldo::db
