// Client-side filters of an open query.
#include "testdatabase.h"

#include "db/errors.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "format/formatting.h"

#include <QTest>

using namespace keldo::db;
namespace fmt = keldo::format;

// Each test gets a fresh five-row query sorted by valor. Valor runs from 1 to 5, so a filter's
// result is written as the valor values of the visible rows, joined by blanks.
class TestFilter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void select_data();
    void select();
    void malformed_data();
    void malformed();
    void switchingOnMovesToFirstPassingRecord();
    void filterSetBeforeOpenApplies();
    void editedKeyIsFoundByItsNewValue();
    void locateSeesVisibleRecordsOnly();

private:
    QStringList visibleValues();
    // Owned in the order they are built; cleanup frees them in reverse.
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_db;
    std::unique_ptr<TQuery> m_query;
};

void TestFilter::initTestCase()
{
    // The "date in short format" row expects '01/02/2024' to match the row stored as 2024-02-01,
    // so day-first parsing from these settings is required.
    fmt::formatSettings() = fmt::brazilianSettings();
}

void TestFilter::init()
{
    // Chave 10 and 20 each occur twice. Valor 4 has a null name, valor 3 has a null date, and
    // valor 5 has a quote in its name, covering the null and quoting rows of select_data.
    m_file = std::make_unique<TestDatabase>(
        "create table doc(chave number, name varchar2(10), valor number, data date);"
        "insert into doc values (10, 'a', 1, '2024-01-01 00:00:00');"
        "insert into doc values (20, 'b', 2, '2024-02-01 00:00:00');"
        "insert into doc values (10, 'c', 3, null);"
        "insert into doc values (30, null, 4, '2024-03-01 00:00:00');"
        "insert into doc values (20, 'it''s', 5, '2024-04-01 00:00:00');");
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName("Data_Base");
    m_db->SetDriverName("SQLITE");
    m_db->SetParams(m_file->params());
    m_query = std::make_unique<TQuery>();
    // The query reaches the connection through this name, which must equal the one given to the
    // database at 54.
    m_query->SetDatabaseName("Data_Base");
    m_query->SQL().SetText("select chave, name, valor, data from doc order by valor");
}

void TestFilter::cleanup()
{
    // The query goes before the database it names, and the database before the file it uses.
    m_query.reset();
    m_db.reset();
    m_file.reset();
}

QStringList TestFilter::visibleValues()
{
    QStringList values;
    // The cursor is left at Eof. When filtering is on, only passing records are walked.
    for (m_query->First(); !m_query->Eof(); m_query->Next())
        values << m_query->FieldByName("valor").AsString();
    return values;
}

void TestFilter::select_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("valores");
    QTest::newRow("number equality") << "chave = 10"
                                     << "1 3";
    QTest::newRow("any case, no blanks") << "CHAVE=10"
                                         << "1 3";
    QTest::newRow("equality and comparison") << "chave = 10 and valor > 1"
                                             << "3";
    QTest::newRow("or of equalities") << "chave = 10 or chave = 30"
                                      << "1 3 4";
    QTest::newRow("or with a scan") << "chave = 30 or valor <= 1"
                                    << "1 4";
    QTest::newRow("not") << "not chave = 10"
                         << "2 4 5";
    QTest::newRow("different") << "chave <> 10"
                               << "2 4 5";
    QTest::newRow("no match") << "chave = 11"
                              << "";
    QTest::newRow("string") << "name = 'b'"
                            << "2";
    QTest::newRow("quote in string") << "name = 'it''s'"
                                     << "5";
    QTest::newRow("string order") << "name >= 'b'"
                                  << "2 3 5";
    // Valor 4 is missing even though its name is not 'a': a null name passes neither = nor <>.
    QTest::newRow("null cell passes no comparison") << "name <> 'a'"
                                                    << "2 3 5";
    // Comparing with NULL, in any case, tests for null, unlike 103.
    QTest::newRow("is null") << "name = NULL"
                             << "4";
    QTest::newRow("is not null") << "name <> null"
                                 << "1 2 3 5";
    QTest::newRow("date in short format") << "data = '01/02/2024'"
                                          << "2";
    QTest::newRow("date in storage form") << "data < '2024-02-15 00:00:00'"
                                          << "1 2";
    QTest::newRow("parentheses") << "(chave = 10 or chave = 20) and not (valor >= 3)"
                                 << "1 2";
    // The quoted text is converted to the number field's type. Text that does not convert is a
    // "Type mismatch" in malformed_data.
    QTest::newRow("quoted number on a number field") << "chave = '20'"
                                                     << "2 5";
    QTest::newRow("decimal number") << "valor < 2.5"
                                    << "1 2";
    QTest::newRow("field in brackets") << "[valor] = 4"
                                       << "4";
    // A filter of blanks only hides nothing.
    QTest::newRow("empty filter") << "  "
                                  << "1 2 3 4 5";
}

void TestFilter::select()
{
    QFETCH(QString, filter);
    QFETCH(QString, valores);
    m_query->Open();
    m_query->SetFilter(filter);
    m_query->SetFiltered(true);
    QCOMPARE(visibleValues().join(' '), valores);
    // RecordCount counts visible records only; "chave = 10" gives 2, not 5.
    QCOMPARE(m_query->RecordCount(), int(visibleValues().size()));
}

