// A query opened on a companion connection while its own connection runs something else: the
// same rows and events as Open, the fall-back to Open where no companion can see the same data,
// and errors at the right moment. In a snapshot, the connection and its companion read one state
// while another program commits.
#include "testdatabase.h"

#include "db/backgroundopen.h"
#include "db/errors.h"
#include "db/sqliteaccess.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "db/readsnapshot.h"

#include <QTest>

#include <sqlite3.h>

using namespace keldo::db;

namespace {

// Which connections the companion initializer saw, for the test that reads it.
sqlite3* g_original = nullptr;
sqlite3* g_companion = nullptr;

QStringList names(TQuery& q)
{
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << q.FieldByName("NAME").AsString();
    return out;
}

} // namespace

class TestBackgroundOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensBesideItsConnection();
    void staysOnItsConnectionWhenOthersCouldNotSeeTheSameData();
    void errorsComeAtTheirMoment();
    void droppedUnfinishedLeavesTheQueryClosed();
    void unidirectionalReadsOnOnItsCompanion();
    void snapshotReadsOneState_data();
    void snapshotReadsOneState();
    void writeEndsTheSnapshot();

private:
    std::unique_ptr<TQuery> query(const QString& sql);
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_db;
};

void TestBackgroundOpen::initTestCase()
{
    sqlite::addCompanionInitializer("test.companion", [](sqlite3* original, sqlite3* companion) {
        g_original = original;
        g_companion = companion;
    });
}

void TestBackgroundOpen::init()
{
    m_file = std::make_unique<TestDatabase>("create table t(id integer, name varchar2(20));"
                                            "insert into t values (1, 'Ana');"
                                            "insert into t values (2, 'Bia');"
                                            "insert into t values (3, 'Caio');");
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName("Data_Base");
    m_db->SetDriverName("SQLITE");
    m_db->SetParams(m_file->params());
    g_original = g_companion = nullptr;
}

void TestBackgroundOpen::cleanup()
{
    m_db.reset();
    m_file.reset();
}

