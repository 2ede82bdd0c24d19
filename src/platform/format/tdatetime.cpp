/*
 * Converts between TDateTime doubles and calendar parts by counting days with the civil-calendar
 * routines, whose results are anchored at 1970-01-01, then shifting by kEpochOffset to the
 * 30/12/1899 origin. The encoders check their ranges and throw std::invalid_argument.
 * DecodeDateTime rounds the fraction to whole milliseconds and carries any overflow into the day.
 * The ISO parser reads fixed columns with parseDigits, validates every part itself and rebuilds
 * the value through EncodeDateTime; Now builds its value from Qt's local clock the same way.
 */
#include "format/tdatetime.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace keldo::format {
namespace {

// 24*60*60*1000, the unit the time fraction is measured in.
constexpr qint64 kMsecPerDay = 86400000;

// Days from 0001-01-01 (proleptic Gregorian) to the given date, 1-based day number.
qint64 daysFromCivil(int y, int m, int d)
{
    // Moves January and February to the end of the previous year, so a leap day is the last day of
    // the shifted year.
    y -= m <= 2 ? 1 : 0;
    // 400-year eras of 146097 days; subtracting 399 for negative years makes the division floor
    // instead of truncating toward zero.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // Day of the March-based year; (153*month+2)/5 gives the days before each month, counted from
    // March.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked example: 2000-02-29 gives y=1999, era 4, yoe 399, doy 365, doe 146096, so the result
    // is 584388+146096-719468 = 11016 days after 1970-01-01.
    return era * 146097 + doe - 719468; // days since 1970-01-01
}

// Inverse of daysFromCivil: takes days since 1970-01-01 and yields the proleptic Gregorian year,
// month and day.
void civilFromDays(qint64 z, int& y, int& m, int& d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // The subtracted terms remove the leap days of the 4-, 100- and 400-year cycles, so dividing
    // by 365 gives the year within the era, 0 to 399.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp 0 to 9 are March to December; 10 and 11 are January and February, which belong to the
    // next calendar year.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Evaluates to -25569, so a value is daysSince1970 + 25569; for example 1970-01-01 encodes as
// 25569.
const qint64 kEpochOffset = daysFromCivil(1899, 12, 30); // TDateTime 0 in days since 1970

// Reads exactly `count` digits starting at `pos`. On short text or a non-digit it clears `ok` and
// returns 0. It never sets `ok` to true, so callers start with ok = true, chain several calls and
// check once.
int parseDigits(const QString& s, int pos, int count, bool& ok)
{
    int v = 0;
    if (pos + count > s.size()) {
        ok = false;
        return 0;
    }
    for (int i = pos; i < pos + count; ++i) {
        const QChar c = s.at(i);
        if (!c.isDigit()) {
            ok = false;
            return 0;
        }
        v = v * 10 + c.digitValue();
    }
    return v;
}

} // namespace

bool IsValidDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 1900 fails it because it is divisible by 100 but not by 400, while 2000
    // passes.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

TDateTime EncodeDate(int year, int month, int day)
{
    if (!IsValidDate(year, month, day))
        throw std::invalid_argument("Invalid argument to date encode");
    // For example, 1900-01-01 is -25567 days from 1970, and -25567 - (-25569) = 2.
    return double(daysFromCivil(year, month, day) - kEpochOffset);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        throw std::invalid_argument("Invalid argument to time encode");
    // For example, 06:00 gives 21600000 / 86400000 = 0.25. The largest product, 86399999, still
    // fits in an int.
    return double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsecPerDay);
}

TDateTime EncodeDateTime(const DateParts& p)
{
    // Before 30/12/1899 the time fraction counts the other way: -1.25 is 29/12/1899 06:00.
    const double date = EncodeDate(p.year, p.month, p.day);
    const double time = EncodeTime(p.hour, p.minute, p.second, p.msec);
    // Day 0 (30/12/1899) takes the additive branch.
    return date >= 0 ? date + time : date - time;
}

DateParts DecodeDateTime(TDateTime value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("Invalid date-time value");
    const double dayPart = std::trunc(value);
    qint64 days = qint64(dayPart);
    // The fraction is taken unsigned, so -1.25 gives days -1 and 21600000 ms, which is 29/12/1899
    // 06:00, matching EncodeDateTime.
    qint64 ms = qint64(std::llround(std::fabs(value - dayPart) * double(kMsecPerDay)));
    // For example, 1.9999999999 rounds to 86400000 ms and becomes day 2 at 00:00; a negative value
    // steps further from zero.
    if (ms >= kMsecPerDay) { // rounding carried into the next day
        ms -= kMsecPerDay;
        days += value >= 0 ? 1 : -1;
    }
    DateParts p;
    civilFromDays(days + kEpochOffset, p.year, p.month, p.day);
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    return p;
}

int YearOf(TDateTime value)
{
    return DecodeDateTime(value).year;
}

TDateTime DateOf(TDateTime value)
{
    // Truncating keeps negative values on their own day, so -1.25 gives -1.
    return std::trunc(value);
}

// Columns are fixed: the date alone is exactly 10 characters, with a time it is 19, and a fraction
// needs at least one digit after the point. All fields are checked before encoding, so this never
// throws and leaves `out` unchanged on failure; year 0000 is rejected.
bool TryIsoToDateTime(const QString& text, TDateTime& out)
{
    const QString s = text.trimmed();
    bool ok = true;
    DateParts p;
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return false;
    p.year = parseDigits(s, 0, 4, ok);
    p.month = parseDigits(s, 5, 2, ok);
    p.day = parseDigits(s, 8, 2, ok);
    if (!ok || !IsValidDate(p.year, p.month, p.day))
        return false;
    if (s.size() > 10) {
        const QChar sep = s.at(10);
        if ((sep != QLatin1Char(' ') && sep != QLatin1Char('T')) || s.size() < 19 ||
            s.at(13) != QLatin1Char(':') || s.at(16) != QLatin1Char(':'))
            return false;
        p.hour = parseDigits(s, 11, 2, ok);
        p.minute = parseDigits(s, 14, 2, ok);
        p.second = parseDigits(s, 17, 2, ok);
        if (s.size() > 19) {
            if (s.at(19) != QLatin1Char('.') || s.size() == 20)
                return false;
            // Only the first three fraction digits count, padded on the right: ".5" gives 500 ms
            // and ".1234" gives 123 ms, with no rounding.
            const QString frac = s.mid(20, 3).leftJustified(3, QLatin1Char('0'));
            p.msec = parseDigits(frac, 0, 3, ok);
            // Extra fraction digits must still be digits, but they are dropped.
            for (int i = 23; i < s.size() && ok; ++i)
                ok = s.at(i).isDigit();
        }
        if (!ok || p.hour > 23 || p.minute > 59 || p.second > 59)
            return false;
    }
    out = EncodeDateTime(p);
    return true;
}

TDateTime IsoToDateTime(const QString& text)
{
    TDateTime v = 0;
    if (!TryIsoToDateTime(text, v))
        throw std::invalid_argument("'" + text.toStdString() + "' is not a valid date and time");
    return v;
}

QString DateTimeToIso(TDateTime value)
{
    const DateParts p = DecodeDateTime(value);
    // Milliseconds are not printed and seconds are not rounded, so 12:00:00.999 prints as
    // 12:00:00.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                             p.minute, p.second);
}

TDateTime Now()
{
    // Local wall-clock time, stored to the millisecond through EncodeDateTime.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return EncodeDateTime(
        {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

TDateTime Date()
{
    // Today at 00:00, as a whole-day value.
    return DateOf(Now());
}

} // namespace keldo::format
