// Several connections on one database file, as several programs have it: the file is put in
// write-ahead-log mode (and left as it is, with a warning, when another program holds it), a
// reader never waits for a writer, a second writer waits the busy timeout and fails with
// ORA-00054, and a statement watch answers while a statement waits or runs and stops it
// (ORA-01013, nothing of it left done; a statement asked for meanwhile is refused with
// ORA-03127); a block that writes after another writer changed what it read fails with
// ORA-08177. The other program is a plain SQLite connection.

#include "testdatabase.h"

#include "db/backgroundopen.h"
#include "db/errors.h"
#include "db/sqliteaccess.h"
#include "db/statementwatch.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

#include <functional>

using namespace keldo::db;

namespace {

// A thousand rows: three of them joined give a statement that runs for minutes unless stopped.
const char* const kRows = "create table t(id integer primary key, name varchar2(20));"
                          "insert into t values (1, 'Ana');"
                          "create table n(x integer);"
                          "with recursive c(x) as (select 1 union all select x + 1 from c "
                          "where x < 1000) insert into n select x from c;";
const QString kEndless = QStringLiteral("select count(*) from n a, n b, n c");

// Another program's connection to the file.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    ~OtherProgram() { sqlite3_close(m_db); }
    bool exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == 0; }
    QString value(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        QString text;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return text;
    }

private:
    sqlite3* m_db = nullptr;
};

class Watch : public StatementWatch
{
public:
    explicit Watch(std::function<bool()> answer) : m_answer(std::move(answer)) {}
    bool keepGoing() override
    {
        ++calls;
        return m_answer();
    }
    int calls = 0;

private:
    std::function<bool()> m_answer;
};

// The error a statement fails with; a statement that succeeds fails the test.
EDatabaseError failure(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const EDatabaseError& e) {
        return e;
    }
    return EDatabaseError(QStringLiteral("the statement succeeded"));
}

} // namespace

class TestLocks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileIsPutInWriteAheadLogMode();
    void fileAnotherProgramHoldsStaysAsItIs();
    void fileIsCheckedBeforeAnythingWrites_data();
    void fileIsCheckedBeforeAnythingWrites();
    void readerDoesNotWaitForAWriter();
    void secondWriterWaitsThenFails_data();
    void secondWriterWaitsThenFails();
    void blockWritingOverAChangedSnapshot();
    void watchAnswersDuringAWaitAndStopsIt();
    void watchStopsARunningStatement();
    void stoppedBlockLeavesNothingDone();
    void statementAskedByTheWatchIsRefused();
    void stoppedCompanionStopsAtOnce();
    void busyTimeoutMustBeMilliseconds_data();
    void busyTimeoutMustBeMilliseconds();
    void mmapSizeMustBeMegabytes_data();
    void mmapSizeMustBeMegabytes();

private:
    void connect(int busyTimeoutMs);
    QString value(const QString& sql);
    void exec(const QString& sql);

    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_db;
};

void TestLocks::init()
{
    m_file = std::make_unique<TestDatabase>(kRows);
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName("Data_Base");
    m_db->SetDriverName("SQLITE");
}

void TestLocks::cleanup()
{
    m_db.reset();
    m_file.reset();
}

void TestLocks::connect(int busyTimeoutMs)
{
    m_db->SetParams(m_file->params() << QStringLiteral("BUSY TIMEOUT=%1").arg(busyTimeoutMs));
    m_db->Open();
}

QString TestLocks::value(const QString& sql)
{
    TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.Open();
    return q.Fields(0).AsString();
}

void TestLocks::exec(const QString& sql)
{
    TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.ExecSQL();
}

void TestLocks::fileIsPutInWriteAheadLogMode()
{
    QCOMPARE(OtherProgram(m_file->path()).value("pragma journal_mode"), QStringLiteral("delete"));
    connect(1000);
    QCOMPARE(OtherProgram(m_file->path()).value("pragma journal_mode"), QStringLiteral("wal"));
    m_db->Close();
    // Written in the file: it stays so with every connection closed.
    QCOMPARE(OtherProgram(m_file->path()).value("pragma journal_mode"), QStringLiteral("wal"));
}

