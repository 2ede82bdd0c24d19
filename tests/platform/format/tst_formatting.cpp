/*
 * Data-driven QTest cases for the keldo::format routines: number and date display formats, the
 * day-count date serial, ISO and locale text parsing, and a few string helpers. Each _data slot
 * fills a table of named rows, and QTest feeds them one at a time to the slot of the same name,
 * which fetches the columns and compares the routine's result. Most cases use brazilianSettings(),
 * whose expectations show ',' as the decimal and '.' as the thousands character, while format
 * strings keep '.' and ',' as positions. One case checks formatted floats against printf over
 * hundreds of thousands of generated values.
 */
#include "format/formatting.h"

#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace keldo::format;

// QTest runs each private slot as a test function and calls a foo_data slot first to build the
// rows for foo.
class TstFormatting : public QObject
{
    Q_OBJECT
private slots:
    void formatFloat_data();
    void formatFloat();
    void formatFloatHasTheValuesFifteenDigits();
    void thousandsSeparator_data();
    void thousandsSeparator();
    void formatDateTime_data();
    void formatDateTime();
    void dateTimeRoundTrip_data();
    void dateTimeRoundTrip();
    void isoText_data();
    void isoText();
    void strToFloat_data();
    void strToFloat();
    void strToInt_data();
    void strToInt();
    void strToDate_data();
    void strToDate();
    void stringRoutines();
};

// Rows cover format sections (positive;negative;zero), rounding of halves, grouping, optional '#'
// and required '0' digits, and quoted literals; with money, 1234.5 takes the first section and
// -1234.5 the second.
void TstFormatting::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    QTest::newRow("grouped") << money << 1234.5 << "1.234,50";
    QTest::newRow("grouped negative") << money << -1234.5 << "-1.234,50";
    QTest::newRow("zero") << money << 0.0 << "0,00";
    QTest::newRow("millions") << money << 1234567.891 << "1.234.567,89";
    // 0.125 is exact in binary, so this is a true half, and it goes away from zero: 0,13 here and
    // -0,13 for -0.125.
    QTest::newRow("half away from zero") << money << 0.125 << "0,13";
    QTest::newRow("half away negative") << money << -0.125 << "-0,13";
    // Rounding the exact double nearest 1.005, which lies just below it, to two places would give
    // 1,00; the expected 1,01 follows its decimal form.
    QTest::newRow("decimal expansion 1.005") << money << 1.005 << "1,01";
    // Once -0.004 has rounded to zero, the expected text has no minus sign even though the
    // negative section starts with '-'.
    QTest::newRow("negative rounds to zero") << money << -0.004 << "0,00";
    // 999.999 rounds to 1000.00, and the carry adds a digit that is then grouped: 1.000,00.
    QTest::newRow("carry into thousands") << money << 999.999 << "1.000,00";
    // The second section supplies the sign itself, so the negative shows in parentheses and
    // without a minus.
    QTest::newRow("parentheses") << "#,0.00;(#,0.00)" << -1234.5 << "(1.234,50)";
    // '%' is only literal text here, because 12.345 is not multiplied by a hundred; like 1.005,
    // its double lies just below the half, yet it shows 12,35.
    QTest::newRow("percent literal") << "0.00 %" << 12.345 << "12,35 %";
    QTest::newRow("percent hundred") << "0.00 %" << 100.0 << "100,00 %";
    // With a single section, a negative value uses that section with a leading minus.
    QTest::newRow("one section negative") << "0.00" << -2.5 << "-2,50";
    // The third section is used for zero, and here it is only quoted text.
    QTest::newRow("zero section") << "#,0.00;-#,0.00;'zero'" << 0.0 << "zero";
    // An empty third section does not give empty text, because zero falls back to the first
    // section.
    QTest::newRow("empty zero section falls back") << "0.0;-0.0;" << 0.0 << "0,0";
    // '#' before the point prints no digit for a zero integer part, so 0.5 starts with the
    // separator.
    QTest::newRow("hash only") << "#.##" << 0.5 << ",5";
    // Trailing '#' decimals drop zeros, and the separator is dropped with them when no decimals
    // remain.
    QTest::newRow("hash trims zeros") << "0.##" << 2.0 << "2";
    QTest::newRow("leading zeros") << "000" << 7.0 << "007";
    // Text in single quotes is copied without the quotes, and its characters are not read as
    // format codes.
    QTest::newRow("quoted literal") << "'R$ '#,0.00" << 10.0 << "R$ 10,00";
    QTest::newRow("large cents") << money << 98765432.1 << "98.765.432,10";
}

void TstFormatting::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(format, value, brazilianSettings()), expected);
}

