// Sessions, handles and the three states of a TDatabase.
#include "testdatabase.h"

#include "db/errors.h"
#include "db/sqliteaccess.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QTest>

#include <sqlite3.h>

using namespace keldo::db;

// QTest runs each private slot as a test function and calls init before every one, so each test
// starts from a fresh TestDatabase.
class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void foreignHandleIsRefused();
    void afterConnectOnlyWhenSelfConnected();
    void queryConnectsClosedDatabase();
    void failingAfterConnectKeepsConnection();
    void closeReleasesBoundHandleButClosesOwnConnection();
    void closeClosesAttachedQueries();
    void paramsOnlyWhileClosed();
    void connectionInitializers();
    void driverErrors_data();
    void driverErrors();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestSession::init()
{
    // Table t holds one row with id 7; the tests below read that 7 back to prove a query ran on
    // this database.
    m_db = std::make_unique<TestDatabase>("create table t(id integer); insert into t values (7);");
}

void TestSession::foreignHandleIsRefused()
{
    // A second session, apart from the one a plain TDatabase uses, so its handle must be refused
    // by a database outside it.
    auto other = Session::create();
    const DatabaseHandle foreign = other->openConnection("SQLITE", m_db->params());
    TDatabase database;
    database.SetDatabaseName("Data_Base");
    try {
        database.SetHandle(foreign);
        QFAIL("a handle of another session was accepted");
    } catch (const EDatabaseError& e) {
        // The exact message is compared, so rewording the error breaks this test.
        QCOMPARE(e.Message(), QStringLiteral("Database handle owned by a different session"));
    }
    QVERIFY(!database.Connected());
    // The address of a local int is no session's handle at all, and SetHandle must throw rather
    // than bind it.
    int notAHandle = 0;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             database.SetHandle(reinterpret_cast<DatabaseHandle>(&notAHandle)));
    // The same handle is fine in its own session.
    TDatabase ownDatabase(*other);
    ownDatabase.SetHandle(foreign);
    QVERIFY(ownDatabase.BoundToHandle());
}

void TestSession::afterConnectOnlyWhenSelfConnected()
{
    int connects = 0;
    TDatabase database;
    database.SetDatabaseName("Data_Base");
    database.SetDriverName("SQLITE");
    database.SetParams(m_db->params());
    // Checks that the sender is this database and counts how often the hook fires.
    database.AfterConnect = [&](TDatabase& sender) {
        QCOMPARE(&sender, &database);
        ++connects;
    };
    // A handle opened directly in the default session, which a plain TDatabase accepts; binding to
    // it connects the database without firing AfterConnect.
    const DatabaseHandle host = Session::defaultSession().openConnection("SQLITE", m_db->params());
    database.SetHandle(host);
    QVERIFY(database.Connected());
    QCOMPARE(connects, 0);
    database.SetHandle(nullptr); // releases the host's connection, leaves it open
    QVERIFY(!database.Connected());
    // Open now makes the database's own connection from the driver name and params set above, and
    // only this fires AfterConnect.
    database.Open();
    QCOMPARE(connects, 1);
    QVERIFY(database.Connected() && !database.BoundToHandle());
    Session::defaultSession().closeConnection(host);
}

void TestSession::queryConnectsClosedDatabase()
{
    TDatabase database;
    database.SetDatabaseName("Data_Base");
    database.SetDriverName("SQLITE");
    database.SetParams(m_db->params());
    QStringList events;
    database.AfterConnect = [&](TDatabase&) { events << "connect"; };
    TQuery query;
    // The name differs from Data_Base only in case, and the query still finds the database above.
    query.SetDatabaseName("data_BASE");
    query.SQL().Add("select id from t");
    query.BeforeOpen = [&](TQuery&) { events << "before"; };
    query.AfterOpen = [&](TQuery& q) { events << "after " + q.FieldByName("ID").AsString(); };
    query.Open();
    // BeforeOpen fires while the database is still closed, the query then connects it, and
    // AfterOpen sees the row.
    QCOMPARE(events, QStringList({"before", "connect", "after 7"}));
    query.Close();
    QVERIFY2(database.Connected(), "a self-opened connection stays open after its last query");
}

void TestSession::failingAfterConnectKeepsConnection()
{
    TDatabase database;
    database.SetDatabaseName("Data_Base");
    database.SetDriverName("SQLITE");
    database.SetParams(m_db->params());
    // The hook runs a statement on a missing table through the database that just connected;
    // ExecSQL throws, and the test expects that error to come out of query.Open.
    database.AfterConnect = [](TDatabase& sender) {
        TQuery hook;
        hook.SetDatabaseName(sender.DatabaseName());
        hook.SQL().Add("update no_such_table set x = 1");
        hook.ExecSQL();
    };
    TQuery query;
    query.SetDatabaseName("Data_Base");
    query.SQL().Add("select id from t");
    try {
        query.Open();
        QFAIL("the hook's error did not reach the query");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains("no such table", Qt::CaseInsensitive), e.what());
    }
    QVERIFY(!query.Active());
    // The connection made before the hook failed is kept.
    QVERIFY(database.Connected());
    query.Open(); // connected now: the hook does not run again
    QCOMPARE(query.FieldByName("id").AsInteger(), 7);
}

