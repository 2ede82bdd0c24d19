// The desktop host as a process: it opens the database, writes its session rows, loads the
// module and hands it the connection; its own failures are clear messages, not crashes.

#include "moduletestdb.h"
#include "embedded/schema.h"
#include "odbcdatasource.h"

#include <QDir>
#include <QStandardPaths>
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
    void leavesAFileOfAnotherProgram_data();
    void leavesAFileOfAnotherProgram();
    void missingModule();
    void databaseFileAsArgument();
    void moduleInThePrivateFolder();
    void moduleErrorWithoutWindowOrDisplay();
    void odbcDataSource();
    void sessionRowsStayPrivate();
    void withoutDisplay_data();
    void withoutDisplay();
    void windowManagerCloses_data();
    void windowManagerCloses();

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

// Copies every row written to the file's session table into session_log, where it stays.
void logSessionRows(const QString& path)
{
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw,
                          "CREATE TABLE session_log(name, value); "
                          "CREATE TRIGGER log_session AFTER INSERT ON \"KELDO.KELDO_SESSION\" "
                          "BEGIN INSERT INTO session_log VALUES (NEW.NAME, NEW.C_VALUE); END;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(raw);
}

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
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no database option") << QStringList{QStringLiteral("--no-window")} << 1
                                        << "Give the database file with --db FILE.";
    QTest::newRow("missing database file")
        << QStringList{QStringLiteral("--db"), QStringLiteral("/nonexistent/suite.db"),
                       QStringLiteral("--no-window")}
        << 1 << "does not exist";
    QTest::newRow("two database files")
        << QStringList{QStringLiteral("--db"), QStringLiteral("a.db"), QStringLiteral("b.db"),
                       QStringLiteral("--no-window")}
        << 1 << "Give one database file: FILE or --db FILE.";
    QTest::newRow("company not a number")
        << QStringList{QStringLiteral("--db"), QStringLiteral("x.db"), QStringLiteral("--company"),
                       QStringLiteral("abc"), QStringLiteral("--no-window")}
        << 1 << "--company and --language take numbers.";
    // The busy timeout as keldo-sql and keldo-report take it: a usage error, status 2.
    QTest::newRow("empty busy timeout")
        << QStringList{QStringLiteral("--db"), QStringLiteral("x.db"),
                       QStringLiteral("--busy-timeout"), QString(), QStringLiteral("--no-window")}
        << 2 << "--busy-timeout takes milliseconds (0 to 2147483647), not ''";
    QTest::newRow("busy timeout past the largest")
        << QStringList{QStringLiteral("--db"), QStringLiteral("x.db"),
                       QStringLiteral("--busy-timeout"), QStringLiteral("2147483648"),
                       QStringLiteral("--no-window")}
        << 2 << "--busy-timeout takes milliseconds (0 to 2147483647), not '2147483648'";
}

void TstHost::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    QString errors;
    QCOMPARE(runHost(args, &errors), status);
    QVERIFY2(errors.contains(message), qPrintable(errors));
}

// The desktop entry offers the host for any SQLite file: one without the suite's tables (another
// program's database in either journal mode, an empty file) is refused with a message, and left
// as it was: its bytes, its mode, no journal, log or shared index beside it.
void TstHost::leavesAFileOfAnotherProgram_data()
{
    QTest::addColumn<bool>("suiteSchema"); // the suite's tables first, then `setup`
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("message");
    const QString notOurs = QStringLiteral("is not a database of this program (27 of its tables "
                                           "are missing: DUAL, KELDO.KELDO_SESSION, ");
    QTest::newRow("empty file") << false << QByteArray() << notOurs;
    QTest::newRow("another program's database")
        << false
        << QByteArray("PRAGMA journal_mode = DELETE; CREATE TABLE t(x); INSERT INTO t VALUES (1);")
        << notOurs;
    QTest::newRow("another program's database in write-ahead-log mode")
        << false
        << QByteArray("PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1);")
        << notOurs;
    QTest::newRow("the suite's tables but one")
        << true << QByteArray("DROP TABLE \"KELDO_FIN.CUSTO_TITULO_PAGAR\";")
        << QStringLiteral("(table KELDO_FIN.CUSTO_TITULO_PAGAR is missing)");
}

