/*
 * Formats and parses numbers and dates with the separators and formats held in FormatSettings.
 * FormatFloat splits a format at ';' into sections for positive, negative and zero values,
 * measures the chosen section's placeholders, and rounds the magnitude to its fraction
 * placeholders as decimal digits; appendSection then walks the section again to emit digits,
 * separators and literal text. FormatDateTime scans the format for runs of one letter over the
 * parts DecodeDateTime gives. The TryStrTo parsers accept a strict grammar and report failure,
 * while the StrTo versions throw std::invalid_argument instead. formatSettings() reads the system
 * locale once per process.
 */
#include "format/formatting.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <cmath>
#include <stdexcept>

namespace keldo::format {
namespace {

// Starts from the default-constructed settings and takes from the locale only a one-character
// decimal point; the thousands separator must be a single character different from the decimal
// one.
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
    // Otherwise the other of ',' and '.' is used: a ',' decimal separator gets '.', and any other
    // gets ','.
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
    // Begins with one empty section so that even a format starting with ';' has a section 0. Quote
    // characters stay in the text; only a ';' outside quotes is dropped. Example: "0.00;(0.00);-"
    // gives three sections.
    QStringList sections{QString()};
    // Holds the opening quote while inside one; only the same character closes it, so a ' inside
    // "..." is plain text.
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
    // Example "#,#00.0#": four integer placeholders with minIntDigits 2, grouping on, and two
    // fraction placeholders with minFracDigits 1.
    int minIntDigits = 0; // placeholders from the first '0' before the point
    int fracPlaceholders = 0;
    int minFracDigits = 0; // up to the last '0' after the point
    bool grouping = false;
    bool hasPoint = false;
};

// Text in quotes is skipped. Every placeholder from the first integer '0' on, '#' included, counts
// towards minIntDigits, so "0#" asks for two digits.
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
// Held in place: the integer digits without leading zeros, then exactly `decimals` digits.
struct Rounded
{
    // A double has at most 309 integer digits and at most 324 leading fraction zeros.
    static constexpr int kMaxDecimals = 600;
    char digits[1024];
    int intLen = 0;
    int fracLen = 0;
    const char* frac() const { return digits + intLen; }
    // True when the value rounded to nothing at this many places: 0.004 with 2 decimals leaves no
    // integer digits and a fraction of "00".
    bool isZero() const
    {
        return intLen == 0 &&
               std::all_of(frac(), frac() + fracLen, [](char c) { return c == '0'; });
    }
};

// The 15 significant digits of a > 0 and the power of ten of the first, as printf's "%.14e"
// gives them, when they can be had from one scaling by an exact power of ten: the scaled value is
// then the correctly rounded product, on the same side of every half as the exact one unless it
// lands on the half itself. Those, and values beyond 1e±22 of 1e14, are left to the exact path.
bool significantDigits(double a, char digits[15], int& exponent)
{
    // Powers of ten up to 1e22 are exact doubles, so one multiplication or division rounds only
    // once.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!(a > 0) || !std::isfinite(a))
        return false;
    // log10 may put the estimate one off, so each attempt moves e until the scaled value has
    // exactly 15 integer digits. Example: 1234.5 gives e = 3, k = 11 and scaled 123450000000000.
    int e = int(std::floor(std::log10(a)));
    double scaled = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - e;
        if (k > 22 || k < -22)
            return false;
        scaled = k >= 0 ? a * kPow10[k] : a / kPow10[-k];
        if (scaled < 1e14)
            --e;
        else if (scaled >= 1e15)
            ++e;
        else
            break;
    }
    // A product ending in exactly .5 could lie on either side of the half in exact arithmetic, so
    // such values go to the exact path, as do those that never reached 15 digits.
    if (scaled < 1e14 || scaled >= 1e15 || scaled - std::floor(scaled) == 0.5)
        return false;
    auto m = static_cast<long long>(std::llrint(scaled));
    // Rounding a value such as 999999999999999.7 up reaches 1e15, which has sixteen digits; it
    // becomes 1 followed by 14 zeros, with the exponent one higher.
    if (m == 1000000000000000LL) {
        m = 100000000000000LL;
        ++e;
    }
    for (int i = 14; i >= 0; --i) {
        digits[i] = char('0' + m % 10);
        m /= 10;
    }
    exponent = e;
    return true;
}