// Another program writing to the file: each statement is committed at once.
class Writer
{
public:
    explicit Writer(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Writer() { sqlite3_close(m_db); }
    void commit(const char* sql)
    {
        QCOMPARE(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

private:
    sqlite3* m_db = nullptr;
};

std::unique_ptr<TQuery> TestBackgroundOpen::query(const QString& sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
}

void TestBackgroundOpen::opensBesideItsConnection()
{
    auto q = query("select name from t where id >= :first order by id");
    QStringList events;
    q->BeforeOpen = [&](TQuery& self) {
        events << "before";
        self.ParamByName("first").AsInteger(2); // the handler's values are the ones that run
    };
    q->AfterOpen = [&](TQuery&) { events << "after"; };
    q->AddDataLink([&](TDataEvent e) {
        if (e == TDataEvent::Opened)
            events << "opened";
    });
    BackgroundOpen pending(*q);
    QCOMPARE(events, QStringList{"before"});
    QVERIFY(pending.runsElsewhere());
    QVERIFY(g_companion && g_companion != g_original);
    QCOMPARE(g_original, sqlite::nativeHandle(m_db->Handle()));

    // The query's own connection is free meanwhile.
    auto other = query("select count(*) N from t");
    other->Open();
    QCOMPARE(other->FieldByName("N").AsInteger(), 3);

    pending.finish();
    QCOMPARE(events, (QStringList{"before", "opened", "after"}));
    QVERIFY(q->Active());
    QCOMPARE(names(*q), (QStringList{"Bia", "Caio"}));
    pending.finish(); // once only
    QCOMPARE(events.size(), 3);
    // Closed with its database like any open query.
    m_db->Close();
    QVERIFY(!q->Active());
}

void TestBackgroundOpen::staysOnItsConnectionWhenOthersCouldNotSeeTheSameData()
{
    // An open transaction: its rows are visible only on this connection.
    auto begin = query("select 1 from dual");
    begin->Open();
    sqlite3* handle = sqlite::nativeHandle(m_db->Handle());
    QCOMPARE(
        sqlite3_exec(handle, "begin; insert into t values (4, 'Davi')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    auto q = query("select name from t order by id");
    {
        BackgroundOpen pending(*q);
        QVERIFY(!pending.runsElsewhere());
        QVERIFY(!q->Active());
        pending.finish();
    }
    QCOMPARE(names(*q), (QStringList{"Ana", "Bia", "Caio", "Davi"}));
    sqlite3_exec(handle, "rollback", nullptr, nullptr, nullptr);

    // A database in memory cannot be opened a second time.
    TDatabase memory;
    memory.SetDatabaseName("Memoria");
    memory.SetDriverName("SQLITE");
    memory.SetParams({"PATH=:memory:"});
    TQuery inMemory;
    inMemory.SetDatabaseName("Memoria");
    inMemory.SQL().SetText("select 'x' NAME from dual");
    BackgroundOpen pending(inMemory);
    QVERIFY(!pending.runsElsewhere());
    pending.finish();
    QCOMPARE(names(inMemory), QStringList{"x"});
}

void TestBackgroundOpen::errorsComeAtTheirMoment()
{
    // A missing value is known before anything runs.
    auto unbound = query("select name from t where id = :id");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, BackgroundOpen{*unbound});
    QVERIFY(!unbound->Active());

    // The statement's own error comes from finish, with the driver's message.
    auto broken = query("select name from no_such_table");
    BackgroundOpen pending(*broken);
    QVERIFY(pending.runsElsewhere());
    try {
        pending.finish();
        QFAIL("finish did not throw");
    } catch (const EDatabaseError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("no such table: NO_SUCH_TABLE"), e.what());
    }
    QVERIFY(!broken->Active());
}

void TestBackgroundOpen::droppedUnfinishedLeavesTheQueryClosed()
{
    auto q = query("select name from t");
    {
        BackgroundOpen pending(*q);
        QVERIFY(pending.runsElsewhere());
    }
    QVERIFY(!q->Active());
    q->Open(); // and usable as before
    QCOMPARE(names(*q).size(), 3);
}

void TestBackgroundOpen::unidirectionalReadsOnOnItsCompanion()
{
    m_db->Open();
    sqlite3* handle = sqlite::nativeHandle(m_db->Handle());
    QCOMPARE(sqlite3_exec(handle,
                          "with recursive k(n) as (select 4 union all select n + 1 from k "
                          "where n < 1500) insert into t select n, 'nome ' || n from k",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    auto q = query("select id, name from t order by id");
    q->SetUniDirectional(true);
    BackgroundOpen pending(*q);
    QVERIFY(pending.runsElsewhere());
    pending.finish();
    QVERIFY(q->Active());
    // The blocks after the first come from the companion, which stays open with the query,
    // while the query's own connection runs other statements.
    auto other = query("select count(*) N from t");
    int rows = 0;
    for (; !q->Eof(); q->Next()) {
        QCOMPARE(q->FieldByName("ID").AsInteger(), ++rows);
        if (rows % 500 == 0) {
            other->Close();
            other->Open();
            QCOMPARE(other->FieldByName("N").AsInteger(), 1500);
        }
    }
    QCOMPARE(rows, 1500);
    // Closed part-way, while the companion still reads ahead: it stops and goes.
    auto partial = query("select id, name from t order by id");
    partial->SetUniDirectional(true);
    BackgroundOpen again(*partial);
    again.finish();
    for (int n = 0; n < 600; ++n)
        partial->Next();
    QCOMPARE(partial->FieldByName("ID").AsInteger(), 601);
    partial->Close();
    QVERIFY(!partial->Active());
    m_db->Close();
    QVERIFY(!q->Active());
}

void TestBackgroundOpen::snapshotReadsOneState_data()
{
    QTest::addColumn<bool>("forwardOnly");
    QTest::newRow("held whole") << false;
    QTest::newRow("forward only") << true;
}

// Commits after the snapshot began, before and while its statements run: the connection, its
// companion and, once the companion is taken, the connection again for a query that would have
// had one, all read the state from before; the end of the snapshot shows the commits.
void TestBackgroundOpen::snapshotReadsOneState()
{
    QFETCH(bool, forwardOnly);
    m_db->Open();
    Writer writer(m_file->path());
    const QStringList before{"Ana", "Bia", "Caio"};
    const auto open = [&](TQuery& q) {
        q.SetUniDirectional(forwardOnly);
        return &q;
    };
    {
        const ReadSnapshot snapshot(QStringLiteral("Data_Base"));
        writer.commit("insert into t values (4, 'Duda')");
        auto own = query("select name from t order by id");
        open(*own)->Open();
        auto beside = query("select name from t order by id");
        {
            BackgroundOpen pending(*open(*beside));
            QVERIFY(pending.runsElsewhere());
            writer.commit("update t set name = 'Bea' where id = 2");
            pending.finish();
        }
        QCOMPARE(names(*own), before);
        QCOMPARE(names(*beside), before);
        auto again = query("select name from t order by id");
        {
            BackgroundOpen pending(*open(*again));
            QVERIFY(!pending.runsElsewhere());
            pending.finish();
        }
        QCOMPARE(names(*again), before);
    }
    auto after = query("select name from t order by id");
    after->Open();
    QCOMPARE(names(*after), (QStringList{"Ana", "Bea", "Caio", "Duda"}));
}

// A statement that may write on the connection ends the snapshot first: the write is committed
// at once (the other program sees it) and the statements after it read what is committed.
void TestBackgroundOpen::writeEndsTheSnapshot()
{
    m_db->Open();
    Writer writer(m_file->path());
    const ReadSnapshot snapshot(QStringLiteral("Data_Base"));
    writer.commit("insert into t values (4, 'Duda')");
    auto write = query("update t set name = 'Bea' where id = 2");
    write->ExecSQL();
    writer.commit("update t set name = 'Caique' where id = 3");
    auto read = query("select name from t order by id");
    read->Open();
    QCOMPARE(names(*read), (QStringList{"Ana", "Bea", "Caique", "Duda"}));
}

QTEST_GUILESS_MAIN(TestBackgroundOpen)
#include "tst_backgroundopen.moc"