// Rows include U+202F and an apostrophe as the group character, so the separator is inserted as
// given, whatever character it is.
void TstFormatting::thousandsSeparator_data()
{
    QTest::addColumn<QString>("separators"); // decimal, then thousands
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    QTest::newRow("Brazilian") << ",." << money << 1234567.891 << "1.234.567,89";
    QTest::newRow("English") << ".," << money << 1234567.891 << "1,234,567.89";
    QTest::newRow("narrow no-break space") << QStringLiteral(",\u202F") << money << -1234567.891
                                           << QStringLiteral("-1\u202F234\u202F567,89");
    QTest::newRow("apostrophe, no decimals") << ".'"
                                             << "#,0" << 1234567.0 << "1'234'567";
    QTest::newRow("a thousand") << ",." << money << 1000.0 << "1.000,00";
    // 999.996 rounds to 1000.00 before grouping, so a group mark appears even though the integer
    // part was 999; 999.994 in the next row stays 999,99.
    QTest::newRow("rounds up to a thousand") << ",." << money << 999.996 << "1.000,00";
    QTest::newRow("under a thousand") << ",." << money << 999.994 << "999,99";
    QTest::newRow("billions, negative in parentheses")
        << ",."
        << "#,0.00;(#,0.00)" << -9876543210.5 << "(9.876.543.210,50)";
    QTest::newRow("no grouping asked") << ",."
                                       << "0.00" << 1234567.891 << "1234567,89";
    // The ',' inside quotes is literal, so this format has no grouping and 1234 stays whole.
    QTest::newRow("grouping in a literal only") << ",."
                                                << "0 'a,b'" << 1234.0 << "1234 a,b";
}

// The thousands separator is the settings' own, every three digits of the integer part and only
// where the format groups, the decimal separator standing apart from it.
void TstFormatting::thousandsSeparator()
{
    QFETCH(QString, separators);
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    FormatSettings fs = brazilianSettings();
    fs.decimalSeparator = separators.at(0);
    fs.thousandSeparator = separators.at(1);
    QCOMPARE(FormatFloat(format, value, fs), expected);
    // The target starts longer than any expected result, so the comparison checks that
    // FormatFloatTo leaves nothing in it but the formatted text.
    QString reused = QStringLiteral("texto anterior, mais longo que o resultado");
    FormatFloatTo(reused, format, value, fs);
    QCOMPARE(reused, expected);
}

// A format with as many decimals as the value's fifteenth significant digit shows that digit
// string, which is printf's own rounding of the exact value at that place: checked for values of
// every size from 1e-7 to 1e15, exact halves of the binary value, decimal-looking amounts and
// neighbours of powers of ten among them.
void TstFormatting::formatFloatHasTheValuesFifteenDigits()
{
    FormatSettings fs = brazilianSettings();
    // A '.' decimal separator lets the formatter's text be compared character for character with
    // the printf text built below.
    fs.decimalSeparator = QLatin1Char('.');
    // The fixed cases sit at rounding edges: values whose fifteen-digit form may round up to the
    // next power of ten, the top of the range just below 1e15, 0.1 + 0.2, 2.675 whose double lies
    // below the half, and the double just above 1.
    std::vector<double> values = {9.999999999999995,
                                  99999999999999.95,
                                  999999999999999.4,
                                  0.001,
                                  1e-7,
                                  123456789012345.0,
                                  0.30000000000000004,
                                  2.675,
                                  1.0000000000000002};
    // A fixed seed gives the same values on every run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::uniform_int_distribution<int> power(-7, 14);
    for (int i = 0; i < 60000; ++i) {
        // Random magnitudes: a mantissa in [1, 10) times 10^-7 up to 10^14.
        values.push_back(unit(random) * std::pow(10.0, power(random)));
        // Three-decimal amounts plus half a thousandth, for example i = 1234 gives 1.2345, so each
        // lies on a decimal half at the fourth place.
        values.push_back((i % 20000) / 1000.0 + 0.0005);
        // Sums of eighths and 1024ths are exact binary fractions, for example i = 3 gives 0.375 +
        // 0.0029296875 = 0.3779296875, so the binary value itself can sit on a tie.
        values.push_back(i / 8.0 + i / 1024.0);
        // The double just below each power of ten from 10^-7 to 10^14, where the count of integer
        // digits changes.
        values.push_back(std::nextafter(std::pow(10.0, i % 22 - 7), 0.0));
        // Sixteen significant digits ending in 5: the nearest double lies just off the half.
        char decimal[64];
        std::snprintf(decimal, sizeof decimal, "%.15e", unit(random) * std::pow(10.0, i % 15 - 5));
        *(std::strchr(decimal, 'e') - 1) = '5';
        values.push_back(std::strtod(decimal, nullptr));
    }
    for (double value : values) {
        // Values outside the range the check is built for, including any drawn beyond it, are
        // skipped.
        if (!(value >= 1e-7 && value < 1e15))
            continue;
        for (double v : {value, -value}) {
            char probe[64];
            // %.14e rounds to fifteen significant digits, and its exponent is read after the 'e';
            // it is taken after rounding, so a value that rounds up to the next power of ten gets
            // one decimal fewer.
            std::snprintf(probe, sizeof probe, "%.14e", value);
            const int exponent = std::atoi(std::strchr(probe, 'e') + 1);
            // The last printed digit falls on the fifteenth significant one: 2.675 has exponent 0
            // and gets 14 decimals, 1e-7 gets 21 and 123456789012345 gets none. The floor of 0
            // covers a value that rounds up to 1e15, which would otherwise give -1.
            const int decimals = std::max(0, 14 - exponent);
            char expected[128];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            // Required '0' decimals make the formatter print every digit, trailing zeros included,
            // just as %.*f does.
            const QString format = decimals == 0 ? QStringLiteral("0")
                                                 : QStringLiteral("0.") + QString(decimals, u'0');
            const QString text = FormatFloat(format, v, fs);
            // The first mismatch stops the test and prints the value to 17 digits, then the
            // formatter's text and printf's.
            if (text != QLatin1String(expected))
                QFAIL(qPrintable(QStringLiteral("%1: %2, not %3")
                                     .arg(v, 0, 'g', 17)
                                     .arg(text, QLatin1String(expected))));
        }
    }
}

