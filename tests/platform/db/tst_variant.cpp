/*
 * Checks, row by row, how a Variant converts to text, double, integer and date-time under the
 * Brazilian format settings. conversions_data gives each value its four expected results as text,
 * "!" marking a conversion that throws EVariantError; conversions fetches one row and passes each
 * numeric conversion through attempt, whose fixed printing makes the expected strings comparable.
 */
#include "db/errors.h"
#include "db/variant.h"
#include "format/formatting.h"

#include <QTest>

using keldo::db::EVariantError;
using keldo::db::Variant;
namespace fmt = keldo::format;

// Lets Variant serve as a QTest column type and a QFETCH target.
Q_DECLARE_METATYPE(Variant)

class TestVariant : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any row: the expected text assumes a decimal comma and day/month/year
    // dates.
    void initTestCase() { fmt::formatSettings() = fmt::brazilianSettings(); }
    void conversions_data();
    void conversions();
};

// Expected results as text; "!" marks a refused conversion.
void TestVariant::conversions_data()
{
    QTest::addColumn<Variant>("value");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<QString>("asDouble");
    QTest::addColumn<QString>("asInteger");
    QTest::addColumn<QString>("asDateTime");

    // A null Variant reads as empty text and refuses every numeric conversion.
    QTest::newRow("null") << Variant() << ""
                          << "!"
                          << "!"
                          << "!";
    QTest::newRow("integer") << Variant(42) << "42"
                             << "42"
                             << "42"
                             << "42";
    // Text uses the decimal comma while the double prints with a point; toInteger of 2.5 gives 2,
    // the even neighbour, and of 3.5 gives 4.
    QTest::newRow("double, decimal comma") << Variant(2.5) << "2,5"
                                           << "2.5"
                                           << "2"
                                           << "2.5";
    QTest::newRow("double rounds half to even") << Variant(3.5) << "3,5"
                                                << "3.5"
                                                << "4"
                                                << "3.5";
    QTest::newRow("negative double") << Variant(-1.25) << "-1,25"
                                     << "-1.25"
                                     << "-1"
                                     << "-1.25";
    // Text is parsed with the decimal comma, so 1,5 is 1.5, which rounds half to even to 2.
    QTest::newRow("text number") << Variant("1,5") << "1,5"
                                 << "1.5"
                                 << "2"
                                 << "!";
    QTest::newRow("text integer") << Variant(" 12") << " 12"
                                  << "12"
                                  << "12"
                                  << "!";
    // A thousands separator makes the text refused as a number.
    QTest::newRow("text with thousands separator") << Variant("1.234,5") << "1.234,5"
                                                   << "!"
                                                   << "!"
                                                   << "!";
    QTest::newRow("text, not a number") << Variant("abc") << "abc"
                                        << "!"
                                        << "!"
                                        << "!";
    // Date text converts only to a day number; the storage form adds the time as a fraction, 18
    // hours being 18/24 = 0.75 of a day.
    QTest::newRow("text date, short format") << Variant("05/03/2024") << "05/03/2024"
                                             << "!"
                                             << "!"
                                             << "45356";
    QTest::newRow("text date, storage form")
        << Variant("2024-03-05 18:00:00") << "2024-03-05 18:00:00"
        << "!"
        << "!"
        << "45356.75";
    // A date-time prints with its time; its integer is 45356.75 rounded to 45357.
    QTest::newRow("date-time") << Variant::fromDateTime(45356.75) << "05/03/2024 18:00:00"
                               << "45356.75"
                               << "45357"
                               << "45356.75";
    QTest::newRow("date without time") << Variant::fromDateTime(45356) << "05/03/2024"
                                       << "45356"
                                       << "45356"
                                       << "45356";
    QTest::newRow("blob") << Variant(QByteArray("ab")) << "ab"
                          << "!"
                          << "!"
                          << "!";
}

namespace {

QString attempt(const std::function<double()>& convert)
{
    try {
        return QString::number(convert(), 'g', 17);
    } catch (const EVariantError&) {
        return QStringLiteral("!");
    }
}

} // namespace

void TestVariant::conversions()
{
    QFETCH(Variant, value);
    QFETCH(QString, asString);
    QFETCH(QString, asDouble);
    QFETCH(QString, asInteger);
    QFETCH(QString, asDateTime);
    QCOMPARE(value.toString(), asString);
    QCOMPARE(attempt([&] { return value.toDouble(); }), asDouble);
    // The integer goes through a double so the same helper prints it.
    QCOMPARE(attempt([&] { return double(value.toInteger()); }), asInteger);
    QCOMPARE(attempt([&] { return value.toDateTime(); }), asDateTime);
}

QTEST_GUILESS_MAIN(TestVariant)
#include "tst_variant.moc"
