#include "formatting.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <stdexcept>

namespace keldo::format {
namespace {

FormatSettings settingsFromLocale()
{
    FormatSettings fs;
    const QLocale locale = QLocale::system();
    // A process without a locale of its own (C, POSIX: services, fresh containers) formats as
    // the module's home setting does rather than in the C locale's 1,234.50.
    if (locale.language() == QLocale::C)
        return fs;
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (dec.size() == 1)
        fs.decimalSeparator = dec.at(0);
    if (group.size() == 1 && group.at(0) != fs.decimalSeparator)
        fs.thousandSeparator = group.at(0);
    else
        fs.thousandSeparator =
            fs.decimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return fs;
}

// ---- FormatFloat ---------------------------------------------------------------------------

// Splits a format into its sections at ';' outside quotes.
QStringList splitSections(const QString& format)
{
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

struct SectionShape
{
    int intPlaceholders = 0;
    int minIntDigits = 0; // placeholders from the first '0' before the point
    int fracPlaceholders = 0;
    int minFracDigits = 0; // up to the last '0' after the point
    bool grouping = false;
    bool hasPoint = false;
};

SectionShape analyse(const QString& section)
{
    SectionShape shape;
    QChar quote;
    bool seenZero = false;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            shape.hasPoint = true;
        } else if (c == QLatin1Char(',')) {
            shape.grouping = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (shape.hasPoint) {
                ++shape.fracPlaceholders;
                if (c == QLatin1Char('0'))
                    shape.minFracDigits = shape.fracPlaceholders;
            } else {
                ++shape.intPlaceholders;
                seenZero = seenZero || c == QLatin1Char('0');
                if (seenZero)
                    ++shape.minIntDigits;
            }
        }
    }
    return shape;
}

// Decimal digits of |value| rounded half away from zero to `decimals` places, from the value's
// 15-significant-digit expansion (the precision a double carries), so 1.005 rounds to 1.01.
struct Rounded
{
    QString intDigits;  // without leading zeros; empty for zero
    QString fracDigits; // exactly `decimals` digits
    bool isZero() const
    {
        return intDigits.isEmpty() && fracDigits.count(QLatin1Char('0')) == fracDigits.size();
    }
};

Rounded roundDecimal(double value, int decimals)
{
    // Exact conversion, the same digits printf's "%.14e" gives, without its multi-precision
    // arithmetic and locale handling; the digits are worked on in place, in one small buffer.
    char buf[64];
    const char* end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14)
            .ptr;
    // buf: d.dddddddddddddde[+-]xx
    const char* e = std::find(static_cast<const char*>(buf), end, 'e');
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    if (e[1] == '-')
        exponent = -exponent;
    std::string digits;
    digits.reserve(32);
    // digits of the value = mantissa * 10^(exponent - 14); position of the point after
    // (exponent + 1) digits.
    int intLen = exponent + 1;
    if (intLen <= 0) {
        digits.append(size_t(-intLen), '0');
        intLen = 0;
    }
    digits.push_back(buf[0]);
    digits.append(buf + 2, size_t(e - (buf + 2)));
    if (intLen > int(digits.size()))
        digits.append(size_t(intLen) - digits.size(), '0');
    const int keep = intLen + decimals;
    if (int(digits.size()) < keep)
        digits.append(size_t(keep) - digits.size(), '0');
    const bool roundUp = int(digits.size()) > keep && digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (roundUp) {
        int k = keep - 1;
        while (k >= 0 && digits[size_t(k)] == '9')
            digits[size_t(k--)] = '0';
        if (k >= 0) {
            ++digits[size_t(k)];
        } else {
            digits.insert(digits.begin(), '1');
            ++intLen;
        }
    }
    int lead = 0;
    while (lead < intLen && digits[size_t(lead)] == '0')
        ++lead;
    Rounded r;
    r.intDigits = QString::fromLatin1(digits.data() + lead, intLen - lead);
    r.fracDigits = QString::fromLatin1(digits.data() + intLen, qsizetype(digits.size()) - intLen);
    return r;
}

QString group(const QString& digits, QChar separator)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(separator);
        out.append(digits.at(i));
    }
    return out;
}

QString applySection(const QString& section, const Rounded& r, const FormatSettings& fs)
{
    const SectionShape shape = analyse(section);
    if (shape.intPlaceholders == 0 && shape.fracPlaceholders == 0) {
        QString out; // only literal text
        QChar quote;
        for (const QChar c : section) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    out.append(c);
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else {
                out.append(c);
            }
        }
        return out;
    }
    QString intDigits = r.intDigits;
    if (intDigits.size() < shape.minIntDigits)
        intDigits.prepend(QString(shape.minIntDigits - intDigits.size(), QLatin1Char('0')));
    if (shape.grouping)
        intDigits = group(intDigits, fs.thousandSeparator);
    QString frac = r.fracDigits;
    while (frac.size() > shape.minFracDigits && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    QString out;
    QChar quote;
    bool intDone = false, inFraction = false;
    int fracIndex = 0;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append(c);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            // grouping flag only
        } else if (c == QLatin1Char('.') && !inFraction) {
            if (!intDone) { // "#.00": no integer placeholder printed yet
                out.append(intDigits);
                intDone = true;
            }
            inFraction = true;
            if (!frac.isEmpty())
                out.append(fs.decimalSeparator);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!inFraction) {
                if (!intDone) {
                    out.append(intDigits);
                    intDone = true;
                }
            } else {
                if (fracIndex < frac.size())
                    out.append(frac.at(fracIndex));
                ++fracIndex;
            }
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