void TstFormatting::formatDateTime_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    const double t = EncodeDateTime({2024, 3, 5, 14, 7, 9, 0});
    QTest::newRow("short date") << "dd/mm/yyyy" << t << "05/03/2024";
    QTest::newRow("minutes after hours") << "dd/mm/yyyy hh:nn" << t << "05/03/2024 14:07";
    // After 'hh:' the token 'mm' is read as minutes (14:07), while in 'hh mm' it is read as the
    // month (03).
    QTest::newRow("mm after hh") << "hh:mm" << t << "14:07";
    QTest::newRow("mm not after hh") << "hh mm" << t << "14 03";
    // Single-letter tokens print without padding (5/3/24 14:7:9), and 'yy' gives the last two
    // digits of the year.
    QTest::newRow("short tokens") << "d/m/yy h:n:s" << t << "5/3/24 14:7:9";
    QTest::newRow("quoted") << "'dia' dd" << t << "dia 05";
    // Serial 0 is the epoch of the day count, 30/12/1899 at midnight.
    QTest::newRow("zero") << "dd/mm/yyyy hh:nn" << 0.0 << "30/12/1899 00:00";
    // The integer part counts days, so 2 is 01/01/1900, and the fraction is the time of day: 0.75
    // × 24 = 18:00.
    QTest::newRow("fraction") << "dd/mm/yyyy hh:nn" << 2.75 << "01/01/1900 18:00";
    // 'mmmm' takes the full month name from the settings, here Portuguese with a non-ASCII letter.
    QTest::newRow("month name") << "dd 'de' mmmm 'de' yyyy" << t << "05 de março de 2024";
}

void TstFormatting::formatDateTime()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatDateTime(format, value, brazilianSettings()), expected);
}

// Serials count days from 30/12/1899, so 01/01/1900 is 2, and 29/02/2024 at 45351 lies five days
// before 05/03/2024 at 45356; dates before the epoch are negative.
void TstFormatting::dateTimeRoundTrip_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<double>("serial");
    QTest::newRow("epoch") << 1899 << 12 << 30 << 0.0;
    QTest::newRow("1900") << 1900 << 1 << 1 << 2.0;
    QTest::newRow("2024") << 2024 << 3 << 5 << 45356.0;
    QTest::newRow("leap day") << 2024 << 2 << 29 << 45351.0;
    QTest::newRow("before epoch") << 1899 << 12 << 29 << -1.0;
}

void TstFormatting::dateTimeRoundTrip()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(double, serial);
    // The serial must match exactly, and decoding it must give back the same year, month and day.
    QCOMPARE(EncodeDate(y, m, d), serial);
    const DateParts p = DecodeDateTime(serial);
    QCOMPARE(p.year, y);
    QCOMPARE(p.month, m);
    QCOMPARE(p.day, d);
}

void TstFormatting::isoText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("full") << "2024-03-05 14:07:09" << true << "2024-03-05 14:07:09";
    QTest::newRow("date only") << "2024-03-05" << true << "2024-03-05 00:00:00";
    QTest::newRow("T separator") << "2024-03-05T23:59:59" << true << "2024-03-05 23:59:59";
    // Fractional seconds are accepted on input but do not appear in the canonical text.
    QTest::newRow("fraction") << "2024-03-05 10:00:00.5" << true << "2024-03-05 10:00:00";
    QTest::newRow("bad month") << "2024-13-05" << false << "";
    // Day 31 is checked against February's length, not only against the range 1 to 31.
    QTest::newRow("31 feb") << "2024-02-31" << false << "";
    // Hour 24 is rejected even when the minutes and seconds are zero.
    QTest::newRow("bad hour") << "2024-02-01 24:00:00" << false << "";
    QTest::newRow("garbage") << "05/03/2024" << false << "";
    QTest::newRow("truncated time") << "2024-02-01 10:0" << false << "";
}