void roundDecimal(double value, int decimals, Rounded& r)
{
    // Decimals are clamped to 0 .. kMaxDecimals, so a negative count rounds to an integer.
    decimals = std::clamp(decimals, 0, Rounded::kMaxDecimals);
    // The same digits printf's "%.14e" gives, without its multi-precision arithmetic and locale
    // handling: most values by one scaling, the rest by the exact conversion.
    char significant[15];
    int exponent = 0;
    // Zero takes this path too: to_chars gives "0.00000000000000e+00", so the exponent is 0 and
    // the digits are fifteen '0's.
    if (!significantDigits(std::fabs(value), significant, exponent)) {
        char buf[64];
        const char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                        std::chars_format::scientific, 14)
                              .ptr;
        // buf: d.dddddddddddddde[+-]xx
        const char* e = std::find(static_cast<const char*>(buf), end, 'e');
        // from_chars reads only the exponent's digits after its sign; the sign is applied below.
        std::from_chars(e + 2, end, exponent);
        if (e[1] == '-')
            exponent = -exponent;
        significant[0] = buf[0];
        std::memcpy(significant + 1, buf + 2, 14);
    }
    // digits of the value = mantissa * 10^(exponent - 14); position of the point after
    // (exponent + 1) digits.
    char* d = r.digits;
    int n = 0;
    int intLen = exponent + 1;
    if (intLen <= 0) {
        std::memset(d, '0', size_t(-intLen));
        n = -intLen;
        intLen = 0;
    }
    std::memcpy(d + n, significant, 15);
    n += 15;
    if (intLen > n) {
        std::memset(d + n, '0', size_t(intLen - n));
        n = intLen;
    }
    const int keep = intLen + decimals;
    if (n < keep) {
        std::memset(d + n, '0', size_t(keep - n));
        n = keep;
    }
    // Only the first dropped digit decides, and it is taken from the magnitude, so halves round
    // away from zero; the caller adds any sign.
    const bool roundUp = n > keep && d[keep] >= '5';
    n = keep;
    if (roundUp) {
        // Example 9.996 with 2 decimals: keep is 3 and the dropped '6' rounds up. The three 9s
        // become 0 and a '1' is put in front, giving 10.00 with intLen 2.
        int k = keep - 1;
        while (k >= 0 && d[k] == '9')
            d[k--] = '0';
        if (k >= 0) {
            ++d[k];
        } else {
            std::memmove(d + 1, d, size_t(n));
            d[0] = '1';
            ++n;
            ++intLen;
        }
    }
    // Leading zeros of the integer part are dropped, so 0.05 has no integer digits; appendSection
    // pads back those the format asks for.
    int lead = 0;
    while (lead < intLen && d[lead] == '0')
        ++lead;
    std::memmove(d, d + lead, size_t(n - lead));
    r.intLen = intLen - lead;
    r.fracLen = n - intLen;
}

// Prints a section that has no placeholder as its text with the quotes removed; for example, a
// zero section "-" prints "-".
void appendLiteralSection(QString& out, const QString& section)
{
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
}