void TstHost::leavesAFileOfAnotherProgram()
{
    QFETCH(bool, suiteSchema);
    QFETCH(QByteArray, setup);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("other.sqlite"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (!setup.isEmpty()) {
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        if (suiteSchema)
            keldo::embedded::createSchema(raw);
        QCOMPARE(sqlite3_exec(raw, setup.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadGroup));
    const QFileDevice::Permissions mode = file.permissions();
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QString errors;
    QCOMPARE(runHost({path, QStringLiteral("--no-window")}, &errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("cannot open the database ") + path) &&
                 errors.contains(message),
             qPrintable(errors));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(file.permissions(), mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("other.sqlite")});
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
// No display is needed for that. Through an ODBC data source, whose session table is the file's
// (the embedded driver's connections each have their own, which no other program can reach).
void TstHost::moduleErrorWithoutWindowOrDisplay()
{
    if (!OdbcDataSources::available())
        QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
    ModuleTestDb db;
    OdbcDataSources sources;
    sources.add(QStringLiteral("keldo_refusing"), db.path());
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
    QCOMPARE(runHost({QStringLiteral("--dsn"), QStringLiteral("keldo_refusing"),
                      QStringLiteral("--dialect"), QStringLiteral("sqlite"),
                      QStringLiteral("--no-window")},
                     &errors, false),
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
    logSessionRows(db.path());
    qputenv("KELDO_PASSWORD", "Marker-Host-Pw");
    QString errors;
    int status =
        runHost({QStringLiteral("--dsn"), QStringLiteral("keldo_host"), QStringLiteral("--dialect"),
                 QStringLiteral("sqlite"), QStringLiteral("--no-window")},
                &errors);
    QVERIFY2(status == 0, qPrintable(errors));
    QVERIFY2(!errors.contains(QStringLiteral("keldo")), qPrintable(errors));
    // A connection string's password attribute, braced or not, stays out of the table too.
    status = runHost(
        {QStringLiteral("--connect"),
         QStringLiteral("DRIVER=KeldoSQLite3;Database=%1;LoadExt=%2;PWD={Marker;Conn}}Pw};"
                        "Timeout=1000")
             .arg(db.path(), OdbcDataSources::extension()),
         QStringLiteral("--dialect"), QStringLiteral("sqlite"), QStringLiteral("--no-window")},
        &errors);
    qunsetenv("KELDO_PASSWORD");
    QVERIFY2(status == 0, qPrintable(errors));
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
    // Every row the host wrote: the connection's parameters but no secret.
    QCOMPARE(db.value("select count(*) from session_log where name = '*BDE*LANGUAGE'").toInteger(),
             qint64(2));
    QCOMPARE(db.value("select count(*) from session_log where name like '%PASSWORD%' or "
                      "value like '%Marker%'")
                 .toInteger(),
             qint64(0));
    QCOMPARE(db.value("select count(*) from session_log where name = '*BDE*CONNECTION STRING' "
                      "and value like 'DRIVER=KeldoSQLite3;%;Timeout=1000'")
                 .toInteger(),
             qint64(1));
    QCOMPARE(runHost({QStringLiteral("--dsn"), QStringLiteral("no_such_source"),
                      QStringLiteral("--no-window")},
                     &errors),
             1);
    QVERIFY2(errors.contains(QStringLiteral("Data source name not found")), qPrintable(errors));
}

// On the embedded database the host's session rows are private to its connection: another
// program reading the file never sees them, even while the host runs or after it died.
void TstHost::sessionRowsStayPrivate()
{
    ModuleTestDb db;
    logSessionRows(db.path());
    QString errors;
    QCOMPARE(runHost({QStringLiteral("--db"), db.path(), QStringLiteral("--no-window")}, &errors),
             0);
    QVERIFY2(!errors.contains(QStringLiteral("keldo")), qPrintable(errors));
    QCOMPARE(db.value("select count(*) from session_log").toInteger(), qint64(0));
}

// A window needs a display. Help needs none; without one, or with one that cannot be reached, the
// host says so in one line and ends with status 1 instead of aborting in the toolkit's start.
void TstHost::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << QString() << 0
                          << "Desktop host of the Keldo report module."
                          << "";
    QTest::newRow("a window without a display")
        << QStringList{QStringLiteral("--db"), QStringLiteral("DB")} << QString() << 1 << ""
        << "keldo-host: no display (DISPLAY is not set); --no-window runs without one\n";
    QTest::newRow("a display that cannot be reached")
        << QStringList{QStringLiteral("--db"), QStringLiteral("DB")} << ":97" << 1 << ""
        << "keldo-host: no display (";
}

void TstHost::withoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    ModuleTestDb db;
    args.replaceInStrings(QStringLiteral("DB"), db.path());
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KELDO_HOST_PATH), args);
    QVERIFY(host.waitForFinished(60000));
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), status);
    QVERIFY2(out.contains(output), qPrintable(out));
    QVERIFY2(error.isEmpty() ? err.isEmpty() : err.startsWith(error) && err.count(u'\n') == 1,
             qPrintable(err));
}

