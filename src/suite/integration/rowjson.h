#pragma once
// Turns the current row of a data set into the JSON object a mapping list describes. The row is
// read through RowSource, so any data set (a query, a test fixture) can feed it.
//
// Value formats by JSON type (a null column gives JSON null whatever the type):
//   tpString    text as the data set shows it (numbers with FloatToStr, dates with DateToStr,
//               date-times with DateTimeToStr, Booleans as "True"/"False")
//   tpNumeric   a JSON number
//   tpInteger   a JSON integer; a fractional number or non-integer text is an error
//   tpBoolean   true/false from a Boolean, a number (non-zero is true) or the texts S/N, T/F,
//               1/0, true/false in any case
//   tpDate      "yyyy-MM-dd"
//   tpDateTime  "yyyy-MM-ddTHH:mm:ss"
//   tpMoney     a JSON number rounded to two decimals, half away from zero
// Mappings without a data-set column are left out. A mapped column the row lacks is an error
// unless MissingColumn::Omit is asked for. Errors throw EJsonMappingError naming the field.

#include "integration/mappinglist.h"

#include "format/tdatetime.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace keldo::integration {

class EJsonMappingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct RowValue
{
    enum class Type
    {
        Null,
        String,
        Integer,
        Float,
        Boolean,
        Date,     // value: TDateTime (double)
        DateTime, // value: TDateTime (double)
    };
    Type type = Type::Null;
    QVariant value = {};
};

class RowSource
{
public:
    virtual ~RowSource() = default;
    // The named column of the current row, nullopt when the data set has no such column.
    virtual std::optional<RowValue> fieldValue(const QString& column) const = 0;
};

enum class MissingColumn
{
    Error,
    Omit,
};

QJsonObject rowToJson(const TMappingList& list, const RowSource& row,
                      MissingColumn missing = MissingColumn::Error);
// One value in the format of a JSON type.
QJsonValue jsonValueOf(const QString& column, const RowValue& value, TJSONTipoCampo type);

} // namespace keldo::integration
