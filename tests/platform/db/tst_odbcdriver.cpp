// The ODBC driver through unixODBC on the SQLite ODBC driver: parameters of every type and NULL
// bound as ODBC parameters (a value that looks like SQL stays a value), typed fields, statements
// sent unchanged or through the dialect bridge (DIALECT=SQLITE), the driver's diagnostic text in
// errors, a data source that does not exist, and secrets kept out of every message.

#include "odbcdatasource.h"
#include "testdatabase.h"

#include "db/errors.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/tdatetime.h"
#include "db/readsnapshot.h"

#include <QtTest>

#include <sqlite3.h>

using namespace keldo::db;
namespace fmt = keldo::format;

class TstOdbcDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void parametersAndFields_data();
    void parametersAndFields();
    void nullsAndTypes();
    void oracleDialectThroughTheBridge();
    void connectionFailures_data();
    void connectionFailures();
    void statementErrorCarriesTheDriversText();
    void blockIsAtomic();
    void numberTextWithTheSessionsDecimalSign();
    void blockReadingReadsAsCellByCell_data();
    void blockReadingReadsAsCellByCell();
    void snapshotIsOneTransaction();

private:
    std::unique_ptr<OdbcDataSources> m_sources;
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_database;
    void open(const QStringList& params);
};

void TstOdbcDriver::initTestCase()
{
    if (!OdbcDataSources::available())
        QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
}

void TstOdbcDriver::init()
{
    m_file = std::make_unique<TestDatabase>(
        "create table t(id integer, amount number, name varchar2(40), memo clob, d date, "
        "logo blob);"
        "create table \"KELDO_FIN.TITULO\"(codigo number, valor number, data date);"
        "insert into \"KELDO_FIN.TITULO\" values (1, 0.7, '2024-03-05 00:00:00');"
        "insert into \"KELDO_FIN.TITULO\" values (2, 0.1, NULL);");
    m_sources = std::make_unique<OdbcDataSources>();
    m_sources->add("keldo_test", m_file->path());
}

void TstOdbcDriver::cleanup()
{
    qunsetenv("KELDO_ODBC_ROWS_PER_FETCH");
    m_database.reset();
    m_sources.reset();
    m_file.reset();
}

void TstOdbcDriver::open(const QStringList& params)
{
    m_database = std::make_unique<TDatabase>();
    m_database->SetDatabaseName("ODBC_TEST");
    m_database->SetDriverName("ODBC");
    m_database->SetParams(params);
    m_database->Open();
}

void TstOdbcDriver::parametersAndFields_data()
{
    QTest::addColumn<QString>("driver"); // ODBC and ORACLE choose the same driver
    QTest::newRow("ODBC") << "ODBC";
    QTest::newRow("ORACLE") << "ORACLE";
}

// Every type goes in as a parameter and comes back as a field of its type.
void TstOdbcDriver::parametersAndFields()
{
    QFETCH(QString, driver);
    m_database = std::make_unique<TDatabase>();
    m_database->SetDatabaseName("ODBC_TEST");
    m_database->SetDriverName(driver);
    m_database->SetParams({"DSN=keldo_test"});
    m_database->Open();
    TQuery insert;
    insert.SetDatabaseName("ODBC_TEST");
    insert.SQL().SetText("insert into t values (:id, :amount, :name, :memo, :d, :logo)");
    insert.ParamByName("id").AsInteger(9007199254740993LL);
    insert.ParamByName("amount").AsFloat(1234.56);
    insert.ParamByName("name").AsString("x'); drop table t; --");
    insert.ParamByName("memo").AsString(QString(20000, QChar(u'ç')));
    insert.ParamByName("d").AsDateTime(fmt::EncodeDate(2024, 3, 5) + fmt::EncodeTime(10, 20, 30));
    insert.ParamByName("logo").AsBlob(QByteArray("BM\0\1\2\xff", 6));
    insert.ExecSQL();
    QCOMPARE(insert.RowsAffected(), 1);

    TQuery q;
    q.SetDatabaseName("ODBC_TEST");
    q.SQL().SetText("select id, amount, name, memo, d, logo from t where name = :name");
    q.ParamByName("name").AsString("x'); drop table t; --");
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName("ID").DataType(), ftInteger);
    QCOMPARE(q.FieldByName("ID").AsInteger(), 9007199254740993LL);
    QCOMPARE(q.FieldByName("AMOUNT").DataType(), ftFloat);
    QCOMPARE(q.FieldByName("AMOUNT").AsFloat(), 1234.56);
    QCOMPARE(q.FieldByName("NAME").AsString(), QString("x'); drop table t; --"));
    QCOMPARE(q.FieldByName("MEMO").DataType(), ftMemo);
    QCOMPARE(q.FieldByName("MEMO").AsString(), QString(20000, QChar(u'ç')));
    QCOMPARE(q.FieldByName("D").DataType(), ftDateTime);
    QCOMPARE(fmt::DateTimeToIso(q.FieldByName("D").AsDateTime()), QString("2024-03-05 10:20:30"));
    QCOMPARE(q.FieldByName("LOGO").DataType(), ftBlob);
    QCOMPARE(q.FieldByName("LOGO").AsBytes(), QByteArray("BM\0\1\2\xff", 6));
}

