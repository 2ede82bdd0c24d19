// The desktop host as a process: it opens the database, writes its session rows, loads the
// module and hands it the connection; its own failures are clear messages, not crashes.

#include "moduletestdb.h"
#include "odbcdatasource.h"

#include <QProcess>

#include <sqlite3.h>
#include <QTest>

class TstHost : public QObject
{
    Q_OBJECT
private slots:
    void handsTheConnectionToTheModule();
    void failures_data();
    void failures();
    void missingModule();
    void moduleErrorWithoutWindowOrDisplay();
    void odbcDataSource();

private:
    static int runHost(const QStringList& args, QString* errors = nullptr, bool display = true)
    {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!display) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QLatin1String(name));
        }
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(KELDO_HOST_PATH), args);
        if (!host.waitForFinished(60000))
            return -1;
        if (errors)
            *errors = QString::fromUtf8(host.readAllStandardError());
        return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    }
};

void TstHost::handsTheConnectionToTheModule()
{
    ModuleTestDb db;
    db.addSessionRow(1, QStringLiteral("OTHER ROW"), "kept");
    QString errors;
    QCOMPARE(runHost({QStringLiteral("--db"), db.path(), QStringLiteral("--company"),
                      QStringLiteral("2"), QStringLiteral("--language"), QStringLiteral("3"),
                      QStringLiteral("--no-window")},
                     &errors),
             0);
    QVERIFY2(!errors.contains(QStringLiteral("keldo")), qPrintable(errors));
    // The module read and deleted the host's rows; rows of others stay.
    QCOMPARE(
        db.value("select count(*) from KELDO.KELDO_SESSION where NAME like '*BDE*%'").toInteger(),
        qint64(0));
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(1));
}

void TstHost::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no database option")
        << QStringList{QStringLiteral("--no-window")} << "Give the database file with --db FILE.";
    QTest::newRow("missing database file")
        << QStringList{QStringLiteral("--db"), QStringLiteral("/nonexistent/suite.db"),
                       QStringLiteral("--no-window")}
        << "does not exist";
    QTest::newRow("company not a number")
        << QStringList{QStringLiteral("--db"), QStringLiteral("x.db"), QStringLiteral("--company"),
                       QStringLiteral("abc"), QStringLiteral("--no-window")}
        << "--company and --language take numbers.";
}

void TstHost::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QString errors;
    QCOMPARE(runHost(args, &errors), 1);
    QVERIFY2(errors.contains(message), qPrintable(errors));
}

void TstHost::missingModule()
{
    ModuleTestDb db;
    QString errors;
    QCOMPARE(runHost({QStringLiteral("--db"), db.path(), QStringLiteral("--module"),
                      QStringLiteral("/nonexistent/libkeldo.so"), QStringLiteral("--no-window")},
                     &errors),
             1);
    QVERIFY2(errors.contains(QStringLiteral("Cannot load the module")), qPrintable(errors));
    // No session rows are left behind for a module that never came.
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
}

// The module's hand-over fails (the session table refuses the first delete): without a window
// nobody could close the module's error window, so its text goes to stderr, the host exits with
// status 1, and the session rows (which carry the connection's parameters) are gone all the same.
// No display is needed for that.
void TstHost::moduleErrorWithoutWindowOrDisplay()
{
    ModuleTestDb db;
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open(db.path().toUtf8().constData(), &raw), SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw,
                          "CREATE TABLE refused_once(x); "
                          "CREATE TRIGGER refuse BEFORE DELETE ON \"KELDO.KELDO_SESSION\" "
                          "WHEN NOT EXISTS (SELECT 1 FROM refused_once) BEGIN "
                          "INSERT INTO refused_once VALUES (1); "
                          "SELECT RAISE(FAIL, 'session table under maintenance'); END;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(raw);
    QString errors;
    QCOMPARE(
        runHost({QStringLiteral("--db"), db.path(), QStringLiteral("--no-window")}, &errors, false),
        1);
    QVERIFY2(errors.contains(QStringLiteral("session table under maintenance")),
             qPrintable(errors));
    QCOMPARE(db.value("select count(*) from refused_once").toInteger(), qint64(1));
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
}

// The host on an ODBC data source (the SQLite ODBC driver): the module reads and deletes the
// session rows through it as through the embedded driver; a password given to the host never
// stays in the table.
void TstHost::odbcDataSource()
{
    if (!OdbcDataSources::available())
        QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
    ModuleTestDb db;
    OdbcDataSources sources;
    sources.add(QStringLiteral("keldo_host"), db.path());
    qputenv("KELDO_PASSWORD", "Marker-Host-Pw");
    QString errors;
    const int status =
        runHost({QStringLiteral("--dsn"), QStringLiteral("keldo_host"), QStringLiteral("--dialect"),
                 QStringLiteral("sqlite"), QStringLiteral("--no-window")},
                &errors);
    qunsetenv("KELDO_PASSWORD");
    QVERIFY2(status == 0, qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("keldo")), qPrintable(errors));
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
    QCOMPARE(runHost({QStringLiteral("--dsn"), QStringLiteral("no_such_source"),
                      QStringLiteral("--no-window")},
                     &errors),
             1);
    QVERIFY2(errors.contains(QStringLiteral("Data source name not found")), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"