void TestFilter::malformed_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("message");
    QTest::newRow("no literal") << "chave ="
                                << "incorrectly formed";
    QTest::newRow("no operator") << "chave 10"
                                 << "incorrectly formed";
    QTest::newRow("unterminated string") << "name = 'x"
                                         << "incorrectly formed";
    QTest::newRow("open parenthesis") << "(chave = 1"
                                      << "incorrectly formed";
    QTest::newRow("trailing text") << "chave = 1 chave"
                                   << "incorrectly formed";
    QTest::newRow("unknown field") << "nope = 1"
                                   << "Field 'nope' not found";
    QTest::newRow("text for a number field") << "chave = 'abc'"
                                             << "Type mismatch";
    QTest::newRow("text for a date field") << "data = 'abc'"
                                           << "Type mismatch";
}

void TestFilter::malformed()
{
    QFETCH(QString, filter);
    QFETCH(QString, message);
    m_query->Open();
    m_query->SetFilter(filter);
    try {
        m_query->SetFiltered(true);
        // Reached only when switching on accepted the text.
        QFAIL("the filter was accepted");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains(message), e.what());
    }
    // A refused filter leaves filtering off, with all five records visible.
    QVERIFY(!m_query->Filtered());
    QCOMPARE(m_query->RecordCount(), 5);
}

void TestFilter::switchingOnMovesToFirstPassingRecord()
{
    m_query->Open();
    // Starting from the last record shows that each switch-on moves back to the first passing
    // record. Key 99 matches nothing, so the query is empty, Eof holds and the field reads null.
    m_query->Last();
    // The report's sequence per advance: off, new text, on.
    for (const char* key : {"20", "10", "30", "99"}) {
        m_query->SetFiltered(false);
        m_query->SetFilter(QStringLiteral("chave = ") + key);
        m_query->SetFiltered(true);
        QVERIFY(m_query->Bof());
        QCOMPARE(m_query->Eof(), m_query->IsEmpty());
        if (!m_query->IsEmpty())
            QCOMPARE(m_query->FieldByName("chave").AsString(), QString::fromLatin1(key));
        else
            QVERIFY(m_query->FieldByName("chave").IsNull());
    }
    // Switching off also moves to the first record.
    m_query->SetFiltered(false);
    QCOMPARE(m_query->RecordCount(), 5);
    QVERIFY(m_query->Bof());
    m_query->SetFiltered(true);
    m_query->SetFilter("chave = 20"); // a new text while filtered applies at once
    QCOMPARE(visibleValues(), QStringList({"2", "5"}));
}

void TestFilter::filterSetBeforeOpenApplies()
{
    // Text and switch set while closed take effect at Open, and stay in effect after Close and a
    // second Open.
    m_query->SetFilter("chave = 10");
    m_query->SetFiltered(true);
    m_query->Open();
    QCOMPARE(visibleValues(), QStringList({"1", "3"}));
    m_query->Close();
    m_query->Open();
    QCOMPARE(m_query->RecordCount(), 2);
}

void TestFilter::editedKeyIsFoundByItsNewValue()
{
    // The edit at 217–219 is kept in the query's cache rather than written to the file.
    m_query->SetCachedUpdates(true);
    m_query->Open();
    m_query->SetFilter("chave = 10");
    m_query->SetFiltered(true); // builds the index of CHAVE
    m_query->SetFiltered(false);
    // The last record is valor 5, with chave 20. After its key becomes 10 it must appear under 10
    // and no longer under 20, so the index built at 214 has to follow the edit.
    m_query->Last();
    m_query->Edit();
    m_query->FieldByName("chave").AsFloat(10);
    m_query->Post();
    m_query->SetFiltered(true);
    QCOMPARE(visibleValues(), QStringList({"1", "3", "5"}));
    m_query->SetFilter("chave = 20");
    QCOMPARE(visibleValues(), QStringList({"2"}));
}

void TestFilter::locateSeesVisibleRecordsOnly()
{
    m_query->Open();
    // Without a filter, Locate finds 'c' at valor 3.
    QVERIFY(m_query->Locate("name", Variant("c")));
    QCOMPARE(m_query->FieldByName("valor").AsInteger(), 3);
    m_query->SetFilter("chave = 20");
    m_query->SetFiltered(true);
    // Row 'c' has chave 10, hidden by the filter, so Locate fails.
    QVERIFY(!m_query->Locate("name", Variant("c")));
    // The field name matches in any case, and the searched value keeps its quote. The match, valor
    // 5, is the second visible record.
    QVERIFY(m_query->Locate("NAME", Variant("it's")));
    QCOMPARE(m_query->FieldByName("valor").AsInteger(), 5);
    // Random access for grids follows the visible records and leaves the cursor alone.
    QCOMPARE(m_query->valueAt(0, 1), Variant("b"));
    // Row 1, column 2 is valor of the second visible record, read as the double 5.0. RecNo counts
    // from 1, so 2 is still the cursor set at 234.
    QCOMPARE(m_query->valueAt(1, 2), Variant(5.0));
    QCOMPARE(m_query->RecNo(), 2);
    // Only rows 0 and 1 are visible, so row 2 is out of range.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_query->valueAt(2, 0));
}

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