void TstOdbcDriver::nullsAndTypes()
{
    open({"DSN=keldo_test"});
    TQuery insert;
    insert.SetDatabaseName("ODBC_TEST");
    insert.SQL().SetText("insert into t values (:id, :amount, :name, :memo, :d, :logo)");
    insert.ParamByName("id").AsInteger(1);
    insert.ParamByName("amount").Clear();
    insert.ParamByName("name").AsString(""); // Oracle's empty string is NULL
    insert.ParamByName("memo").Clear();
    insert.ParamByName("d").Clear();
    insert.ParamByName("logo").Clear();
    insert.ExecSQL();
    TQuery q;
    q.SetDatabaseName("ODBC_TEST");
    q.SQL().SetText("select amount, name, memo, d, logo from t where id = 1");
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    for (int i = 0; i < q.FieldCount(); ++i)
        QVERIFY2(q.Fields(i).IsNull(), qPrintable(q.Fields(i).FieldName()));
}

// Oracle text on a SQLite data source: the bridge translates it, exact decimal arithmetic and
// the Oracle functions come from keldo_functions.so loaded by the SQLite ODBC driver.
void TstOdbcDriver::oracleDialectThroughTheBridge()
{
    open({"DSN=keldo_test", "DIALECT=SQLITE"});
    TQuery q;
    q.SetDatabaseName("ODBC_TEST");
    q.SQL().SetText("select sum(valor) total, nvl(to_char(max(data), 'DD/MM/YYYY'), '-') ultima, "
                    "max(data) data from KELDO_FIN.TITULO where codigo <= :codigo");
    q.ParamByName("codigo").AsFloat(2);
    q.Open();
    QCOMPARE(q.FieldByName("TOTAL").AsFloat(), 0.8); // 0.7 + 0.1 exact, as on Oracle
    QCOMPARE(q.FieldByName("ULTIMA").AsString(), QString("05/03/2024"));
    QCOMPARE(q.FieldByName("DATA").DataType(), ftDateTime);
    // Without the dialect the Oracle text reaches SQLite unchanged, and SQLite refuses it.
    open({"DSN=keldo_test"});
    TQuery raw;
    raw.SetDatabaseName("ODBC_TEST");
    raw.SQL().SetText("select nvl(1, 2) x from dual");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, raw.Open());
}