FormatSettings& formatSettings()
{
    static FormatSettings settings = settingsFromLocale();
    return settings;
}

FormatSettings brazilianSettings()
{
    return FormatSettings{};
}

QString FormatFloat(const QString& format, double value, const FormatSettings& fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return FloatToStr(value, fs);
    // A report formats column after column with the same few formats.
    thread_local QString lastFormat;
    thread_local QStringList lastSections;
    if (format != lastFormat || lastSections.isEmpty()) {
        lastSections = splitSections(format);
        lastFormat = format;
    }
    const QStringList sections = lastSections;
    auto sectionOf = [&](int i) -> QString {
        return i < sections.size() && !sections.at(i).isEmpty() ? sections.at(i) : QString();
    };
    const bool negative = value < 0;
    QString section = sections.at(0);
    bool addMinus = false;
    if (negative) {
        if (!sectionOf(1).isEmpty())
            section = sectionOf(1);
        else
            addMinus = true;
    }
    Rounded r = roundDecimal(value, analyse(section).fracPlaceholders);
    if (r.isZero()) {
        // Chosen after rounding: a negative amount that rounds to zero prints as zero.
        section = !sectionOf(2).isEmpty() ? sectionOf(2) : sections.at(0);
        addMinus = false;
        r = roundDecimal(0.0, analyse(section).fracPlaceholders);
    }
    const QString text = applySection(section, r, fs);
    return addMinus ? QLatin1Char('-') + text : text;
}

QString FloatToStr(double value, const FormatSettings& fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
    for (char* c = buf; c != end; ++c)
        if (*c == 'e')
            *c = 'E';
    QString s = QString::fromLatin1(buf, qsizetype(end - buf));
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), fs.decimalSeparator);
    return s;
}

// ---- FormatDateTime ------------------------------------------------------------------------

namespace {

int countRun(const QString& f, int i, QChar c)
{
    int n = 0;
    while (i + n < f.size() && f.at(i + n).toLower() == c)
        ++n;
    return n;
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

const char* const kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kLongDays[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira",   "sábado"};
const char* const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char* const kLongMonths[] = {"janeiro",  "fevereiro", "março",    "abril",
                                   "maio",     "junho",     "julho",    "agosto",
                                   "setembro", "outubro",   "novembro", "dezembro"};

int dayOfWeek(TDateTime value) // 0 = Sunday; 30/12/1899 was a Saturday
{
    const qint64 days = qint64(std::floor(value));
    return int(((days + 6) % 7 + 7) % 7);
}

} // namespace

QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& fs)
{
    const DateParts p = DecodeDateTime(value);
    QString out;
    bool lastWasHour = false;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out.append(format.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out.append(fs.dateSeparator);
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out.append(fs.timeSeparator);
            ++i;
            continue;
        }
        const int n = countRun(format, i, lc);
        if (lc == QLatin1Char('d')) {
            if (n == 1)
                out.append(QString::number(p.day));
            else if (n == 2)
                out.append(twoDigits(p.day));
            else if (n == 3)
                out.append(QString::fromUtf8(kShortDays[dayOfWeek(value)]));
            else
                out.append(QString::fromUtf8(kLongDays[dayOfWeek(value)]));
        } else if (lc == QLatin1Char('m')) {
            if (lastWasHour && n <= 2)
                out.append(n == 1 ? QString::number(p.minute) : twoDigits(p.minute));
            else if (n == 1)
                out.append(QString::number(p.month));
            else if (n == 2)
                out.append(twoDigits(p.month));
            else if (n == 3)
                out.append(QString::fromUtf8(kShortMonths[p.month - 1]));
            else
                out.append(QString::fromUtf8(kLongMonths[p.month - 1]));
        } else if (lc == QLatin1Char('y')) {
            out.append(n <= 2 ? twoDigits(p.year % 100)
                              : QString::number(p.year).rightJustified(4, QLatin1Char('0')));
        } else if (lc == QLatin1Char('h')) {
            out.append(n == 1 ? QString::number(p.hour) : twoDigits(p.hour));
        } else if (lc == QLatin1Char('n')) {
            out.append(n == 1 ? QString::number(p.minute) : twoDigits(p.minute));
        } else if (lc == QLatin1Char('s')) {
            out.append(n == 1 ? QString::number(p.second) : twoDigits(p.second));
        } else if (lc == QLatin1Char('z')) {
            out.append(n >= 3 ? QString::number(p.msec).rightJustified(3, QLatin1Char('0'))
                              : QString::number(p.msec));
        } else {
            out.append(format.mid(i, n > 0 ? n : 1));
            i += n > 0 ? n : 1;
            lastWasHour = false; // only ':' may stand between "hh" and a minutes "mm"
            continue;
        }
        lastWasHour = lc == QLatin1Char('h');
        i += n;
    }
    return out;
}