void appendSection(QString& out, const QString& section, const SectionShape& shape,
                   const Rounded& r, const FormatSettings& fs)
{
    // A section without placeholders shows no digits of the value at all.
    if (shape.intPlaceholders == 0 && shape.fracPlaceholders == 0)
        return appendLiteralSection(out, section);
    // The integer digits, padded with zeros to the placeholders that ask for them, grouped.
    QVarLengthArray<QChar, 512> intText;
    // Example: 0.05 with "0.00" has no integer digits and minIntDigits 1, so pad is 1 and prints
    // "0". With grouping and 7 digits, a separator goes before positions 1 and 4: 1.234.567 with
    // '.' as the thousands separator.
    const int pad = std::max(0, shape.minIntDigits - r.intLen);
    const int total = pad + r.intLen;
    for (int i = 0; i < total; ++i) {
        if (shape.grouping && i > 0 && (total - i) % 3 == 0)
            intText.append(fs.thousandSeparator);
        intText.append(QLatin1Char(i < pad ? '0' : r.digits[i - pad]));
    }
    // The fraction, without the trailing zeros that only optional placeholders would show.
    int fracLen = r.fracLen;
    // Example "0.0#" with 2.50 (shown with '.'): fracLen drops from 2 to minFracDigits 1, giving
    // 2.5; with 2.00 it also stops at 1, giving 2.0.
    while (fracLen > shape.minFracDigits && r.frac()[fracLen - 1] == '0')
        --fracLen;

    QChar quote;
    bool intDone = false, inFraction = false;
    int fracIndex = 0;
    // All integer digits go out at the first integer placeholder or at the point. Later integer
    // placeholders add nothing, so literals between them follow all the digits. A second '.'
    // inside the fraction is printed as text.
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
                out.append(intText.constData(), intText.size());
                intDone = true;
            }
            inFraction = true;
            // The separator is printed only when a fraction digit follows, so "0.##" prints 3 as
            // "3".
            if (fracLen > 0)
                out.append(fs.decimalSeparator);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!inFraction) {
                if (!intDone) {
                    out.append(intText.constData(), intText.size());
                    intDone = true;
                }
            } else {
                // Placeholders beyond fracLen print nothing, so the trimmed optional zeros vanish.
                if (fracIndex < fracLen)
                    out.append(QLatin1Char(r.frac()[fracIndex]));
                ++fracIndex;
            }
        } else {
            out.append(c);
        }
    }
}

} // namespace

// A function-local static: it is read from the locale on the first call and is then the same
// object for every caller, so changes to it apply everywhere.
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
    QString out;
    FormatFloatTo(out, format, value, fs);
    return out;
}

void FormatFloatTo(QString& out, const QString& format, double value, const FormatSettings& fs)
{
    // out is emptied first, so a caller may reuse one buffer across calls.
    out.resize(0);
    if (std::isnan(value))
        return void(out.append(QLatin1String("NAN")));
    if (std::isinf(value))
        return void(out.append(value > 0 ? QLatin1String("INF") : QLatin1String("-INF")));
    if (format.isEmpty())
        return void(out.append(FloatToStr(value, fs)));
    // A report formats column after column with the same few formats.
    thread_local QString lastFormat;
    thread_local QStringList lastSections;
    if (format != lastFormat || lastSections.isEmpty()) {
        lastSections = splitSections(format);
        lastFormat = format;
    }
    const QStringList& sections = lastSections;
    // An absent or empty section counts as missing, so "0.00;;" formats a negative value with
    // section 0 and a leading '-'.
    auto sectionOf = [&](int i) -> const QString* {
        return i < sections.size() && !sections.at(i).isEmpty() ? &sections.at(i) : nullptr;
    };
    const bool negative = value < 0;
    const QString* section = &sections.at(0);
    bool addMinus = false;
    // A negative section supplies its own sign, since rounding uses the magnitude: "0.00;(0.00)"
    // prints -1.5 as "(1.50)" with '.' as the decimal separator.
    if (negative) {
        if (const QString* negativeSection = sectionOf(1))
            section = negativeSection;
        else
            addMinus = true;
    }
    Rounded r;
    SectionShape shape = analyse(*section);
    // The number of places to round to comes from the chosen section's fraction placeholders.
    roundDecimal(value, shape.fracPlaceholders, r);
    if (r.isZero()) {
        // Chosen after rounding: a negative amount that rounds to zero prints as zero.
        const QString* zeroSection = sectionOf(2);
        section = zeroSection ? zeroSection : &sections.at(0);
        addMinus = false;
        shape = analyse(*section);
        // The zero section is measured and rounded with its own placeholders, so "0.00" with
        // -0.004 prints "0.00" with no minus.
        roundDecimal(0.0, shape.fracPlaceholders, r);
    }
    if (addMinus)
        out.append(QLatin1Char('-'));
    appendSection(out, *section, shape, r, fs);
}