void TstOdbcDriver::connectionFailures_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QStringList>("neverSays");
    QTest::newRow("data source that does not exist")
        << QStringList{"DSN=no_such_source", "USER NAME=KELDO", "PASSWORD=Marker-Pw-71"}
        << "cannot connect to data source no_such_source: [unixODBC][Driver Manager]Data source "
           "name not found"
        << QStringList{"Marker-Pw-71", "PWD="};
    QTest::newRow("wrong password in a connection string")
        << QStringList{"CONNECTION STRING=Driver=NoSuchDriver;Database=/x.db;PWD=Marker-Pw-72"}
        << "cannot connect to the data source of the connection string"
        << QStringList{"Marker-Pw-72", "NoSuchDriver;Database", "PWD="};
    QTest::newRow("server name as the data source")
        << QStringList{"SERVER NAME=PRODUCAO", "USER NAME=KELDO", "PASSWORD=Marker-Pw-73"}
        << "cannot connect to data source PRODUCAO" << QStringList{"Marker-Pw-73"};
    QTest::newRow("nothing to connect to")
        << QStringList{"USER NAME=KELDO"} << "give DSN, CONNECTION STRING or SERVER NAME"
        << QStringList{};
}

void TstOdbcDriver::connectionFailures()
{
    QFETCH(QStringList, params);
    QFETCH(QString, says);
    QFETCH(QStringList, neverSays);
    try {
        open(params);
        QFAIL("connected");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains(says), qPrintable(e.Message()));
        for (const QString& secret : neverSays)
            QVERIFY2(!e.Message().contains(secret), qPrintable(e.Message()));
    }
}

void TstOdbcDriver::statementErrorCarriesTheDriversText()
{
    open({"DSN=keldo_test"});
    TQuery q;
    q.SetDatabaseName("ODBC_TEST");
    q.SQL().SetText("select * from missing_table");
    try {
        q.Open();
        QFAIL("opened");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains("no such table: missing_table"), qPrintable(e.Message()));
    }
    // The connection stays usable after a statement error.
    q.SQL().SetText("select count(*) n from t");
    q.Open();
    QCOMPARE(q.FieldByName("N").AsInteger(), 0);
}

// A block the bridge runs as several statements keeps nothing of a failed run, as on Oracle.
void TstOdbcDriver::blockIsAtomic()
{
    open({"DSN=keldo_test", "DIALECT=SQLITE"});
    TQuery q;
    q.SetDatabaseName("ODBC_TEST");
    q.SQL().SetText("BEGIN DELETE KELDO_FIN.TITULO WHERE codigo = 1; "
                    "DELETE KELDO_FIN.TITULO WHERE 1/0 = codigo; END;");
    try {
        q.ExecSQL();
        QFAIL("the block ran");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains("ORA-01476"), qPrintable(e.Message()));
    }
    TQuery count;
    count.SetDatabaseName("ODBC_TEST");
    count.SQL().SetText("select count(*) n from KELDO_FIN.TITULO");
    count.Open();
    QCOMPARE(count.FieldByName("N").AsInteger(), 2);
    count.Close();
    q.SQL().SetText("BEGIN DELETE KELDO_FIN.TITULO WHERE codigo = 1; "
                    "DELETE KELDO_FIN.TITULO WHERE codigo = 3; END;");
    q.ExecSQL();
    count.Open();
    QCOMPARE(count.FieldByName("N").AsInteger(), 1);
}

// A server whose session writes numbers with a decimal comma (Oracle under a Brazilian
// NLS_LANG) still gives the exact number; text that is no number in a numeric column is an error,
// never a cut-off number.
void TstOdbcDriver::numberTextWithTheSessionsDecimalSign()
{
    open({"DSN=keldo_test"});
    TQuery q;
    q.SetDatabaseName("ODBC_TEST");
    q.SQL().SetText("insert into t (id, amount) values (1, '1234,56')");
    q.ExecSQL();
    q.SQL().SetText("select amount from t");
    q.Open();
    QCOMPARE(q.FieldByName("AMOUNT").AsFloat(), 1234.56);
    q.Close();
    q.SQL().SetText("update t set amount = '12,5x'");
    q.ExecSQL();
    q.SQL().SetText("select amount from t");
    try {
        q.Open();
        QFAIL("opened");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains("not a number in a numeric column: 12,5x"),
                 qPrintable(e.Message()));
    }
}

