// The desktop host as a process: it opens the database, writes its session rows, loads the
// module and hands it the connection; its own failures are clear messages, not crashes.

#include "moduletestdb.h"
#include "odbcdatasource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
    void databaseFileAsArgument();
    void moduleInThePrivateFolder();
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
    QTest::newRow("two database files")
        << QStringList{QStringLiteral("--db"), QStringLiteral("a.db"), QStringLiteral("b.db"),
                       QStringLiteral("--no-window")}
        << "Give one database file: FILE or --db FILE.";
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

// The desktop entry opens a database file given as the only argument, as --db FILE.
void TstHost::databaseFileAsArgument()
{
    ModuleTestDb db;
    QString errors;
    QCOMPARE(runHost({db.path(), QStringLiteral("--no-window")}, &errors), 0);
    QVERIFY2(!errors.contains(QStringLiteral("keldo")), qPrintable(errors));
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
}

// The installed layout: the host in PREFIX/bin finds the module in the package's private folder
// PREFIX/lib/keldo-adiantamentos, and names that path when the module is not there.
void TstHost::moduleInThePrivateFolder()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    QVERIFY(root.mkpath(QStringLiteral("lib/keldo-adiantamentos")));
    const QString host = root.filePath(QStringLiteral("bin/keldo-host"));
    QVERIFY(QFile::copy(QStringLiteral(KELDO_HOST_PATH), host));
    const QString module =
        root.filePath(QStringLiteral("lib/keldo-adiantamentos/libkeldo_adiantfornec.so"));
    QVERIFY(QFile::copy(QStringLiteral(KELDO_BINARY_DIR "/lib/libkeldo_adiantfornec.so"), module));

    ModuleTestDb db;
    const auto runCopy = [&](QString* errors) {
        QProcess process;
        process.start(host, {QStringLiteral("--db"), db.path(), QStringLiteral("--no-window")});
        if (!process.waitForFinished(60000))
            return -1;
        *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    };
    QString errors;
    QCOMPARE(runCopy(&errors), 0);
    QVERIFY2(!errors.contains(QStringLiteral("keldo")), qPrintable(errors));

    QVERIFY(QFile::remove(module));
    QCOMPARE(runCopy(&errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("lib/keldo-adiantamentos/libkeldo_adiantfornec.so")),
             qPrintable(errors));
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
