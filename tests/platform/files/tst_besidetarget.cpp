// Files written beside their target: moved over it only when complete, with the usual
// permissions; removed (with their companions) when abandoned, refused or interrupted.

#include "besidetarget.h"
#include "interruptcleanup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

using namespace keldo::files;

namespace {

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Everything in the folder, hidden names included.
QStringList entries(const QTemporaryDir& dir)
{
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestBesideTarget : public QObject
{
    Q_OBJECT
private slots:
    void commitReplacesTheTarget();
    void abandonedOrRefusedLeavesTheTarget();
    void interruptedLeavesNothing();
};

void TestBesideTarget::commitReplacesTheTarget()
{
    QTemporaryDir dir;
    const std::string target = dir.filePath("report.pdf").toStdString();
    writeText(target, "old");
    const mode_t mask = ::umask(022);
    {
        TemporaryBeside temporary(target);
        QVERIFY(temporary.path() != target);
        QCOMPARE(QFileInfo(QString::fromStdString(temporary.path())).absolutePath(),
                 QFileInfo(QString::fromStdString(target)).absolutePath());
        QVERIFY(QFileInfo(QString::fromStdString(temporary.path()))
                    .fileName()
                    .startsWith(".report.pdf.tmp-"));
        writeText(temporary.path(), "new");
        QCOMPARE(readText(dir.filePath("report.pdf")), QStringLiteral("old")); // not yet
        temporary.commit();
    }
    ::umask(mask);
    QCOMPARE(readText(dir.filePath("report.pdf")), QStringLiteral("new"));
    QCOMPARE(entries(dir), QStringList{"report.pdf"});
    struct stat st = {};
    QCOMPARE(::stat(target.c_str(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0644);
}

void TestBesideTarget::abandonedOrRefusedLeavesTheTarget()
{
    QTemporaryDir dir;
    const std::string target = dir.filePath("demo.db").toStdString();
    writeText(target, "old");
    {
        // Abandoned: the file and its companion go, the target stays.
        TemporaryBeside temporary(target, {"-journal"});
        writeText(temporary.path(), "half");
        writeText(temporary.path() + "-journal", "journal");
    }
    QCOMPARE(entries(dir), QStringList{"demo.db"});
    {
        // A target that must be kept is not replaced.
        TemporaryBeside temporary(target);
        writeText(temporary.path(), "new");
        QVERIFY_THROWS_EXCEPTION(TargetExists, temporary.commit(TemporaryBeside::Existing::Keep));
    }
    QCOMPARE(readText(dir.filePath("demo.db")), QStringLiteral("old"));
    QCOMPARE(entries(dir), QStringList{"demo.db"});
    // A folder that takes no file: the error names the target.
    const std::string nowhere = dir.filePath("missing/out.xlsx").toStdString();
    try {
        TemporaryBeside temporary(nowhere);
        QFAIL("no error");
    } catch (const WriteError& e) {
        QCOMPARE(e.target(), nowhere);
        QVERIFY(QString::fromUtf8(e.what()).startsWith("cannot write " +
                                                       QString::fromStdString(nowhere) + ": "));
    }
}

void TestBesideTarget::interruptedLeavesNothing()
{
    QTemporaryDir dir;
    const std::string target = dir.filePath("out.csv").toStdString();
    const pid_t child = ::fork();
    if (child == 0) {
        TemporaryBeside temporary(target, {"-journal"});
        writeText(temporary.path(), "half");
        writeText(temporary.path() + "-journal", "journal");
        ::raise(SIGTERM);
        ::_exit(0); // not reached
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Ended by the signal, as the exit status still tells, with nothing left behind.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGTERM);
    QCOMPARE(entries(dir), QStringList());
}

QTEST_GUILESS_MAIN(TestBesideTarget)
#include "tst_besidetarget.moc"