namespace {

struct Cell
{
    TFieldType type;
    Variant value;
};

// Every field of every row of `sql`, read with `rowsPerFetch` (empty: the driver's default).
std::vector<std::vector<Cell>> readAll(const char* sql, const QByteArray& rowsPerFetch)
{
    if (rowsPerFetch.isEmpty())
        qunsetenv("KELDO_ODBC_ROWS_PER_FETCH");
    else
        qputenv("KELDO_ODBC_ROWS_PER_FETCH", rowsPerFetch);
    TQuery q;
    q.SetDatabaseName("ODBC_TEST");
    q.SQL().SetText(sql);
    q.Open();
    std::vector<std::vector<Cell>> rows;
    for (q.First(); !q.Eof(); q.Next()) {
        rows.emplace_back();
        for (int i = 0; i < q.FieldCount(); ++i)
            rows.back().push_back({q.Fields(i).DataType(), q.Fields(i).Value()});
    }
    return rows;
}

} // namespace

void TstOdbcDriver::blockReadingReadsAsCellByCell_data()
{
    QTest::addColumn<QByteArray>("rowsPerFetch");
    QTest::addColumn<bool>("sqliteDialect");
    QTest::newRow("default") << QByteArray() << false;
    QTest::newRow("default, SQLite dialect") << QByteArray() << true;
    QTest::newRow("7 rows a fetch") << QByteArray("7") << false;
    QTest::newRow("more rows a fetch than the result, SQLite dialect")
        << QByteArray("5000") << true;
}

// Bound columns, blocks of rows and the reads through SQLGetData that long or cut-off values
// take give every value exactly as reading each cell through SQLGetData does: 600 rows (more
// than a block, the last one partial) with NULLs and empty texts at the blocks' edges, texts
// longer than their declared size, long texts and blobs, numbers and dates of each form.
void TstOdbcDriver::blockReadingReadsAsCellByCell()
{
    QFETCH(QByteArray, rowsPerFetch);
    QFETCH(bool, sqliteDialect);
    open({"DSN=keldo_test"});
    TQuery fill;
    fill.SetDatabaseName("ODBC_TEST");
    fill.SQL().SetText(
        "create table w(k integer, n integer, amount number, name varchar2(5), memo text, "
        "d date, logo blob, raw longvarbinary)");
    fill.ExecSQL();
    fill.SQL().SetText(
        "insert into w with recursive s(i) as (select 1 union all select i + 1 from s "
        "where i < 600) select i, "
        "case when i = 300 then 9007199254740993 when i % 50 = 0 then null else -i * 1000003 end, "
        "case i % 6 when 0 then null when 1 then i * 0.1 when 2 then -i when 3 then 1e300 "
        "when 4 then 0.1 + 0.2 else i / 7.0 end, "
        "case when i in (255, 257, 511, 513) then null when i in (256, 512, 600) then '' "
        "when i in (258, 599) then printf('%.*c', 3000, 'x') when i % 9 = 2 then 'ção' "
        "else 'n' || i end, "
        "case when i % 100 = 1 then replace(printf('%.*c', 20000, 'x'), 'x', 'ç') "
        "when i % 7 = 0 then null when i % 7 = 1 then '' else 'memo ' || i end, "
        "case i % 4 when 0 then null when 1 then '2024-03-05 00:00:00' "
        "when 2 then '2024-03-05 10:20:30' else '2024-12-31 23:59:59' end, "
        "case when i % 5 = 0 then null when i = 257 then zeroblob(5000) "
        "else cast('B' || char(0, 255) || i as blob) end, "
        "case when i % 3 = 0 then null else cast(printf('%.*c', i * 20, 'r') as blob) end "
        "from s");
    fill.ExecSQL();
    if (sqliteDialect)
        open({"DSN=keldo_test", "DIALECT=SQLITE"});
    const char* sql = "select k, n, amount, name, memo, d, logo, raw from w order by k";
    const std::vector<std::vector<Cell>> expected = readAll(sql, "1");
    const std::vector<std::vector<Cell>> rows = readAll(sql, rowsPerFetch);
    QCOMPARE(rows.size(), std::size_t(600));
    QCOMPARE(expected.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const QByteArray where = QByteArray::number(qulonglong(r + 1)) + ", field " +
                                     QByteArray::number(qulonglong(c + 1));
            QVERIFY2(rows[r][c].type == expected[r][c].type, where.constData());
            QVERIFY2(rows[r][c].value == expected[r][c].value, where.constData());
        }
    // The values themselves, where both ways could go wrong alike.
    const auto at = [&rows](int row, int column) { return rows[row - 1][column].value; };
    QCOMPARE(at(300, 1).toInteger(), 9007199254740993LL);
    // SQLite's own double through the dialect; the SQLite ODBC driver's 15 digits without it.
    QCOMPARE(at(7, 2).toDouble(), sqliteDialect ? 7 * 0.1 : 0.7);
    QCOMPARE(at(10, 2).toDouble(), sqliteDialect ? 0.1 + 0.2 : 0.3);
    QCOMPARE(at(9, 2).toDouble(), 1e300);
    QCOMPARE(at(8, 2).toDouble(), -8.0);
    for (int row : {255, 257, 511, 513})
        QVERIFY(at(row, 3).isNull());
    for (int row : {256, 512, 600})
        QVERIFY(!at(row, 3).isNull() && at(row, 3).toString().isEmpty());
    QCOMPARE(at(258, 3).toString(), QString(3000, u'x'));
    QCOMPARE(at(599, 3).toString(), QString(3000, u'x'));
    QCOMPARE(at(11, 3).toString(), QString("ção"));
    QCOMPARE(at(201, 4).toString(), QString(20000, QChar(u'ç')));
    QCOMPARE(fmt::DateTimeToIso(at(6, 5).toDateTime()), QString("2024-03-05 10:20:30"));
    QCOMPARE(rows[4][5].type, ftDateTime);
    QCOMPARE(at(257, 6).toBytes(), QByteArray(5000, '\0'));
    QCOMPARE(at(256, 6).toBytes(), QByteArray("B\0\xc3\xbf"
                                              "256",
                                              7));
    QCOMPARE(at(599, 7).toBytes(), QByteArray(599 * 20, 'r'));
    QVERIFY(at(600, 7).isNull());
}

