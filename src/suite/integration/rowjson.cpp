/*
 * Converts row values into JSON by the type each mapping asks for. rowToJson walks the mapping
 * list, fetches each column through RowSource and passes it to jsonValueOf. jsonValueOf sends a
 * non-null value to one conversion helper per JSON type. Every conversion failure goes through
 * fail(), so callers see a single exception type whose message names the column.
 */
#include "integration/rowjson.h"

#include "format/formatting.h"

#include <cmath>

namespace keldo::integration {

namespace {

using Type = RowValue::Type;
namespace fmt = keldo::format;

// Builds a message of the form "Field 'VALOR': …". Being noreturn lets the helpers below end on
// fail() without a return statement.
[[noreturn]] void fail(const QString& column, const QString& what)
{
    throw EJsonMappingError(QStringLiteral("Field '%1': %2").arg(column, what).toStdString());
}

// The Null branch is reached only by direct use, because jsonValueOf returns JSON null before
// calling this.
QString asText(const RowValue& v)
{
    switch (v.type) {
    case Type::Null:
        return {};
    case Type::String:
        return v.value.toString();
    case Type::Integer:
        return QString::number(v.value.toLongLong());
    case Type::Float:
        return fmt::FloatToStr(v.value.toDouble());
    case Type::Boolean:
        return v.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Date:
        return fmt::DateToStr(v.value.toDouble());
    case Type::DateTime:
        return fmt::DateTimeToStr(v.value.toDouble());
    }
    return {};
}

double asNumber(const QString& column, const RowValue& v)
{
    if (v.type == Type::Integer || v.type == Type::Float)
        return v.value.toDouble();
    if (v.type == Type::String) {
        double out = 0;
        // The text is not trimmed here, unlike the integer and Boolean paths.
        if (fmt::TryStrToFloat(v.value.toString(), out))
            return out;
        fail(column, QStringLiteral("'%1' is not a valid number").arg(v.value.toString()));
    }
    fail(column, QStringLiteral("the value is not a number"));
}

qint64 asInteger(const QString& column, const RowValue& v)
{
    if (v.type == Type::Integer)
        return v.value.toLongLong();
    if (v.type == Type::Float) {
        const double d = v.value.toDouble();
        // Accepts finite whole numbers below 9e15 in magnitude, a range where a double holds every
        // integer exactly. 42.0 gives 42, while 42.5 and NaN fail.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return static_cast<qint64>(d);
        fail(column, QStringLiteral("%1 is not a whole number").arg(fmt::FloatToStr(d)));
    }
    if (v.type == Type::String) {
        qint64 out = 0;
        // The text is trimmed first, so " 12 " gives 12.
        if (fmt::TryStrToInt(v.value.toString().trimmed(), out))
            return out;
        fail(column, QStringLiteral("'%1' is not a valid integer").arg(v.value.toString()));
    }
    fail(column, QStringLiteral("the value is not an integer"));
}

bool asBoolean(const QString& column, const RowValue& v)
{
    if (v.type == Type::Boolean)
        return v.value.toBool();
    // Any non-zero number is true: 0.0 gives false and -1 gives true.
    if (v.type == Type::Integer || v.type == Type::Float)
        return v.value.toDouble() != 0;
    if (v.type == Type::String) {
        // The text is trimmed and upper-cased, so " t " matches "T" and is true; "yes" matches
        // nothing and fails.
        const QString s = v.value.toString().trimmed().toUpper();
        if (s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("1") ||
            s == QLatin1String("TRUE"))
            return true;
        if (s == QLatin1String("N") || s == QLatin1String("F") || s == QLatin1String("0") ||
            s == QLatin1String("FALSE"))
            return false;
        fail(column, QStringLiteral("'%1' is not a valid Boolean").arg(v.value.toString()));
    }
    fail(column, QStringLiteral("the value is not a Boolean"));
}

fmt::TDateTime asDateTime(const QString& column, const RowValue& v)
{
    if (v.type == Type::Date || v.type == Type::DateTime)
        return v.value.toDouble();
    if (v.type == Type::String) {
        fmt::TDateTime out = 0;
        const QString s = v.value.toString().trimmed();
        // ISO text is tried first, then the date-only parser. A string matching neither fails.
        if (fmt::TryIsoToDateTime(s, out) || fmt::TryStrToDate(s, out))
            return out;
        fail(column, QStringLiteral("'%1' is not a valid date").arg(v.value.toString()));
    }
    fail(column, QStringLiteral("the value is not a date"));
}

QString isoText(fmt::TDateTime value, bool withTime)
{
    // Each part is zero-padded, so year 987 becomes "0987" and 5 March becomes "-03-05".
    const fmt::DateParts p = fmt::DecodeDateTime(value);
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(p.year, 4, 10, QLatin1Char('0'))
                       .arg(p.month, 2, 10, QLatin1Char('0'))
                       .arg(p.day, 2, 10, QLatin1Char('0'));
    // Only whole seconds are written; milliseconds are dropped.
    if (withTime)
        text += QStringLiteral("T%1:%2:%3")
                    .arg(p.hour, 2, 10, QLatin1Char('0'))
                    .arg(p.minute, 2, 10, QLatin1Char('0'))
                    .arg(p.second, 2, 10, QLatin1Char('0'));
    return text;
}

double roundMoney(double value)
{
    // Round on the decimal text so that 2.675 (stored as 2.67499...) still gives 2.68.
    const double scaled = std::round(QString::number(value * 100, 'g', 15).toDouble());
    return scaled / 100;
}

} // namespace

QJsonValue jsonValueOf(const QString& column, const RowValue& value, TJSONTipoCampo type)
{
    // Null is handled before the type, so a null column never raises a conversion error.
    if (value.type == Type::Null)
        return QJsonValue(QJsonValue::Null);
    switch (type) {
    case TJSONTipoCampo::tpString:
        return asText(value);
    case TJSONTipoCampo::tpNumeric:
        return asNumber(column, value);
    case TJSONTipoCampo::tpInteger:
        return asInteger(column, value);
    case TJSONTipoCampo::tpBoolean:
        return asBoolean(column, value);
    case TJSONTipoCampo::tpDate:
        return isoText(asDateTime(column, value), false);
    case TJSONTipoCampo::tpDateTime:
        return isoText(asDateTime(column, value), true);
    case TJSONTipoCampo::tpMoney:
        return roundMoney(asNumber(column, value));
    }
    return {};
}

QJsonObject rowToJson(const TMappingList& list, const RowSource& row, MissingColumn missing)
{
    QJsonObject out;
    for (int i = 0; i < list.Count(); ++i) {
        const TDeDadosParaJSON* mapping = list.Objects(i);
        const QString column = mapping->NomeColunaDataSet();
        // Mappings with no data-set column are skipped before the row is asked for them.
        if (column.isEmpty())
            continue;
        const std::optional<RowValue> value = row.fieldValue(column);
        if (!value) {
            // With Omit the JSON field is left out entirely, rather than written as null.
            if (missing == MissingColumn::Omit)
                continue;
            fail(column, QStringLiteral("the data set has no such column"));
        }
        // QJsonObject::insert replaces an existing key, so if two mappings share a JSON name the
        // later one wins.
        out.insert(mapping->NomeColunaAPI(),
                   jsonValueOf(column, *value, mapping->TipoDoCampoJSON()));
    }
    return out;
}

} // namespace keldo::integration