// Gives up to 15 significant digits in the shorter of fixed and scientific form, with 'E' as the
// exponent marker: 0.1 gives "0.1" and 1e20 gives "1E+20". "-0" becomes "0", and only the point is
// localised; digits are never grouped.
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

// Returns the length of the run of c starting at i, compared case-insensitively; c is expected in
// lower case, so "DdD" counts 3.
int countRun(const QString& f, int i, QChar c)
{
    int n = 0;
    while (i + n < f.size() && f.at(i + n).toLower() == c)
        ++n;
    return n;
}

// Appends a non-negative number with at least `width` digits, without a temporary string.
void appendNumber(QString& out, qint64 value, int width = 1)
{
    char buf[24];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    // Pads to width but never truncates: 7 with width 2 gives "07", and 123 gives "123".
    for (int pad = width - int(end - buf); pad > 0; --pad)
        out.append(QLatin1Char('0'));
    out.append(QLatin1String(buf, qsizetype(end - buf)));
}

// Weekday names indexed by dayOfWeek, Sunday first; the month names below are indexed by month -
// 1.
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
    // floor keeps times before the epoch on the day they belong to, and the second modulo turns
    // C++'s negative remainder positive: day -1 gives 5, a Friday.
    const qint64 days = qint64(std::floor(value));
    return int(((days + 6) % 7 + 7) % 7);
}

} // namespace

QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& fs)
{
    QString out;
    FormatDateTimeTo(out, format, value, fs);
    return out;
}

void FormatDateTimeTo(QString& out, const QString& format, TDateTime value,
                      const FormatSettings& fs)
{
    out.resize(0);
    const DateParts p = DecodeDateTime(value);
    bool lastWasHour = false;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        // Quoted text is copied without its quotes; an unclosed quote copies everything to the
        // end.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out.append(QStringView(format).mid(i + 1, stop - i - 1));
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
        // Each letter's whole run is consumed at once. For 'd', 1 or 2 give the day number, 3
        // gives the short name, and 4 or more give the long name.
        const int n = countRun(format, i, lc);
        if (lc == QLatin1Char('d')) {
            if (n <= 2)
                appendNumber(out, p.day, n);
            else
                out.append(QString::fromUtf8(n == 3 ? kShortDays[dayOfWeek(value)]
                                                    : kLongDays[dayOfWeek(value)]));
        } else if (lc == QLatin1Char('m')) {
            // An 'm' right after an hour means minutes: in "hh:mm" the ':' branch leaves
            // lastWasHour untouched, so "mm" prints minutes.
            if (lastWasHour && n <= 2)
                appendNumber(out, p.minute, n);
            else if (n <= 2)
                appendNumber(out, p.month, n);
            else
                out.append(QString::fromUtf8(n == 3 ? kShortMonths[p.month - 1]
                                                    : kLongMonths[p.month - 1]));
        } else if (lc == QLatin1Char('y')) {
            // One or two 'y' give the year modulo 100 in two digits; more give the year padded to
            // four.
            if (n <= 2)
                appendNumber(out, p.year % 100, 2);
            else
                appendNumber(out, p.year, 4);
        } else if (lc == QLatin1Char('h')) {
            appendNumber(out, p.hour, n == 1 ? 1 : 2);
        } else if (lc == QLatin1Char('n')) {
            appendNumber(out, p.minute, n == 1 ? 1 : 2);
        } else if (lc == QLatin1Char('s')) {
            appendNumber(out, p.second, n == 1 ? 1 : 2);
        } else if (lc == QLatin1Char('z')) {
            // Three or more 'z' give milliseconds in three digits; fewer give them unpadded.
            appendNumber(out, p.msec, n >= 3 ? 3 : 1);
        } else {
            out.append(QStringView(format).mid(i, n > 0 ? n : 1));
            i += n > 0 ? n : 1;
            lastWasHour = false; // only ':' may stand between "hh" and a minutes "mm"
            continue;
        }
        lastWasHour = lc == QLatin1Char('h');
        i += n;
    }
}

