// Building a database file: the target only ever holds a complete database, in write-ahead-log
// mode. An existing file is kept without --force, a database another program holds is never
// replaced (and what a program left beside one it no longer holds goes with it), and a failure
// (missing folder, a folder that is a file, a full disk) leaves neither the target nor a temporary
// file behind. Also the command's own answers.

#include "sqlitetestdb.h"

#include "embedded/databasefile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using keldo::embedded::buildDatabaseFile;
using keldo::embedded::DatabaseFileOptions;

namespace {

DatabaseFileOptions options(const QString& path, DatabaseFileOptions::Content content)
{
    DatabaseFileOptions o;
    o.output = path.toStdString();
    o.content = content;
    o.advances = 2000;
    return o;
}

QString errorOf(const DatabaseFileOptions& o)
{
    try {
        buildDatabaseFile(o);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Lowers the file size limit for one scope, as a full disk would stop the writes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

QString demoCommand()
{
    return QStringLiteral(KELDO_BINARY_DIR "/bin/keldo-demo-db");
}

} // namespace

class TestDatabaseFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesEachContent_data();
    void writesEachContent();
    void keepsAnExistingFileWithoutForce();
    void replacesWithForce();
    void keepsADatabaseInUse_data();
    void keepsADatabaseInUse();
    void replacesAFileWithAStaleLog();
    void failsCleanlyOnAnUnwritablePath_data();
    void failsCleanlyOnAnUnwritablePath();
    void failsCleanlyWhenTheDiskIsFull();
    void commandAnswers_data();
    void commandAnswers();

private:
    QStringList leftovers() const
    {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDatabaseFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestDatabaseFile::writesEachContent_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<long long>("advances");
    QTest::newRow("demo") << int(DatabaseFileOptions::Content::Demo) << 21LL;
    QTest::newRow("generated") << int(DatabaseFileOptions::Content::Generated) << 2000LL;
    QTest::newRow("schema only") << int(DatabaseFileOptions::Content::SchemaOnly) << 0LL;
}

void TestDatabaseFile::writesEachContent()
{
    QFETCH(int, content);
    QFETCH(long long, advances);
    QString path = m_dir->filePath("keldo.db");
    auto result = buildDatabaseFile(options(path, DatabaseFileOptions::Content(content)));
    QCOMPARE(result.fileBytes, QFileInfo(path).size());
    QCOMPARE(leftovers(), QStringList{"keldo.db"});
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadGroup);

    SqliteTestDb db(path);
    QCOMPARE(db.count(R"(SELECT COUNT(*) FROM "KELDO_FIN.TITULO_PAGAR" WHERE ORIGEM = 'A')"),
             advances);
    QCOMPARE(
        db.count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX_%'"),
        19);
    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(db.scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
}

void TestDatabaseFile::keepsAnExistingFileWithoutForce()
{
    QString path = m_dir->filePath("keldo.db");
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("precious");
    existing.close();

    QString error = errorOf(options(path, DatabaseFileOptions::Content::Demo));
    QVERIFY2(error.contains("exists") && error.contains("--force"), qPrintable(error));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("precious"));
    QCOMPARE(leftovers(), QStringList{"keldo.db"});
}

void TestDatabaseFile::replacesWithForce()
{
    QString path = m_dir->filePath("keldo.db");
    buildDatabaseFile(options(path, DatabaseFileOptions::Content::SchemaOnly));
    auto o = options(path, DatabaseFileOptions::Content::Demo);
    o.replace = true;
    buildDatabaseFile(o);
    {
        SqliteTestDb db(path);
        QCOMPARE(db.count(R"(SELECT COUNT(*) FROM "KELDO_FIS.EMPRESA")"), 3);
    }
    // Its log and shared index lived only while it was open.
    QCOMPARE(leftovers(), QStringList{"keldo.db"});
}

// In use is a lock a program holds, whatever the journal mode: a connection in write-ahead-log
// mode holds one for as long as it has the file open, one in the rollback-journal mode while it
// reads or writes.
void TestDatabaseFile::keepsADatabaseInUse_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QString>("holding"); // what the other connection keeps under way
    QTest::addColumn<QStringList>("beside");
    QTest::newRow("write-ahead log, open") << "wal"
                                           << "" << QStringList{"keldo.db-shm", "keldo.db-wal"};
    QTest::newRow("rollback journal, reading")
        << "delete"
        << "BEGIN; SELECT COUNT(*) FROM \"KELDO_FIS.EMPRESA\";" << QStringList{};
    QTest::newRow("rollback journal, writing") << "delete"
                                               << "BEGIN IMMEDIATE;" << QStringList{};
}

