// The TQuery adapter: a report over real queries on SQLite. The traversed query is opened by
// the report (its before-open handler runs) and closed at the end; the document query is not
// traversed, and the detail's print event filters it per row, as the advance report does.

#include "pagelisthelpers.h"

#include "db/errors.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "format/formatting.h"
#include "reporting/aliases.h"
#include "reporting/pagelistdevice.h"
#include "querypipeline/querypipeline.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace keldo::reporting;
using keldo::querypipeline::QueryPipeline;
using namespace fixture;
using keldo::db::TDatabase;
using keldo::db::TQuery;

// Holds the temporary SQLite file and the TDatabase that queries reach through the name Data_Base
// set in initTestCase.
class TestQueryPipeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportOverQueries();
    void databaseErrorPassesThrough();
    void cleanupTestCase();

private:
    // Owns the directory of report.db, which is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
};

void TestQueryPipeline::initTestCase()
{
    // The global settings become Brazilian so that report amounts print as 300,50 rather than with
    // a point.
    keldo::format::formatSettings() = keldo::format::brazilianSettings();
    const QString path = m_dir.filePath(QStringLiteral("report.db"));
    sqlite3* db = nullptr;
    // The tables are created through the raw SQLite API and the handle is closed; TDatabase is
    // then pointed at the same file through its PATH parameter.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const char* script =
        "create table ADV(SUPPLIER integer, KEY integer, AMOUNT number, PAID date);"
        "insert into ADV values (7, 1, 100.5, '2024-03-05 00:00:00');"
        "insert into ADV values (7, 2, 200, '2024-03-06 00:00:00');"
        "insert into ADV values (9, 3, 50, '2024-03-07 00:00:00');"
        "create table DOCS(KEY integer, DOC varchar2(20), BALANCE number);"
        "insert into DOCS values (2, 'NF 10', 150);"
        "insert into DOCS values (2, 'NF 11', 20);"
        "insert into DOCS values (3, 'OC 5', 0);";
    QCOMPARE(sqlite3_exec(db, script, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams({QStringLiteral("PATH=") + path});
}

void TestQueryPipeline::cleanupTestCase()
{
    // Releases the database before the temporary directory goes away.
    m_db.reset();
}

// Supplier 7 holds keys 1 and 2 (100.5 + 200 = 300,50) and supplier 9 holds key 3 (50,00). Key 1
// has no DOCS row, key 2 has two, and key 3 has one with a zero balance.
void TestQueryPipeline::reportOverQueries()
{
    TQuery advances, docs;
    advances.SetDatabaseName(QStringLiteral("Data_Base"));
    advances.SQL().SetText(
        QStringLiteral("select SUPPLIER, KEY, AMOUNT, PAID from ADV order by KEY"));
    int opened = 0;
    // Counts how often the report opens the traversed query, and this must happen exactly once.
    advances.BeforeOpen = [&](TQuery&) { ++opened; };
    docs.SetDatabaseName(QStringLiteral("Data_Base"));
    docs.SQL().SetText(QStringLiteral("select KEY, DOC, BALANCE from DOCS order by BALANCE desc"));
    // The test opens docs itself; after generate it must still be active, unlike advances, whose
    // pipeline closes its source.
    docs.Open();

    QueryPipeline main(advances, QStringLiteral("ppDBPipeline1"));
    main.setCloseDataSource(true);
    QueryPipeline sub(docs, QStringLiteral("ppDBPipeline3"));
    TppReport report;
    report.setDataPipeline(&main);
    TppGroup* group = report.addGroup(&main, QStringLiteral("SUPPLIER"));
    TppDBCalc* sum = group->footer()->add<TppDBCalc>(QStringLiteral("DBCalc1"));
    group->footer()->setHeight(5);
    sum->setGeometry(0, 0, 30, 4);
    sum->setDataPipeline(&main);
    sum->setDataField(QStringLiteral("AMOUNT"));
    sum->setResetGroup(group);
    sum->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    Band* detail = report.createBand(BandKind::Detail, 5);
    auto field = [&](Pipeline* p, const char* name, double left, const char* format) {
        TppDBText* t = detail->add<TppDBText>(QString::fromLatin1(name));
        t->setGeometry(left, 0, 30, 4);
        t->setDataPipeline(p);
        t->setDataField(QString::fromLatin1(name));
        t->setDisplayFormat(QString::fromLatin1(format));
        return t;
    };
    TppDBText* key = field(&main, "KEY", 0, "");
    // The filter is switched off while its text changes and then on again, so each advance sees
    // only the docs rows with its own KEY.
    key->OnPrint = [&] {
        docs.SetFiltered(false);
        docs.SetFilter(QStringLiteral("key = ") + advances.FieldByName("KEY").AsString());
        docs.SetFiltered(true);
    };
    field(&main, "PAID", 35, "dd/mm/yyyy");
    field(&sub, "DOC", 70, "");
    // Key 3's only document has balance 0, which prints blank, so its line shows OC 5 but no 0,00.
    field(&sub, "BALANCE", 105, "#,0.00;-#,0.00")->setBlankWhenZero(true);

    PageList pages;
    PageListDevice device(pages);
    report.generate(device);
    QCOMPARE(opened, 1);
    QVERIFY(!advances.Active());
    QVERIFY(docs.Active());
    QCOMPARE(docs.Filter(), QStringLiteral("key = 3")); // the last printed advance's

    const QString dump = pages.dump();
    QCOMPARE(pagesOf(pages, QStringLiteral("05/03/2024")), QStringLiteral("1"));
    // DOCS is ordered by BALANCE descending and is never traversed, so for key 2 only its first
    // row, NF 10 at 150,00, is printed.
    QCOMPARE(pagesOf(pages, QStringLiteral("NF 10")), QStringLiteral("1")); // first in order
    QCOMPARE(pagesOf(pages, QStringLiteral("NF 11")), QString());
    QCOMPARE(pagesOf(pages, QStringLiteral("150,00")), QStringLiteral("1"));
    QCOMPARE(pagesOf(pages, QStringLiteral("OC 5")), QStringLiteral("1"));
    QCOMPARE(pagesOf(pages, QStringLiteral("300,50")), QStringLiteral("1")); // supplier 7
    QCOMPARE(pagesOf(pages, QStringLiteral("50,00")), QStringLiteral("1"));  // supplier 9
    // The advance without documents prints them empty: its line has two texts only.
    const auto first = findText(pages, QStringLiteral("1"));
    QCOMPARE(first.size(), size_t(1));
    // The booleans add as 0 or 1, counting the text items on page 0 whose y equals that of key 1.
    int onLine = 0;
    for (const auto& it : pages.page(0).items())
        onLine += it.kind == PageItem::Kind::Text && it.y == first[0].item.y;
    QVERIFY2(onLine == 2, qPrintable(dump));
}

// A query on a missing table fails when the report opens it: the database error reaches the caller
// of generate unchanged, and the query is left inactive.
void TestQueryPipeline::databaseErrorPassesThrough()
{
    TQuery broken;
    broken.SetDatabaseName(QStringLiteral("Data_Base"));
    broken.SQL().SetText(QStringLiteral("select NOPE from MISSING_TABLE"));
    QueryPipeline main(broken, QStringLiteral("p"));
    TppReport report;
    report.setDataPipeline(&main);
    report.createBand(BandKind::Detail, 5);
    PageList pages;
    PageListDevice device(pages);
    QVERIFY_THROWS_EXCEPTION(keldo::db::EDatabaseError, report.generate(device));
    QVERIFY(!broken.Active());
}

QTEST_MAIN(TestQueryPipeline)
#include "tst_querypipeline.moc"