QString DateToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(fs.shortDateFormat, value, fs);
}

QString DateTimeToStr(TDateTime value, const FormatSettings& fs)
{
    const QString date = DateToStr(value, fs);
    const double frac = std::fabs(value - std::trunc(value));
    if (frac == 0.0)
        return date;
    return date + QLatin1Char(' ') + FormatDateTime(fs.longTimeFormat, value, fs);
}

// ---- Conversions ---------------------------------------------------------------------------

bool TryStrToFloat(const QString& text, double& out, const FormatSettings& fs)
{
    const QString s = Trim(text);
    if (s.isEmpty())
        return false;
    QByteArray ascii;
    int i = 0;
    if (s.at(0) == QLatin1Char('+') || s.at(0) == QLatin1Char('-'))
        ascii.append(char(s.at(i++).unicode()));
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            ascii.append(char(c.unicode()));
            ++digits;
        } else if (c == fs.decimalSeparator && !point) {
            ascii.append('.');
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ascii.append('e');
        ++i;
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ascii.append(char(s.at(i++).unicode()));
        int expDigits = 0;
        for (; i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128; ++i, ++expDigits)
            ascii.append(char(s.at(i).unicode()));
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    char* end = nullptr;
    const double v = std::strtod(ascii.constData(), &end);
    if (end != ascii.constData() + ascii.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

double StrToFloat(const QString& text, const FormatSettings& fs)
{
    double v = 0;
    if (!TryStrToFloat(text, v, fs))
        throw std::invalid_argument("'" + text.toStdString() +
                                    "' is not a valid floating point value");
    return v;
}

bool TryStrToInt(const QString& text, qint64& out)
{
    const QString s = Trim(text);
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        negative = s.at(i++) == QLatin1Char('-');
    int base = 10;
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') &&
               s.at(i + 1).toLower() == QLatin1Char('x')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    quint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        int d = -1;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        if (d < 0)
            return false;
        if (v > (quint64(1) << 63) / quint64(base))
            return false;
        v = v * quint64(base) + quint64(d);
    }
    if (v > (negative ? (quint64(1) << 63) : quint64(INT64_MAX)))
        return false;
    out = negative ? qint64(0 - v) : qint64(v);
    return true;
}

qint64 StrToInt(const QString& text)
{
    qint64 v = 0;
    if (!TryStrToInt(text, v))
        throw std::invalid_argument("'" + text.toStdString() + "' is not a valid integer value");
    return v;
}

bool TryStrToDate(const QString& text, TDateTime& out, const FormatSettings& fs)
{
    const QStringList parts = Trim(text).split(fs.dateSeparator);
    if (parts.size() != 3)
        return false;
    // Order of day, month and year as the short date format gives them.
    const QString order = fs.shortDateFormat.toLower();
    const int dPos = order.indexOf(QLatin1Char('d')), mPos = order.indexOf(QLatin1Char('m')),
              yPos = order.indexOf(QLatin1Char('y'));
    int idx[3] = {0, 1, 2}; // indices of day, month, year among the parts
    if (dPos >= 0 && mPos >= 0 && yPos >= 0) {
        idx[0] = (dPos > mPos) + (dPos > yPos);
        idx[1] = (mPos > dPos) + (mPos > yPos);
        idx[2] = (yPos > dPos) + (yPos > mPos);
    }
    int values[3];
    for (int k = 0; k < 3; ++k) {
        const QString part = parts.at(idx[k]);
        if (part.isEmpty() || part.size() > (k == 2 ? 4 : 2))
            return false;
        for (const QChar c : part)
            if (!c.isDigit() || c.unicode() >= 128)
                return false;
        values[k] = part.toInt();
    }
    int year = values[2];
    if (parts.at(idx[2]).size() <= 2) { // two-digit year: within 50 years of this year
        const int thisYear = YearOf(Now());
        year += (thisYear / 100) * 100;
        if (year > thisYear + 50)
            year -= 100;
        else if (year < thisYear - 50)
            year += 100;
    }
    if (!IsValidDate(year, values[1], values[0]))
        return false;
    out = EncodeDate(year, values[1], values[0]);
    return true;
}

TDateTime StrToDate(const QString& text, const FormatSettings& fs)
{
    TDateTime v = 0;
    if (!TryStrToDate(text, v, fs))
        throw std::invalid_argument("'" + text.toStdString() + "' is not a valid date");
    return v;
}

QString Trim(const QString& s)
{
    int b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString UpperCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

QString LowerCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}

int Pos(const QString& needle, const QString& haystack)
{
    if (needle.isEmpty())
        return 0;
    return int(haystack.indexOf(needle, 0, Qt::CaseSensitive)) + 1;
}

} // namespace keldo::format