void TestLocks::fileAnotherProgramHoldsStaysAsItIs()
{
    OtherProgram other(m_file->path());
    QVERIFY(other.exec("begin; select count(*) from t;"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("could not be put in write-ahead-log mode \\(another "
                                            "program has it open\\): while another program "
                                            "writes to it, reading it waits"));
    connect(200);
    QCOMPARE(value("select name from t"), QStringLiteral("Ana"));
    QVERIFY(other.exec("commit"));
    QCOMPARE(other.value("pragma journal_mode"), QStringLiteral("delete"));
    // As it is, a reader waits for the writer, and says so as Oracle would after the wait.
    QVERIFY(other.exec("begin exclusive"));
    const EDatabaseError e = failure([this] { value("select name from t"); });
    QCOMPARE(e.NativeError(), 54);
    QVERIFY(other.exec("commit"));
}

// The tables a program needs of the file are checked before anything is written to it: a file
// without one is refused and left as it was, in its journal mode; a tool for any file may keep
// the file's mode.
void TestLocks::fileIsCheckedBeforeAnythingWrites_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("refusal"); // empty: the connection opens
    QTest::addColumn<QString>("modeAfter");
    QTest::newRow("a table missing")
        << QStringList{"REQUIRE TABLES=t, n,x"}
        << "it is not a database of this program (table x is missing); the file is left as it was"
        << "delete";
    QTest::newRow("the tables there, in any case") << QStringList{"REQUIRE TABLES=T,N"} << ""
                                                   << "wal";
    QTest::newRow("the journal mode kept") << QStringList{"WRITE AHEAD LOG=false"} << ""
                                           << "delete";
}

void TestLocks::fileIsCheckedBeforeAnythingWrites()
{
    QFETCH(QStringList, params);
    QFETCH(QString, refusal);
    QFETCH(QString, modeAfter);
    QFile file(m_file->path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    m_db->SetParams(m_file->params() + params);
    if (refusal.isEmpty()) {
        m_db->Open();
        QCOMPARE(value("select name from t"), QStringLiteral("Ana"));
        m_db->Close();
    } else {
        const EDatabaseError e = failure([this] { m_db->Open(); });
        QCOMPARE(e.Message(), "cannot open the database " + m_file->path() + ": " + refusal);
        QVERIFY(!m_db->Connected());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
    }
    QCOMPARE(OtherProgram(m_file->path()).value("pragma journal_mode"), modeAfter);
}

void TestLocks::readerDoesNotWaitForAWriter()
{
    connect(10000);
    OtherProgram other(m_file->path());
    QVERIFY(other.exec("begin immediate; insert into t values (2, 'Bia'); "
                       "update t set name = 'Ada' where id = 1;"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(value("select count(*) || ' ' || max(name) from t"), QStringLiteral("1 Ana"));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(other.exec("commit"));
    QCOMPARE(value("select count(*) || ' ' || max(name) from t"), QStringLiteral("2 Bia"));
}

void TestLocks::secondWriterWaitsThenFails_data()
{
    QTest::addColumn<int>("timeout");
    QTest::newRow("no wait") << 0;
    QTest::newRow("waits 400 ms") << 400;
}

void TestLocks::secondWriterWaitsThenFails()
{
    QFETCH(int, timeout);
    connect(timeout);
    OtherProgram other(m_file->path());
    QVERIFY(other.exec("begin immediate; insert into t values (2, 'Bia');"));
    QElapsedTimer clock;
    clock.start();
    const EDatabaseError e = failure([this] { exec("insert into t values (3, 'Caio')"); });
    const qint64 waited = clock.elapsed();
    QCOMPARE(e.NativeError(), 54);
    const QStringList lines = e.Message().split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT "
                                            "specified or timeout expired"));
    QCOMPARE(lines.value(1), QStringLiteral("database is locked"));
    QVERIFY2(waited >= timeout && waited < timeout + 2000, qPrintable(QString::number(waited)));
    // The writer's turn is over: the write goes through, once.
    QVERIFY(other.exec("commit"));
    exec("insert into t values (3, 'Caio')");
    QCOMPARE(value("select count(*) from t"), QStringLiteral("3"));
}

void TestLocks::blockWritingOverAChangedSnapshot()
{
    // A procedure that reads: the block's transaction reads the file as it is then.
    sqlite::addConnectionInitializer("test.locks.reads", [](sqlite3* db) {
        sqlite3_create_function(
            db, "TST.LE", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) {
                sqlite3_exec(sqlite3_context_db_handle(ctx), "select count(*) from n a, n b",
                             nullptr, nullptr, nullptr);
                sqlite3_result_null(ctx);
            },
            nullptr, nullptr);
    });
    connect(5000);
    OtherProgram other(m_file->path());
    // While the procedure reads, the other program writes and commits.
    bool written = false;
    Watch watch([&] {
        if (!std::exchange(written, true))
            written = other.exec("insert into t values (2, 'Bia')");
        return true;
    });
    QElapsedTimer clock;
    clock.start();
    const EDatabaseError e =
        failure([this] { exec("BEGIN TST.LE; insert into t values (3, 'Caio'); END;"); });
    QVERIFY(written);
    QCOMPARE(e.NativeError(), 8177);
    QVERIFY(e.Message().startsWith(
        "ORA-08177: can't serialize access for this transaction\ndatabase is locked"));
    // No wait helps there: it fails at once.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(value("select count(*) || ' ' || max(name) from t"), QStringLiteral("2 Bia"));
}

