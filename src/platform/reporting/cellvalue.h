#pragma once
// One field value as a row cursor hands it to the report engine: null, integer, floating
// point, text or date-time (a TDateTime). Plain value type.

#include <QString>

namespace keldo::reporting {

struct CellValue
{
    enum class Kind
    {
        Null,
        Integer,
        Float,
        Text,
        DateTime
    };

    Kind kind = Kind::Null;
    double number = 0.0; // Integer, Float and DateTime values
    QString text;        // Text values

    static CellValue null() { return {}; }
    static CellValue fromInteger(qint64 v) { return {Kind::Integer, double(v), {}}; }
    static CellValue fromFloat(double v) { return {Kind::Float, v, {}}; }
    static CellValue fromText(const QString& v) { return {Kind::Text, 0.0, v}; }
    static CellValue fromDateTime(double v) { return {Kind::DateTime, v, {}}; }

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
    // Numbers and date-times as they are; a text that reads as a number gives it; else 0.
    double toDouble() const;

    bool operator==(const CellValue& other) const
    {
        return kind == other.kind && number == other.number && text == other.text;
    }
};

// The text a data set shows for a value: dates as short dates (with the time when there is one),
// numbers in the shortest form with the decimal separator.
QString displayTextOf(const CellValue& value);

} // namespace keldo::reporting