QTEST_GUILESS_MAIN(TstOdbcDriver)

// Another program commits between two statements of a snapshot: both read the state from before
// (one transaction, begun by the first), the statement after its end reads the commit, and
// autocommit is back: a write made then is seen by the other program at once. (On Oracle the
// snapshot's transaction is read-only, SET TRANSACTION READ ONLY, which needs the server.)
void TstOdbcDriver::snapshotIsOneTransaction()
{
    sqlite3* writer = nullptr;
    QCOMPARE(sqlite3_open(m_file->path().toUtf8().constData(), &writer), SQLITE_OK);
    const auto commit = [writer](const char* sql) {
        return sqlite3_exec(writer, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // Readers and a writer side by side need the write-ahead log.
    QVERIFY(commit("pragma journal_mode = wal"));
    sqlite3_busy_timeout(writer, 5000);
    open({"DSN=keldo_test", "DIALECT=SQLITE"});
    const auto count = [] {
        TQuery q;
        q.SetDatabaseName("ODBC_TEST");
        q.SQL().SetText("select count(*) n from KELDO_FIN.TITULO");
        q.Open();
        return q.FieldByName("N").AsInteger();
    };
    {
        const ReadSnapshot snapshot(QStringLiteral("ODBC_TEST"));
        QCOMPARE(count(), 2);
        QVERIFY(commit("insert into \"KELDO_FIN.TITULO\" values (3, 1, NULL)"));
        QCOMPARE(count(), 2);
    }
    QCOMPARE(count(), 3);
    TQuery insert;
    insert.SetDatabaseName("ODBC_TEST");
    insert.SQL().SetText("insert into KELDO_FIN.TITULO (codigo, valor) values (4, 2)");
    insert.ExecSQL();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(writer, "select count(*) from \"KELDO_FIN.TITULO\"", -1, &stmt, nullptr);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    const int seen = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(writer);
    QCOMPARE(seen, 4);
}

#include "tst_odbcdriver.moc"
