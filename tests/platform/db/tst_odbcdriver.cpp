// The ODBC driver through unixODBC on the SQLite ODBC driver: parameters of every type and NULL
// bound as ODBC parameters (a value that looks like SQL stays a value), typed fields, statements
// sent unchanged or through the dialect bridge (DIALECT=SQLITE), the driver's diagnostic text in
// errors, a data source that does not exist, and secrets kept out of every message.

#include "odbcdatasource.h"
#include "testdatabase.h"

#include "errors.h"
#include "tdatabase.h"
#include "tfield.h"
#include "tparam.h"
#include "tquery.h"
#include "tdatetime.h"

#include <QtTest>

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

QTEST_GUILESS_MAIN(TstOdbcDriver)
#include "tst_odbcdriver.moc"
