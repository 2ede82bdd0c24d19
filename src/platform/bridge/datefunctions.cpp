// Date functions with Oracle's rules: TO_DATE (lenient about punctuation, strict about values),
// TO_CHAR of dates and numbers, TRUNC of dates and numbers, date arithmetic, SYSDATE, USER.
// Dates are stored and returned as text 'YYYY-MM-DD HH:MM:SS'.
#include "bridge/bridge.h"
#include "bridge/functions.h"
#include "bridge/sqlvalues.h"

#include "format/tdatetime.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace keldo::bridge {

namespace {

using format::DateParts;

// Thrown inside this file and caught by each SQL function, which hands the message to
// sqlite3_result_error; every message is a string literal.
struct DateError
{
    const char* message;
};

// Reads fixed offsets: "2024-03-05 14:30:00" gives 2024, 3, 5, 14, 30, 0. A 10-character date
// leaves the time fields as DateParts sets them. Nothing is range-checked here; validParts adds
// that.
DateParts partsOf(std::string_view s) // s has the storage shape (values::looksLikeDate)
{
    auto num = [&](std::size_t at, std::size_t n) {
        return std::atoi(std::string(s.substr(at, n)).c_str());
    };
    DateParts p;
    p.year = num(0, 4);
    p.month = num(5, 2);
    p.day = num(8, 2);
    if (s.size() == 19) {
        p.hour = num(11, 2);
        p.minute = num(14, 2);
        p.second = num(17, 2);
    }
    return p;
}

std::string storageText(const DateParts& p)
{
    // Room for six fields of any int value, so that nothing is ever cut.
    char buf[72];
    // Always prints the full 19-character storage form, whatever shape the input had.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

void resultString(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The starting point of TO_DATE: fields the format does not set keep the current year and month,
// and day 1.
DateParts today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    DateParts p;
    p.year = tm.tm_year + 1900;
    p.month = tm.tm_mon + 1;
    p.day = 1;
    return p;
}

// ---- format models ----
enum class Element
{
    Year4,
    Year2,
    RYear2,
    Month,
    Day,
    Hour24,
    Hour12,
    Minute,
    Second,
    Meridian
};

struct FormatItem
{
    bool literal = false;
    std::string text; // literal text
    Element element = Element::Day;
};

std::vector<FormatItem> parseFormat(std::string_view f)
{
    // Order matters: longer names come before their prefixes (YYYY before YY, HH24 before HH),
    // because the first match wins. Matching ignores case. For example, "DD/MM/YYYY HH24:MI" gives
    // Day, '/', Month, '/', Year4, ' ', Hour24, ':', Minute.
    static const std::pair<std::string_view, Element> names[] = {
        {"YYYY", Element::Year4},  {"RRRR", Element::Year4}, {"HH24", Element::Hour24},
        {"HH12", Element::Hour12}, {"YY", Element::Year2},   {"RR", Element::RYear2},
        {"MM", Element::Month},    {"DD", Element::Day},     {"HH", Element::Hour12},
        {"MI", Element::Minute},   {"SS", Element::Second},  {"AM", Element::Meridian},
        {"PM", Element::Meridian}};
    std::vector<FormatItem> items;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        // Double-quoted text is kept as one literal; an unclosed quote is ORA-01821.
        if (c == '"') {
            const auto end = f.find('"', i + 1);
            if (end == std::string_view::npos)
                throw DateError{"ORA-01821: date format not recognized"};
            items.push_back({true, std::string(f.substr(i + 1, end - i - 1))});
            i = end + 1;
            continue;
        }
        if (std::string_view("/-:,.; ").find(c) != std::string_view::npos) {
            items.push_back({true, std::string(1, c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& [name, el] : names) {
            // A name longer than the rest of the format cannot match there.
            if (f.size() - i < name.size())
                continue;
            std::string up(f.substr(i, name.size()));
            for (char& ch : up)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (up == name) {
                items.push_back({false, {}, el});
                i += name.size();
                matched = true;
                break;
            }
        }
        // Any character that is neither punctuation, quoted text nor a known element is ORA-01821.
        if (!matched)
            throw DateError{"ORA-01821: date format not recognized"};
    }
    return items;
}

int maxDigits(Element e)
{
    // The most digits a numeric field takes from the input; AM/PM is read separately as two
    // letters.
    switch (e) {
    case Element::Year4:
        return 4;
    case Element::Meridian:
        return 0;
    default:
        return 2;
    }
}

bool isAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

void validate(const DateParts& p);

// TO_DATE without FX: punctuation of the format may be missing or different in the input, each
// numeric field takes up to its width of digits.
DateParts parseDate(std::string_view s, const std::vector<FormatItem>& format)
{
    DateParts p = today();
    bool pm = false, hasMeridian = false;
    int hour12 = -1;
    std::size_t i = 0;
    for (const auto& item : format) {
        if (item.literal) {
            // A literal of the format skips any run of non-alphanumeric input, including none, so
            // "05-03-2024" and "05032024" both match "DD/MM/YYYY".
            while (i < s.size() && !isAlnum(s[i]))
                ++i;
            continue;
        }
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (i >= s.size())
            throw DateError{"ORA-01840: input value not long enough for date format"};
        if (item.element == Element::Meridian) {
            // At the end of the input this gives one character, which fails the AM/PM test with
            // ORA-01855.
            std::string up(s.substr(i, 2));
            for (char& ch : up)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (up != "AM" && up != "PM")
                throw DateError{"ORA-01855: AM/A.M. or PM/P.M. required"};
            hasMeridian = true;
            pm = up == "PM";
            i += 2;
            continue;
        }
        int value = 0, digits = 0;
        // Digits stop at the field's width, which is how "05032024" splits into 05, 03 and 2024.
        while (i < s.size() && digits < maxDigits(item.element) && s[i] >= '0' && s[i] <= '9') {
            value = value * 10 + (s[i++] - '0');
            ++digits;
        }
        if (digits == 0)
            throw DateError{"ORA-01858: a non-numeric character was found where a numeric was "
                            "expected"};
        switch (item.element) {
        case Element::Year4:
            p.year = value;
            break;
        case Element::Year2:
            // YY takes the current century: in 2024, "99" gives 2099.
            p.year = today().year / 100 * 100 + value;
            break;
        case Element::RYear2:
            // RR picks the century by value: "49" gives 2049 and "50" gives 1950.
            p.year = digits > 2 ? value : (value < 50 ? 2000 + value : 1900 + value);
            break;
        case Element::Month:
            p.month = value;
            break;
        case Element::Day:
            p.day = value;
            break;
        case Element::Hour24:
            p.hour = value;
            break;
        case Element::Hour12:
            hour12 = value;
            break;
        case Element::Minute:
            p.minute = value;
            break;
        case Element::Second:
            p.second = value;
            break;
        case Element::Meridian:
            break;
        }
    }
    // Trailing blanks are allowed; anything else left over is ORA-01830.
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size())
        throw DateError{"ORA-01830: date format picture ends before converting entire input "
                        "string"};
    if (hour12 >= 0) {
        if (hour12 < 1 || hour12 > 12)
            throw DateError{"ORA-01849: hour must be between 1 and 12"};
        // 12 AM gives hour 0, 12 PM gives 12 and 3 PM gives 15. Without AM/PM in the format, the
        // hour counts as AM.
        p.hour = hour12 % 12 + (hasMeridian && pm ? 12 : 0);
    }
    // Checked only after all fields are set, so a day such as 31 is judged against the month and
    // year actually read.
    validate(p);
    return p;
}

std::string formatDate(const DateParts& p, const std::vector<FormatItem>& format)
{
    std::string out;
    char buf[16];
    for (const auto& item : format) {
        if (item.literal) {
            out += item.text;
            continue;
        }
        // Quoted literals are printed without their quotes.
        switch (item.element) {
        case Element::Year4:
            std::snprintf(buf, sizeof buf, "%04d", p.year);
            break;
        case Element::Year2:
        case Element::RYear2:
            std::snprintf(buf, sizeof buf, "%02d", p.year % 100);
            break;
        case Element::Month:
            std::snprintf(buf, sizeof buf, "%02d", p.month);
            break;
        case Element::Day:
            std::snprintf(buf, sizeof buf, "%02d", p.day);
            break;
        case Element::Hour24:
            std::snprintf(buf, sizeof buf, "%02d", p.hour);
            break;
        case Element::Hour12:
            // Maps 0 to 12, 13 to 1 and 12 to 12.
            std::snprintf(buf, sizeof buf, "%02d", (p.hour + 11) % 12 + 1);
            break;
        case Element::Minute:
            std::snprintf(buf, sizeof buf, "%02d", p.minute);
            break;
        case Element::Second:
            std::snprintf(buf, sizeof buf, "%02d", p.second);
            break;
        case Element::Meridian:
            // AM/PM follows the hour itself, not the element written, so both AM and PM print the
            // same.
            std::snprintf(buf, sizeof buf, "%s", p.hour < 12 ? "AM" : "PM");
            break;
        }
        out += buf;
    }
    return out;
}

// The storage shape does not make a date valid: "2024-02-30 00:00:00" is refused as Oracle would.
void validate(const DateParts& p)
{
    // The tests run in this order, so a value with several bad fields reports the first one met.
    if (p.year < 1)
        throw DateError{"ORA-01841: (full) year must be between -4713 and +9999, and not be 0"};
    if (p.month < 1 || p.month > 12)
        throw DateError{"ORA-01843: not a valid month"};
    if (!format::IsValidDate(p.year, p.month, p.day))
        throw DateError{"ORA-01847: day of month must be between 1 and last day of month"};
    if (p.hour > 23)
        throw DateError{"ORA-01850: hour must be between 0 and 23"};
    if (p.minute > 59)
        throw DateError{"ORA-01851: minutes must be between 0 and 59"};
    if (p.second > 59)
        throw DateError{"ORA-01852: seconds must be between 0 and 59"};
}

// Parses storage-shaped text and refuses impossible dates.
DateParts validParts(std::string_view s)
{
    const DateParts p = partsOf(s);
    validate(p);
    return p;
}

// ---- SQL functions ----
void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A NULL or empty text gives NULL, in line with Oracle treating '' as NULL.
    auto text = values::textOf(argv[0]);
    if (!text || text->empty())
        return sqlite3_result_null(ctx);
    try {
        // A date value (dates travel as text in the storage form) converts to itself.
        if (values::looksLikeDate(*text))
            return resultString(ctx, storageText(validParts(*text)));
        if (argc < 2) {
            // No format: the session's day/month/year.
            return resultString(ctx, storageText(parseDate(*text, parseFormat("DD/MM/YYYY"))));
        }
        // A NULL or empty format also gives NULL. Both bad formats and bad input become SQL errors
        // through the catch below.
        auto fmt = values::textOf(argv[1]);
        if (!fmt || fmt->empty())
            return sqlite3_result_null(ctx);
        resultString(ctx, storageText(parseDate(*text, parseFormat(*fmt))));
    } catch (const DateError& e) {
        sqlite3_result_error(ctx, e.message, -1);
    }
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // With one argument, the value comes back as its text. With a NULL format, the result is NULL.
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        if (argc >= 2)
            return sqlite3_result_null(ctx);
        auto t = values::textOf(argv[0]);
        return values::resultText(ctx, t ? *t : std::string());
    }
    const std::string_view value = values::viewOf(argv[0]);
    // Only date text is formatted; any other value with a format gives ORA-01481.
    if (type != SQLITE_TEXT || !values::looksLikeDate(value))
        return sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
    try {
        values::resultText(ctx,
                           formatDate(validParts(value), parseFormat(values::viewOf(argv[1]))));
    } catch (const DateError& e) {
        sqlite3_result_error(ctx, e.message, -1);
    }
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const std::string_view value = values::viewOf(argv[0]);
    // Anything that is not date text is handled by the numeric TRUNC, with the same arguments.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || !values::looksLikeDate(value))
        return truncNumber(ctx, argc, argv);
    DateParts p;
    try {
        p = validParts(value);
    } catch (const DateError& e) {
        return sqlite3_result_error(ctx, e.message, -1);
    }
    std::string unit = "DD";
    // The unit defaults to DD. A NULL unit gives NULL. The unit is upper-cased, so 'mm' works.
    if (argc > 1) {
        auto u = values::textOf(argv[1]);
        if (!u)
            return sqlite3_result_null(ctx);
        unit = QString::fromStdString(*u).toUpper().toStdString();
    }
    // Every unit clears the time. For example, TRUNC('2024-03-15 10:20:30','MM') gives '2024-03-01
    // 00:00:00', and YEAR gives '2024-01-01 00:00:00'. DD, DDD and J keep the day; any other unit
    // is ORA-01899.
    p.hour = p.minute = p.second = 0;
    if (unit == "MM" || unit == "MON" || unit == "MONTH") {
        p.day = 1;
    } else if (unit == "YYYY" || unit == "YEAR" || unit == "YY" || unit == "RRRR" || unit == "RR") {
        p.day = p.month = 1;
    } else if (unit != "DD" && unit != "DDD" && unit != "J") {
        return sqlite3_result_error(ctx, "ORA-01899: bad precision specifier", -1);
    }
    resultString(ctx, storageText(p));
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The user data is the ConnectionInfo given at registration, or null. The offset is added in
    // seconds before conversion to local time.
    const auto* info = static_cast<const ConnectionInfo*>(sqlite3_user_data(ctx));
    const std::time_t now = std::time(nullptr) + (info ? info->sysdateOffsetSeconds : 0);
    std::tm tm{};
    localtime_r(&now, &tm);
    DateParts p;
    p.year = tm.tm_year + 1900;
    p.month = tm.tm_mon + 1;
    p.day = tm.tm_mday;
    p.hour = tm.tm_hour;
    p.minute = tm.tm_min;
    p.second = tm.tm_sec;
    resultString(ctx, storageText(p));
}

void user(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto* info = static_cast<const ConnectionInfo*>(sqlite3_user_data(ctx));
    std::string name = info ? info->userName : std::string();
    // When no name is configured, it falls back to the effective user's account name, then to the
    // USER environment variable. It stays empty when both fail, and is always upper-cased.
    if (name.empty()) {
        if (const passwd* pw = getpwuid(geteuid()))
            name = pw->pw_name;
        else if (const char* env = std::getenv("USER"))
            name = env;
    }
    values::resultText(ctx, QString::fromStdString(name).toUpper().toStdString());
}

} // namespace

