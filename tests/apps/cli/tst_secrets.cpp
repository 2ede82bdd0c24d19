// Secrets: every program runs with a marker password and role password in its settings, on an
// ODBC data source and on the embedded database, and with errors provoked (a data source that does
// not exist, a connection string carrying the password, a failing statement, the module's
// hand-over); the markers appear in no output, no error text, no file left in the folder and no
// row of the database afterwards.

#include "odbcdatasource.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

namespace {

const QByteArray kPassword = "Marker-Pw-5150";
const QByteArray kRolePassword = "Marker-Role-8086";

QString program(const char* name)
{
    return QStringLiteral(KELDO_BINARY_DIR "/bin/") + QLatin1String(name);
}

} // namespace

class TstSecrets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void markersNeverShow_data();
    void markersNeverShow();
    void nothingLeftInFilesOrRows();

private:
    std::unique_ptr<OdbcDataSources> m_sources;
    QTemporaryDir m_dir;
};

void TstSecrets::initTestCase()
{
    if (!OdbcDataSources::available())
        QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
    m_sources = std::make_unique<OdbcDataSources>();
    QCOMPARE(QProcess::execute(program("keldo-demo-db"), {"--output", m_dir.filePath("demo.db")}),
             0);
    m_sources->add("keldo_secret", m_dir.filePath("demo.db"));
    // A settings file of the module with both secrets, private as it must be.
    QFile settings(m_dir.filePath("module.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[connection]\nServerName=keldo_secret\nUserName=KELDO\nPassword=" + kPassword +
                   "\nRolePassword=" + kRolePassword + "\n");
    settings.close();
    QVERIFY(settings.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

void TstSecrets::markersNeverShow_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("fails");
    const QString db = m_dir.filePath("demo.db");
    const QString out = m_dir.filePath("out.csv");
    QTest::newRow("sql on the data source")
        << "keldo-sql"
        << QStringList{"--dsn", "keldo_secret", "--dialect", "sqlite", "select user u from dual"}
        << false;
    QTest::newRow("sql on a data source that does not exist")
        << "keldo-sql" << QStringList{"--dsn", "no_such_source", "select 1 x from dual"} << true;
    QTest::newRow("sql with the password in a connection string")
        << "keldo-sql"
        << QStringList{"--connect", "Driver=NoSuchDriver;PWD=" + kPassword, "select 1 from dual"}
        << true;
    QTest::newRow("sql statement error")
        << "keldo-sql" << QStringList{"--dsn", "keldo_secret", "select * from nothing_here"}
        << true;
    QTest::newRow("sql role statement")
        << "keldo-sql"
        << QStringList{"--db", db, "SET ROLE KELDO_USER IDENTIFIED BY " + kRolePassword} << false;
    QTest::newRow("report on the data source")
        << "keldo-report"
        << QStringList{"--dsn", "keldo_secret", "--dialect", "sqlite", "--output", out} << false;
    QTest::newRow("report on a data source that does not exist")
        << "keldo-report" << QStringList{"--dsn", "no_such_source", "--output", out} << true;
    QTest::newRow("host on the data source")
        << "keldo-host"
        << QStringList{"--dsn", "keldo_secret", "--dialect", "sqlite", "--no-window"} << false;
    QTest::newRow("host on the embedded database")
        << "keldo-host" << QStringList{"--db", db, "--no-window"} << false;
    QTest::newRow("host on a data source that does not exist")
        << "keldo-host" << QStringList{"--dsn", "no_such_source", "--no-window"} << true;
}

void TstSecrets::markersNeverShow()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(bool, fails);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KELDO_SETTINGS", m_dir.filePath("module.ini"));
    env.insert("KELDO_USER_NAME", "KELDO");
    env.insert("KELDO_PASSWORD", QString::fromLatin1(kPassword));
    env.insert("KELDO_ROLE_PASSWORD", QString::fromLatin1(kRolePassword));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir.path());
    p.start(::program(program.toLatin1().constData()), args);
    QVERIFY(p.waitForFinished(120000));
    const QByteArray output = p.readAllStandardOutput() + p.readAllStandardError();
    QCOMPARE(p.exitCode() != 0, fails);
    QVERIFY2(!output.contains(kPassword), output.constData());
    QVERIFY2(!output.contains(kRolePassword), output.constData());
    if (fails)
        QVERIFY2(!output.trimmed().isEmpty(), "a failure says why");
}

// After every run above: no file in the folder (the database included) holds either marker.
void TstSecrets::nothingLeftInFilesOrRows()
{
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString name = it.next();
        if (name.endsWith("module.ini"))
            continue; // where the secrets are kept
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(!bytes.contains(kPassword), qPrintable(name));
        QVERIFY2(!bytes.contains(kRolePassword), qPrintable(name));
        ++files;
    }
    QVERIFY(files >= 2); // the database and the report's CSV
    QProcess sqlite;
    sqlite.start("sqlite3", {m_dir.filePath("demo.db"), ".dump"});
    QVERIFY(sqlite.waitForFinished(60000));
    const QByteArray dump = sqlite.readAllStandardOutput();
    QVERIFY(dump.contains("KELDO.KELDO_SESSION"));
    QVERIFY(!dump.contains(kPassword));
    QVERIFY(!dump.contains(kRolePassword));
}

QTEST_GUILESS_MAIN(TstSecrets)
#include "tst_secrets.moc"
