/*
 * Implements the Variant conversions and the ascending-order comparison. Each conversion switches
 * on the alternative held. Numbers and date-times turn into each other as day counts, and text is
 * parsed with the format module's Try functions. Anything else is refused with an EVariantError
 * that names both types. compareForOrder first ranks the kinds, then compares values within a
 * kind, and ranks text by code point rather than by UTF-16 unit.
 */
#include "db/variant.h"

#include "db/errors.h"
#include "format/formatting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace keldo::db {

namespace fmt = keldo::format;

namespace {

[[noreturn]] void refuse(Variant::Type from, const char* to)
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(Variant::typeName(from), QLatin1String(to)));
}

// The platform's Round: half to even.
qint64 roundHalfEven(double value, Variant::Type from)
{
    // 9.2e18 stays just under 2^63, so the cast below fits in qint64. NaN, infinities and larger
    // magnitudes are refused.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        refuse(from, "Int64");
    // In the default round-to-nearest mode, nearbyint breaks ties to even: 2.5 gives 2, 3.5 gives
    // 4 and -2.5 gives -2.
    return qint64(std::nearbyint(value));
}

} // namespace

Variant Variant::fromDateTime(TDateTime value)
{
    Variant v;
    // Wrapping the value keeps a date-time a separate alternative from a plain double, so that
    // type() and == can tell the two apart.
    v.m_value = DateTimeValue{value};
    return v;
}

Variant::Type Variant::type() const
{
    // The alternatives of m_value are declared in the same order as Type, so the index is the
    // type.
    return static_cast<Type>(m_value.index());
}

QString Variant::typeName(Type type)
{
    switch (type) {
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Integer:
        return QStringLiteral("Int64");
    case Type::Double:
        return QStringLiteral("Double");
    case Type::String:
        return QStringLiteral("String");
    case Type::DateTime:
        return QStringLiteral("Date");
    case Type::Blob:
        return QStringLiteral("Array of Byte");
    }
    return {};
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(std::get<qint64>(m_value));
    case Type::Double:
        return fmt::FloatToStr(std::get<double>(m_value));
    case Type::String:
        return std::get<QString>(m_value);
    case Type::DateTime:
        return fmt::DateTimeToStr(std::get<DateTimeValue>(m_value).value);
    case Type::Blob:
        // Each byte becomes one character.
        return QString::fromLatin1(std::get<QByteArray>(m_value));
    }
    return {};
}

double Variant::toDouble() const
{
    switch (type()) {
    case Type::Integer:
        return double(std::get<qint64>(m_value));
    case Type::Double:
        return std::get<double>(m_value);
    case Type::DateTime:
        return std::get<DateTimeValue>(m_value).value;
    case Type::String: {
        double out = 0;
        if (!fmt::TryStrToFloat(std::get<QString>(m_value), out))
            refuse(Type::String, "Double");
        return out;
    }
    default:
        refuse(type(), "Double");
    }
}

qint64 Variant::toInteger() const
{
    switch (type()) {
    case Type::Integer:
        return std::get<qint64>(m_value);
    case Type::Double:
        return roundHalfEven(std::get<double>(m_value), Type::Double);
    case Type::DateTime:
        return roundHalfEven(std::get<DateTimeValue>(m_value).value, Type::DateTime);
    case Type::String: {
        const QString& text = std::get<QString>(m_value);
        qint64 out = 0;
        // Text is tried as an integer first, so values beyond a double's exact range stay exact.
        // "2.5" fails that step and is read as a double, then rounded to 2.
        if (fmt::TryStrToInt(text, out))
            return out;
        double d = 0;
        if (!fmt::TryStrToFloat(text, d))
            refuse(Type::String, "Int64");
        return roundHalfEven(d, Type::String);
    }
    default:
        refuse(type(), "Int64");
    }
}

TDateTime Variant::toDateTime() const
{
    switch (type()) {
    case Type::Integer:
        // A number is taken as a day count.
        return double(std::get<qint64>(m_value));
    case Type::Double:
        return std::get<double>(m_value);
    case Type::DateTime:
        return std::get<DateTimeValue>(m_value).value;
    case Type::String: {
        const QString& text = std::get<QString>(m_value);
        TDateTime out = 0;
        if (fmt::TryStrToDate(text, out) || fmt::TryIsoToDateTime(text, out))
            return out;
        refuse(Type::String, "Date");
    }
    default:
        refuse(type(), "Date");
    }
}

QByteArray Variant::toBytes() const
{
    if (type() == Type::Blob)
        return std::get<QByteArray>(m_value);
    return toString().toUtf8();
}

namespace {

// Nulls rank last, as the report's statements order them (Oracle's ascending order, which the
// bridge gives the embedded database too).
int rankForOrder(Variant::Type type)
{
    switch (type) {
    case Variant::Type::Null:
        return 5;
    case Variant::Type::Integer:
    case Variant::Type::Double:
        return 1;
    case Variant::Type::DateTime:
        return 2;
    case Variant::Type::String:
        return 3;
    case Variant::Type::Blob:
        return 4;
    }
    return 5;
}

// UTF-16 code units ranked as the code points they encode: surrogates after U+FFFF.
int codePointRank(char16_t unit)
{
    // Units below U+D800 keep their value, and U+E000 to U+FFFF drop to 0xD800 to 0xF7FF.
    // Surrogates 0xD800 to 0xDFFF rise to 0xF800 to 0xFFFF, above every unit that is a code point
    // of its own.
    return unit >= 0xE000 ? unit - 0x800 : unit >= 0xD800 ? unit + 0x2000 : unit;
}

template <typename T> int threeWay(const T& a, const T& b)
{
    // The helper needs only operator<, so the same code serves ranks, integers, doubles and sizes.
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

int compareForOrder(const Variant& a, const Variant& b)
{
    // Values of different kinds are ordered by kind alone: 5 against "1" puts the number first,
    // and Null comes after everything.
    const int ra = rankForOrder(a.type()), rb = rankForOrder(b.type());
    if (ra != rb)
        return threeWay(ra, rb);
    switch (a.type()) {
    case Variant::Type::Null:
        return 0;
    case Variant::Type::Integer:
        if (b.type() == Variant::Type::Integer)
            return threeWay(a.toInteger(), b.toInteger());
        // An integer against a double is compared as doubles, while two integers are compared
        // exactly.
        return threeWay(a.toDouble(), b.toDouble());
    case Variant::Type::Double:
        return threeWay(a.toDouble(), b.toDouble());
    case Variant::Type::DateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case Variant::Type::String: {
        const QString sa = a.toString(), sb = b.toString();
        const qsizetype n = std::min(sa.size(), sb.size());
        for (qsizetype i = 0; i < n; ++i)
            if (sa[i] != sb[i])
                return threeWay(codePointRank(sa[i].unicode()), codePointRank(sb[i].unicode()));
        // When one text is a prefix of the other, the shorter ranks first: "ab" comes before
        // "abc".
        return threeWay(sa.size(), sb.size());
    }
    case Variant::Type::Blob: {
        const QByteArray ba = a.toBytes(), bb = b.toBytes();
        const int c = std::memcmp(ba.constData(), bb.constData(),
                                  std::size_t(std::min(ba.size(), bb.size())));
        // memcmp compares unsigned bytes. When the common bytes are equal, the shorter blob ranks
        // first.
        return c != 0 ? threeWay(c, 0) : threeWay(ba.size(), bb.size());
    }
    }
    return 0;
}

} // namespace keldo::db