QString DateToStr(TDateTime value, const FormatSettings& fs)
{
    return FormatDateTime(fs.shortDateFormat, value, fs);
}

QString DateTimeToStr(TDateTime value, const FormatSettings& fs)
{
    const QString date = DateToStr(value, fs);
    // The time part is appended only when the value has a fraction of a day, so midnight prints as
    // the date alone.
    const double frac = std::fabs(value - std::trunc(value));
    if (frac == 0.0)
        return date;
    return date + QLatin1Char(' ') + FormatDateTime(fs.longTimeFormat, value, fs);
}

// ---- Conversions ---------------------------------------------------------------------------

bool TryStrToFloat(const QString& text, double& out, const FormatSettings& fs)
{
    // Accepts an optional sign, ASCII digits with at most one decimal separator, then an optional
    // exponent with at least one digit; thousands separators are not accepted. Example with ',' as
    // the separator: "-1,5e3" becomes "-1.5e3", while "1.234,5" stops at '.' and fails.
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
    // strtod must consume the whole copy, and a result that overflows to infinity, such as
    // "1e999", is refused.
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
    // Hexadecimal is chosen by a '$' or "0x"/"0X" after the sign. At least one digit must follow,
    // so "$" alone or "-" alone fails.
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
        // Checked before multiplying: with v at most 2^63/base, v * base + d still fits in 64
        // unsigned bits.
        if (v > (quint64(1) << 63) / quint64(base))
            return false;
        v = v * quint64(base) + quint64(d);
    }
    // A negative value may reach 2^63, so "-9223372036854775808" gives INT64_MIN through the
    // unsigned negation below.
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
    // Each field's index is the number of the other two that come before it in the format:
    // "yyyy/mm/dd" gives year 0, month 1 and day 2. Unless all three letters are present, the
    // order stays day, month, year.
    if (dPos >= 0 && mPos >= 0 && yPos >= 0) {
        idx[0] = (dPos > mPos) + (dPos > yPos);
        idx[1] = (mPos > dPos) + (mPos > yPos);
        idx[2] = (yPos > dPos) + (yPos > mPos);
    }
    int values[3];
    for (int k = 0; k < 3; ++k) {
        const QString part = parts.at(idx[k]);
        // Day and month take one or two ASCII digits, and the year one to four.
        if (part.isEmpty() || part.size() > (k == 2 ? 4 : 2))
            return false;
        for (const QChar c : part)
            if (!c.isDigit() || c.unicode() >= 128)
                return false;
        values[k] = part.toInt();
    }
    int year = values[2];
    if (parts.at(idx[2]).size() <= 2) { // two-digit year: within 50 years of this year
        // The two digits are put in this century, then moved by one century when they land more
        // than 50 years from this year. A three-digit year such as "095" is taken as it stands.
        const int thisYear = YearOf(Now());
        year += (thisYear / 100) * 100;
        if (year > thisYear + 50)
            year -= 100;
        else if (year < thisYear - 50)
            year += 100;
    }
    // Rejects days the month lacks, such as 31 in month 2.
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

// Strips characters with code 32 or below (space and control characters) at both ends; other white
// space, such as a no-break space, stays.
QString Trim(const QString& s)
{
    int b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// Changes ASCII letters only; accented letters are left as they are.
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

// Returns the 1-based position of the first match, or 0 when there is none (indexOf's -1 plus one)
// or when needle is empty.
int Pos(const QString& needle, const QString& haystack)
{
    if (needle.isEmpty())
        return 0;
    return int(haystack.indexOf(needle, 0, Qt::CaseSensitive)) + 1;
}

} // namespace keldo::format