bool dateArithmetic(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool subtract)
{
    const bool aDate =
        sqlite3_value_type(a) == SQLITE_TEXT && values::looksLikeDate(values::viewOf(a));
    const bool bDate =
        sqlite3_value_type(b) == SQLITE_TEXT && values::looksLikeDate(values::viewOf(b));
    // Returning false leaves the operation to the caller's numeric arithmetic. That happens for
    // two non-dates, for date plus date, and for a number minus a date.
    if (!aDate && !bDate)
        return false;
    if ((aDate && bDate && !subtract) || (bDate && subtract && !aDate))
        return false;
    Decimal days;
    // When the non-date operand does not read as a decimal, the caller takes the operation too.
    if (!(aDate && bDate) && values::readDecimal(aDate ? b : a, days) != values::NumRead::Ok)
        return false;
    try {
        const auto value = [](sqlite3_value* v) {
            return format::EncodeDateTime(validParts(values::viewOf(v)));
        };
        if (aDate && bDate) {
            // Date minus date is the difference in days: '2024-03-02 06:00:00' minus '2024-03-01
            // 00:00:00' gives 1.25.
            sqlite3_result_double(ctx, value(a) - value(b));
            return true;
        }
        const double delta = subtract ? -days.toDouble() : days.toDouble();
        // Rounded to whole seconds: '2024-03-01 00:00:00' plus 0.5 gives '2024-03-01 12:00:00'.
        const double seconds = std::round((value(aDate ? a : b) + delta) * 86400.0);
        // Written as a negated comparison so that NaN and infinities are refused too.
        if (!(std::fabs(seconds) < 1e12))
            throw DateError{"ORA-01841: (full) year must be between -4713 and +9999, and not be 0"};
        const DateParts p = format::DecodeDateTime(seconds / 86400.0);
        if (p.year < 1 || p.year > 9999)
            throw DateError{"ORA-01841: (full) year must be between -4713 and +9999, and not be 0"};
        resultString(ctx, storageText(p));
    } catch (const DateError& e) {
        sqlite3_result_error(ctx, e.message, -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
    return true;
}

int registerDateFunctions(sqlite3* db, const ConnectionInfo* info)
{
    // Functions that depend only on their arguments are flagged deterministic and innocuous.
    // SYSDATE and USER are not, since their results change between calls.
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Scalar
    {
        const char* name;
        int args;
        int flags;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    const Scalar scalars[] = {
        {"ORA_TO_DATE", 1, pure, toDate},     {"ORA_TO_DATE", 2, pure, toDate},
        {"ORA_TO_CHAR", 1, pure, toChar},     {"ORA_TO_CHAR", 2, pure, toChar},
        {"ORA_TRUNC", 1, pure, trunc},        {"ORA_TRUNC", 2, pure, trunc},
        {"SYSDATE", 0, SQLITE_UTF8, sysdate}, {"USER", 0, SQLITE_UTF8, user},
    };
    for (const auto& s : scalars) {
        // Each arity is registered separately, and every function receives info as its user data.
        const int rc = sqlite3_create_function_v2(db, s.name, s.args, s.flags,
                                                  const_cast<ConnectionInfo*>(info), s.fn, nullptr,
                                                  nullptr, nullptr);
        // The first failing code is returned; functions registered before it stay registered.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace keldo::bridge