void TestSession::closeReleasesBoundHandleButClosesOwnConnection()
{
    Session& session = Session::defaultSession();
    // Counts are taken relative to this, so the test does not depend on connections the default
    // session already holds.
    const std::size_t before = session.connectionCount();
    const DatabaseHandle host = session.openConnection("SQLITE", m_db->params());
    {
        TDatabase database;
        database.SetDatabaseName("Data_Base");
        database.SetHandle(host);
        // Close on a bound database only releases the handle; the count shows the host connection
        // still open.
        database.Close();
        QCOMPARE(session.connectionCount(), before + 1);
        database.SetHandle(host);
    } // destroying a bound database does not close the host's connection either
    // checkHandle throws for a closed handle, as the end of this test shows, so passing here
    // proves the connection survived.
    session.checkHandle(host);
    TDatabase own;
    own.SetDriverName("SQLITE");
    own.SetParams(m_db->params());
    own.Open();
    QCOMPARE(session.connectionCount(), before + 2);
    own.Close();
    QCOMPARE(session.connectionCount(), before + 1);
    session.closeConnection(host);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, session.checkHandle(host));
}

void TestSession::closeClosesAttachedQueries()
{
    TDatabase database;
    database.SetDatabaseName("Data_Base");
    database.SetDriverName("SQLITE");
    database.SetParams(m_db->params());
    TQuery a, b;
    for (TQuery* q : {&a, &b}) {
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText("select id from t");
        q->Open();
    }
    QCOMPARE(database.DataSetCount(), 2);
    database.Close();
    QVERIFY(!a.Active() && !b.Active());
    QCOMPARE(database.DataSetCount(), 0);
}

void TestSession::paramsOnlyWhileClosed()
{
    TDatabase database;
    database.SetDriverName("SQLITE");
    // operator<< appends DEFAULT COMPANY=3 to the test database's params; ParamValue finds the key
    // regardless of case and returns the text after '='.
    database.SetParams(m_db->params() << "DEFAULT COMPANY=3");
    QCOMPARE(database.ParamValue("default company"), QStringLiteral("3"));
    database.Open();
    // Params are refused while the database is open.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, database.SetParams({}));
    database.Close();
    database.SetParams({});
    QVERIFY(database.Params().isEmpty());
}

void TestSession::connectionInitializers()
{
    Session& session = Session::defaultSession();
    // Opened before the initializer is registered, to show registration reaches connections
    // already open.
    const DatabaseHandle early = session.openConnection("SQLITE", m_db->params());
    // Static because the captureless lambdas below cannot capture a local; reset so the counts
    // below start from zero.
    static int calls = 0;
    calls = 0;
    const auto init = [](sqlite3* db) {
        ++calls;
        // Registers TEST_ANSWER, a scalar SQL function of no arguments returning 42; the inner
        // lambda has no captures, so it converts to the function pointer sqlite3 expects.
        sqlite3_create_function(
            db, "TEST_ANSWER", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 42); }, nullptr,
            nullptr);
    };
    sqlite::addConnectionInitializer("tst_session", init);
    QCOMPARE(calls, 1); // applied at once to the connection already open
    sqlite::addConnectionInitializer("tst_session", init);
    QCOMPARE(calls, 1); // the same key twice keeps one
    // A connection opened after registration runs the initializer as it opens, taking calls from 1
    // to 2.
    const DatabaseHandle late = session.openConnection("SQLITE", m_db->params());
    QCOMPARE(calls, 2);
    // Both connections answer 42, whichever way they got the function; each is closed here so the
    // default session keeps no extra connection.
    for (DatabaseHandle h : {early, late}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(sqlite::nativeHandle(h), "select TEST_ANSWER()", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(stmt, 0), 42);
        sqlite3_finalize(stmt);
        session.closeConnection(h);
    }
}

void TestSession::driverErrors_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown driver") << "NOPE" << QStringList() << "Driver not found: NOPE";
    // SQLITE with no params fails for want of PATH.
    QTest::newRow("no path") << "SQLITE" << QStringList() << "parameter PATH is missing";
    // A path in a missing folder gets SQLite's own open error text.
    QTest::newRow("missing file") << "SQLITE" << QStringList({"PATH=/nonexistent/x.db"})
                                  << "unable to open database file";
}

void TestSession::driverErrors()
{
    QFETCH(QString, driver);
    QFETCH(QStringList, params);
    QFETCH(QString, message);
    try {
        Session::defaultSession().openConnection(driver, params);
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.Message().contains(message), e.what());
    }
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
