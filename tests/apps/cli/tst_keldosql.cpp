// keldo-sql as a process: CSV output, parameters and exit statuses.
#include "testdatabase.h"

#include <QProcess>
#include <QTest>

// Each row runs the built keldo-sql program as a separate process against a fresh fixture
// database, then checks the exit code, the whole of stdout and a part of stderr.
class TestKeldoSql : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // init builds a new fixture before every row, so the update made by the DML row never reaches
    // a later row.
    void cleanup() { m_file.reset(); }
    void run_data();
    void run();

private:
    std::unique_ptr<TestDatabase> m_file;
};

void TestKeldoSql::init()
{
    // The three rows exercise CSV quoting and NULLs: a name with a comma, a NULL name and date, a
    // name holding a double quote, and a number too large to print in plain notation by accident.
    m_file = std::make_unique<TestDatabase>(
        "create table t(id integer, name varchar2(20), v number, d date);"
        "insert into t values (1, 'a,b', 1.5, '2024-03-05 10:00:00');"
        "insert into t values (2, null, 0.1, null);"
        "insert into t values (3, 'x\"y', 100000000000, '2024-01-01 00:00:00');");
}

void TestKeldoSql::run_data()
{
    QTest::addColumn<QStringList>("args"); // "DB" stands for the fixture's file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // a part of stderr

    // Traced: 'a,b' is quoted as "a,b", NULL name and date become empty fields, x"y becomes "x""y"
    // with the quote doubled, and 100000000000 prints in full with no exponent.
    QTest::newRow("rows as CSV") << QStringList({"--db", "DB", "select * from t order by id"}) << 0
                                 << "id,name,v,d\n1,\"a,b\",1.5,2024-03-05 10:00:00\n2,,0.1,\n"
                                    "3,\"x\"\"y\",100000000000,2024-01-01 00:00:00\n"
                                 << "";
    // Only id 1 passes: id 2 fails v > 1, and id 3's date of 1 January 2024 is not after the given
    // date. The name is given as D while the statement says :d, and the row must still succeed.
    QTest::newRow("number and date parameters")
        << QStringList({"--db", "DB", "--param", "v=1", "--param", "D=d:01/02/2024",
                        "select id from t where v > :v and d > :d"})
        << 0 << "id\n1\n"
        << "";
    // The value holds a comma and is still bound as one text, so it matches row 1's 'a,b' exactly.
    QTest::newRow("text parameter")
        << QStringList({"--db", "DB", "--param", "n=a,b", "select id from t where name = :n"}) << 0
        << "id\n1\n"
        << "";
    // Ids 2 and 3 match id > 1, so the count printed under the ROWS_AFFECTED header is 2.
    QTest::newRow("DML prints rows affected")
        << QStringList({"--db", "DB", "update t set v = 2 where id > 1"}) << 0
        << "ROWS_AFFECTED\n2\n"
        << "";
    // Exit status 1 marks database failures; 2 marks usage errors in the rows below.
    QTest::newRow("database error")
        << QStringList({"--db", "DB", "select * from missing"}) << 1 << ""
        << "no such table";
    QTest::newRow("missing database file")
        << QStringList({"--db", "/nonexistent/x.db", "select 1 from dual"}) << 1 << ""
        << "unable to open";
    // Needs no --db; its exact stdout is not compared, see run.
    QTest::newRow("translate") << QStringList({"--translate", "select id from t where id = :a"})
                               << 0 << ""
                               << "";
    QTest::newRow("no statement") << QStringList({"--db", "DB"}) << 2 << ""
                                  << "usage";
    QTest::newRow("unknown option")
        << QStringList({"--db", "DB", "--bogus", "select 1 from dual"}) << 2 << ""
        << "unknown option";
    QTest::newRow("no --db") << QStringList({"select 1 from dual"}) << 2 << ""
                             << "--db";
    QTest::newRow("parameter not in the statement")
        << QStringList({"--db", "DB", "--param", "x=1", "select id from t"}) << 2 << ""
        << "no parameter x";
    QTest::newRow("parameter without value")
        << QStringList({"--db", "DB", "select id from t where id = :a"}) << 2 << ""
        << "no value for parameter a";
    QTest::newRow("invalid date") << QStringList({"--db", "DB", "--param", "a=d:31/02/2024",
                                                  "select id from t where d = :a"})
                                  << 2 << ""
                                  << "not a date";
}

void TestKeldoSql::run()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Only an argument that is exactly DB is replaced, so --db and SQL text that merely contains
    // the letters stay as they are.
    args.replaceInStrings(QRegularExpression("^DB$"), m_file->path());
    QProcess process;
    process.start(QStringLiteral(KELDO_BINARY_DIR "/bin/keldo-sql"), args);
    // A process that hangs fails the row after 30 seconds instead of blocking the suite.
    QVERIFY(process.waitForFinished(30000));
    const QString stdoutText = QString::fromUtf8(process.readAllStandardOutput());
    const QString stderrText = QString::fromUtf8(process.readAllStandardError());
    // A crash fails here first, since its exit code would mean nothing.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == status, qPrintable(stderrText));
    // For the translate row stdout only has to contain ?1; its out column is empty and unused.
    if (QTest::currentDataTag() == QLatin1String("translate"))
        QVERIFY2(stdoutText.contains("?1"), qPrintable(stdoutText));
    else
        QCOMPARE(stdoutText, out);
    // An empty err column matches any stderr, since every text contains the empty string.
    QVERIFY2(stderrText.contains(err, Qt::CaseInsensitive), qPrintable(stderrText));
}

QTEST_GUILESS_MAIN(TestKeldoSql)
#include "tst_keldosql.moc"