void TstFormatting::isoText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, canonical);
    TDateTime v = 0;
    // TryIsoToDateTime reports failure through its result, and for the same bad text IsoToDateTime
    // must throw std::invalid_argument.
    QCOMPARE(TryIsoToDateTime(text, v), valid);
    if (valid)
        QCOMPARE(DateTimeToIso(v), canonical);
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, IsoToDateTime(text));
}

// The settings' ',' is the only decimal mark: '.' is rejected whether it would act as a point or a
// group mark, and an exponent needs digits after 'E'.
void TstFormatting::strToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma decimal") << "12,5" << true << 12.5;
    QTest::newRow("blanks and sign") << "  -3,25 " << true << -3.25;
    QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
    QTest::newRow("thousands fails") << "1.234,5" << false << 0.0;
    QTest::newRow("point is not decimal") << "12.5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("bare exponent") << "1E" << false << 0.0;
}

void TstFormatting::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    QCOMPARE(TryStrToFloat(text, v, brazilianSettings()), ok);
    if (ok)
        QCOMPARE(v, value);
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StrToFloat(text, brazilianSettings()));
}

// '$' marks hexadecimal ($1F = 31) and surrounding blanks are allowed; a value beyond qint64's
// range must fail. Only the Try form is checked, and it takes no settings.
void TstFormatting::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << "42" << true << qint64(42);
    QTest::newRow("negative") << "-7" << true << qint64(-7);
    QTest::newRow("hex") << "$1F" << true << qint64(31);
    QTest::newRow("blanks") << " 5 " << true << qint64(5);
    QTest::newRow("separator") << "1.000" << false << qint64(0);
    QTest::newRow("decimal") << "1,5" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("overflow") << "99999999999999999999" << false << qint64(0);
}

void TstFormatting::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 v = 0;
    QCOMPARE(TryStrToInt(text, v), ok);
    if (ok)
        QCOMPARE(v, value);
}

// Dates are read as day/month/year with one- or two-digit parts, and an impossible calendar day, a
// missing part or letters make the read fail.
void TstFormatting::strToDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("iso");
    QTest::newRow("full") << "05/03/2024" << true << "2024-03-05 00:00:00";
    QTest::newRow("short parts") << "5/3/2024" << true << "2024-03-05 00:00:00";
    QTest::newRow("invalid day") << "31/02/2024" << false << "";
    QTest::newRow("two parts") << "05/03" << false << "";
    QTest::newRow("letters") << "aa/03/2024" << false << "";
}

void TstFormatting::strToDate()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, iso);
    TDateTime v = 0;
    QCOMPARE(TryStrToDate(text, v, brazilianSettings()), ok);
    // Checking the ISO text also shows that the parsed date carries a midnight time.
    if (ok)
        QCOMPARE(DateTimeToIso(v), iso);
}

void TstFormatting::stringRoutines()
{
    QCOMPARE(Trim(QStringLiteral("\t x y \n")), QStringLiteral("x y"));
    // Only ASCII letters change case, so 'ç' and 'ã' stay as they are in both directions.
    QCOMPARE(UpperCase(QStringLiteral("ação")), QStringLiteral("AçãO"));
    QCOMPARE(LowerCase(QStringLiteral("AÇÃO")), QStringLiteral("aÇÃo"));
    // Pos is 1-based, returns 0 when the text is not found, and matches case-sensitively.
    QCOMPARE(Pos(QStringLiteral("b"), QStringLiteral("abc")), 2);
    QCOMPARE(Pos(QStringLiteral("B"), QStringLiteral("abc")), 0);
    // As a double, 0.1 + 0.2 is 0.30000000000000004, yet it prints as 0,3, so FloatToStr shows
    // fewer than seventeen digits.
    QCOMPARE(FloatToStr(0.1 + 0.2, brazilianSettings()), QStringLiteral("0,3"));
    // Negative zero prints with no sign.
    QCOMPARE(FloatToStr(-0.0, brazilianSettings()), QStringLiteral("0"));
    // FloatToStr applies no thousands grouping.
    QCOMPARE(FloatToStr(1234.5, brazilianSettings()), QStringLiteral("1234,5"));
}

QTEST_GUILESS_MAIN(TstFormatting)
#include "tst_formatting.moc"