void TestDatabaseFile::keepsADatabaseInUse()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, holding);
    QFETCH(QStringList, beside);
    QString path = m_dir->filePath("keldo.db");
    buildDatabaseFile(options(path, DatabaseFileOptions::Content::SchemaOnly));
    SqliteTestDb inUse(path);
    QCOMPARE(inUse.scalar("PRAGMA journal_mode = " + journalMode).toString(), journalMode);
    QCOMPARE(inUse.count(R"(SELECT COUNT(*) FROM "KELDO_FIS.EMPRESA")"), 0);
    if (!holding.isEmpty())
        inUse.exec(holding.toUtf8().constData());
    auto o = options(path, DatabaseFileOptions::Content::Demo);
    o.replace = true;
    const QString error = errorOf(o);
    QVERIFY2(error.contains("the database is in use (a program holds a lock on " + path),
             qPrintable(error));
    QCOMPARE(inUse.count(R"(SELECT COUNT(*) FROM "KELDO_FIS.EMPRESA")"), 0);
    QCOMPARE(leftovers(), QStringList{"keldo.db"} + beside);
}

// What a program left beside a database that none holds any more (killed while it had the file
// open, or reading it without the right to write) belongs to the old file: it goes with it, and
// the new database does not take the old log for its own.
void TestDatabaseFile::replacesAFileWithAStaleLog()
{
    QString path = m_dir->filePath("keldo.db");
    buildDatabaseFile(options(path, DatabaseFileOptions::Content::SchemaOnly));
    {
        // A log with a committed change in it, as a program killed before its checkpoint leaves.
        SqliteTestDb writer(path);
        writer.exec("PRAGMA wal_autocheckpoint = 0; "
                    "INSERT INTO \"KELDO_FIS.EMPRESA\" (CODIGO_EMPRESA) VALUES (99);");
        QFile::copy(path + "-wal", path + "-wal.kept");
        QFile::copy(path + "-shm", path + "-shm.kept");
    }
    QVERIFY(QFile::rename(path + "-wal.kept", path + "-wal"));
    QVERIFY(QFile::rename(path + "-shm.kept", path + "-shm"));
    QFile journal(path + "-journal");
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("left by a crashed writer");
    journal.close();
    auto o = options(path, DatabaseFileOptions::Content::Demo);
    o.replace = true;
    buildDatabaseFile(o);
    QCOMPARE(leftovers(), QStringList{"keldo.db"});
    SqliteTestDb db(path);
    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(db.count(R"(SELECT COUNT(*) FROM "KELDO_FIS.EMPRESA")"), 3);
    QCOMPARE(db.count(R"(SELECT COUNT(*) FROM "KELDO_FIS.EMPRESA" WHERE CODIGO_EMPRESA = 99)"), 0);
}

void TestDatabaseFile::failsCleanlyOnAnUnwritablePath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << "no-such-folder/keldo.db";
    QTest::newRow("folder is a file") << "plain-file/keldo.db";
    QTest::newRow("target is a folder") << "a-folder";
}

void TestDatabaseFile::failsCleanlyOnAnUnwritablePath()
{
    QFETCH(QString, relative);
    QFile plain(m_dir->filePath("plain-file"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(m_dir->path()).mkdir("a-folder"));

    auto o = options(m_dir->filePath(relative), DatabaseFileOptions::Content::Demo);
    o.replace = true;
    QString error = errorOf(o);
    QVERIFY2(error.startsWith("cannot write " + m_dir->filePath(relative)), qPrintable(error));
    QCOMPARE(leftovers(), QStringList{"plain-file"});
    QVERIFY(QDir(m_dir->filePath("a-folder")).isEmpty());
}

void TestDatabaseFile::failsCleanlyWhenTheDiskIsFull()
{
    QString path = m_dir->filePath("keldo.db");
    QString error;
    {
        FileSizeLimit limit(256 * 1024);
        error = errorOf(options(path, DatabaseFileOptions::Content::Generated));
    }
    QVERIFY2(error.startsWith("cannot write " + path), qPrintable(error));
    QVERIFY(leftovers().isEmpty());
}

void TestDatabaseFile::commandAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{} << 2 << "--output FILE is required";
    QTest::newRow("bad count") << QStringList{"--output", "x.db", "--advances", "many"} << 2
                               << "--advances needs a whole number";
    QTest::newRow("both contents")
        << QStringList{"--output", "x.db", "--advances", "5", "--schema-only"} << 2
        << "exclude each other";
    QTest::newRow("existing file") << QStringList{"--output", "existing.db"} << 1
                                   << "the file exists (use --force to replace it)";
    QTest::newRow("generated") << QStringList{"--output", "x.db", "--advances", "50"} << 0
                               << "50 advances";
}

void TestDatabaseFile::commandAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFile existing(m_dir->filePath("existing.db"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QProcess command;
    command.setWorkingDirectory(m_dir->path());
    command.start(demoCommand(), arguments);
    QVERIFY(command.waitForFinished(60000));
    QString output =
        QString::fromUtf8(command.readAllStandardOutput() + command.readAllStandardError());
    QCOMPARE(command.exitCode(), exitCode);
    QVERIFY2(output.contains(message), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
