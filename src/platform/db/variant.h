#pragma once
// Variant: the platform's dynamically typed value (Null, integer, double, string, date-time,
// blob) with the platform's conversions. Conversions that the platform refuses throw
// EVariantError: Null to a number or a date, text that is not a number or a date. Text is read
// and written with the module's format settings (decimal comma in the Brazilian setting).

#include "keldo_db_export.h"
#include "format/tdatetime.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace keldo::db {

using keldo::format::TDateTime;

class KELDO_DB_EXPORT Variant
{
public:
    enum class Type
    {
        Null,
        Integer,
        Double,
        String,
        DateTime,
        Blob
    };

    Variant() = default;
    Variant(int value) : m_value(qint64(value)) {}
    Variant(qint64 value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(const QString& value) : m_value(value) {}
    Variant(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}
    Variant(const QByteArray& blob) : m_value(blob) {}
    static Variant fromDateTime(TDateTime value);
    static Variant null() { return Variant(); }

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    // Name of the type as the platform's messages write it ("Null", "Double", ...).
    static QString typeName(Type type);

    // VarToStr: Null gives the empty text; numbers and dates as FloatToStr / DateTimeToStr.
    QString toString() const;
    // Null refused; text read with StrToFloat; a date-time is its day count.
    double toDouble() const;
    // Null refused; a double is rounded half to even (the platform's Round); text read as an
    // integer or, failing that, as a number rounded.
    qint64 toInteger() const;
    // Null refused; text read as a date in the short date format or as "YYYY-MM-DD HH:MM:SS".
    TDateTime toDateTime() const;
    // Bytes of a blob; other values as their text in UTF-8; Null empty.
    QByteArray toBytes() const;

    // Same type and same value (Null equals Null).
    bool operator==(const Variant& other) const { return m_value == other.m_value; }
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    struct DateTimeValue
    {
        TDateTime value;
        bool operator==(const DateTimeValue& o) const { return value == o.value; }
    };
    std::variant<std::monostate, qint64, double, QString, DateTimeValue, QByteArray> m_value;
};

// The order of an ascending ORDER BY, as Oracle ranks and the bridge has the embedded database
// rank: numbers (by value), dates (by value), texts (by code point, as their UTF-8 bytes
// compare), blobs (by bytes), and null last; negative, zero or positive as a ranks before, with
// or after b.
KELDO_DB_EXPORT int compareForOrder(const Variant& a, const Variant& b);

} // namespace keldo::db