// The host under a real window manager (Xvfb, openbox), its windows closed as a user closes them:
// through the window manager (wmctrl), the menu driven with keys (xdotool). The host ends when
// its last window closes, whichever that is, and its session with it.
void TstHost::windowManagerCloses_data()
{
    QTest::addColumn<QString>("steps");
    // The report's free window outlives the main window; closing it ends the host.
    QTest::newRow("main window first, then the report's free window")
        << "xdotool search --name '^Keldo$' windowactivate --sync key --clearmodifiers alt+r "
           "sleep 0.5 key l; wait_for 'Relatório de Acompanhamento'; "
           "wmctrl -F -c Keldo; sleep 1; kill -0 $H || exit 3; "
           "wmctrl -l | grep -q 'Relatório de Acompanhamento' || exit 4; "
           "wmctrl -c 'Relatório de Acompanhamento'";
    QTest::newRow("the report's free window first, then the main window")
        << "xdotool search --name '^Keldo$' windowactivate --sync key --clearmodifiers alt+r "
           "sleep 0.5 key l; wait_for 'Relatório de Acompanhamento'; "
           "wmctrl -c 'Relatório de Acompanhamento'; sleep 1; kill -0 $H || exit 3; "
           "wmctrl -F -c Keldo";
    QTest::newRow("main window alone") << "wmctrl -F -c Keldo";
}

void TstHost::windowManagerCloses()
{
    QFETCH(QString, steps);
    for (const char* tool : {"xvfb-run", "openbox", "wmctrl", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    ModuleTestDb db;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script =
        "wait_for() { for i in $(seq 150); do wmctrl -l | grep -q \"$1\" && return 0; sleep 0.2; "
        "done; echo \"no window $1\"; exit 2; }\n"
        "openbox >/dev/null 2>&1 & WM=$!\n"
        "for i in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done\n"
        "\"$HOST\" --db \"$DB\" & H=$!\n"
        "wait_for ' Keldo$'\n" +
        steps +
        "\n"
        "for i in $(seq 100); do kill -0 $H 2>/dev/null || break; sleep 0.2; done\n"
        "if kill -0 $H 2>/dev/null; then echo 'still running'; kill $H; wait $H; kill $WM; "
        "exit 5; fi\n"
        "wait $H; s=$?; kill $WM; echo \"host ended with $s\"; exit $s\n";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOST"), QStringLiteral(KELDO_HOST_PATH));
    env.insert(QStringLiteral("DB"), db.path());
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(dir.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
               QStringLiteral("bash"), QStringLiteral("-c"), script});
    QVERIFY(run.waitForFinished(120000));
    const QString out = QString::fromUtf8(run.readAll());
    QVERIFY2(run.exitCode() == 0 && out.contains(QStringLiteral("host ended with 0")),
             qPrintable(out));
    // Its session ended as on any other way out: no hand-over row is left.
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
}

QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"