void TestLocks::watchAnswersDuringAWaitAndStopsIt()
{
    connect(20000);
    OtherProgram other(m_file->path());
    QVERIFY(other.exec("begin immediate"));
    QElapsedTimer clock;
    clock.start();
    Watch watch([&] { return clock.elapsed() < 300; });
    const EDatabaseError e = failure([this] { exec("insert into t values (2, 'Bia')"); });
    QCOMPARE(e.NativeError(), 1013);
    QVERIFY(e.Message().startsWith("ORA-01013: user requested cancel of current operation\n"));
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(watch.calls > 3);
    QVERIFY(other.exec("commit"));
    QCOMPARE(value("select count(*) from t"), QStringLiteral("1"));
}

void TestLocks::watchStopsARunningStatement()
{
    connect(1000);
    {
        Watch watch([] { return false; });
        const EDatabaseError e = failure([this] { value(kEndless); });
        QCOMPARE(e.NativeError(), 1013);
        QCOMPARE(watch.calls, 1);
    }
    // The next statement starts afresh.
    QCOMPARE(value("select count(*) from n"), QStringLiteral("1000"));
}

void TestLocks::stoppedBlockLeavesNothingDone()
{
    connect(1000);
    int calls = 0;
    Watch watch([&] { return ++calls < 5; });
    const EDatabaseError e = failure([this] {
        exec("BEGIN insert into t values (2, 'Bia'); delete t where id = 1; "
             "insert into t select count(*), 'x' from n a, n b, n c; END;");
    });
    QCOMPARE(e.NativeError(), 1013);
    QCOMPARE(value("select count(*) || ' ' || max(name) from t"), QStringLiteral("1 Ana"));
}

void TestLocks::statementAskedByTheWatchIsRefused()
{
    connect(1000);
    int refused = 0;
    bool asked = false;
    Watch watch([&] {
        if (!std::exchange(asked, true)) {
            try {
                value("select name from t");
            } catch (const EDatabaseError& e) {
                refused = e.NativeError();
            }
        }
        return true;
    });
    QCOMPARE(value("select count(*) from n a, n b"), QStringLiteral("1000000"));
    QCOMPARE(refused, 3127);
}

void TestLocks::stoppedCompanionStopsAtOnce()
{
    connect(1000);
    TQuery endless;
    endless.SetDatabaseName("Data_Base");
    endless.SQL().SetText(kEndless);
    QElapsedTimer clock;
    clock.start();
    {
        Watch watch([&] { return clock.elapsed() < 200; });
        BackgroundOpen opening(endless);
        QVERIFY(opening.runsElsewhere());
        const EDatabaseError e = failure([&] { opening.finish(); });
        QCOMPARE(e.NativeError(), 1013);
        QVERIFY(watch.calls > 3);
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!endless.Active());
    // Dropped unfinished, it stops the statement instead of waiting for its end.
    clock.restart();
    {
        BackgroundOpen dropped(endless);
        QVERIFY(dropped.runsElsewhere());
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!endless.Active());
}

void TestLocks::busyTimeoutMustBeMilliseconds_data()
{
    QTest::addColumn<QString>("timeout");
    QTest::newRow("text") << "soon";
    QTest::newRow("negative") << "-1";
}

void TestLocks::busyTimeoutMustBeMilliseconds()
{
    QFETCH(QString, timeout);
    m_db->SetParams(m_file->params() << "BUSY TIMEOUT=" + timeout);
    const EDatabaseError e = failure([this] { m_db->Open(); });
    QCOMPARE(e.Message(),
             "SQLITE driver: BUSY TIMEOUT takes milliseconds (0 or more), not '" + timeout + "'");
    QVERIFY(!m_db->Connected());
}

void TestLocks::mmapSizeMustBeMegabytes_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("text") << "lots";
    QTest::newRow("negative") << "-1";
    QTest::newRow("past the most") << "1073741825";
}

void TestLocks::mmapSizeMustBeMegabytes()
{
    QFETCH(QString, size);
    m_db->SetParams(m_file->params() << "MMAP SIZE=" + size);
    const EDatabaseError e = failure([this] { m_db->Open(); });
    QCOMPARE(e.Message(),
             "SQLITE driver: MMAP SIZE takes megabytes (0 to 1073741824), not '" + size + "'");
    QVERIFY(!m_db->Connected());
    // No mapping at all reads the file as well.
    m_db->SetParams(m_file->params() << "MMAP SIZE=0");
    m_db->Open();
    QVERIFY(m_db->Connected());
}

QTEST_GUILESS_MAIN(TestLocks)
#include "tst_locks.moc"
