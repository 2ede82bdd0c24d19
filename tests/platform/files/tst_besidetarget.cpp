// Files written beside their target: moved over it only when complete, with the usual
// permissions; removed (with their companions) when abandoned, refused or interrupted, and by
// a later run when a killed one left them; named so that any target name that fits can be
// written; never over a FIFO or a device. Sets of numbered files replace an earlier set as one.

#include "files/besidetarget.h"
#include "files/filesetbeside.h"
#include "files/interruptcleanup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <fstream>

using namespace keldo::files;

namespace {

// Opens the file in binary mode so the bytes go out as given; the stream closes, and flushes, at
// the end of the statement.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Everything in the folder, hidden names included.
QStringList entries(const QTemporaryDir& dir)
{
    // Only files, sorted by name, so results compare directly with list literals.
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files and folders, hidden ones included.
QStringList everything(const QString& path)
{
    // Also lists folders, FIFOs and sockets, which entries would skip.
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The id of a process that has ended.
pid_t endedProcess()
{
    // Forks a child that exits at once and reaps it, so the returned id belonged to a process that
    // has ended.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Waits for a forked child; returns the signal that ended it (0: it exited).
int endedBy(pid_t child)
{
    int status = 0;
    // Also 0 when waitpid fails.
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
        return 0;
    return WTERMSIG(status);
}

} // namespace

// Lets these types be QTest columns and QFETCH targets.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestBesideTarget : public QObject
{
    Q_OBJECT
private slots:
    void commitReplacesTheTarget();
    void abandonedOrRefusedLeavesTheTarget();
    void interruptedLeavesNothing_data();
    void interruptedLeavesNothing();
    void specialTargetsAreRefused_data();
    void specialTargetsAreRefused();
    void longNamesFit_data();
    void longNamesFit();
    void staleTemporariesGo_data();
    void staleTemporariesGo();
    void killedRunCleanedByTheNext();
    void fileSetReplacesTheEarlierSet_data();
    void fileSetReplacesTheEarlierSet();
    void fileSetInterruptedLeavesNothing();
};

void TestBesideTarget::commitReplacesTheTarget()
{
    QTemporaryDir dir;
    const std::string target = dir.filePath("report.pdf").toStdString();
    writeText(target, "old");
    // Umask 022 fixes the mode checked at the end: 0666 & ~022 = 0644. The old mask is restored
    // after the block.
    const mode_t mask = ::umask(022);
    {
        // The temporary is expected in the target's folder under a hidden name made from the
        // target's name.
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
    // Commit leaves no temporary behind.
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
        // A companion is named by the temporary's path plus its suffix; leaving the block without
        // commit is expected to remove both.
        writeText(temporary.path(), "half");
        writeText(temporary.path() + "-journal", "journal");
    }
    QCOMPARE(entries(dir), QStringList{"demo.db"});
    {
        // A target that must be kept is not replaced.
        TemporaryBeside temporary(target);
        writeText(temporary.path(), "new");
        // With Existing::Keep an existing target makes commit throw TargetExists, and the
        // temporary still goes on destruction.
        QVERIFY_THROWS_EXCEPTION(TargetExists, temporary.commit(TemporaryBeside::Existing::Keep));
    }
    QCOMPARE(readText(dir.filePath("demo.db")), QStringLiteral("old"));
    QCOMPARE(entries(dir), QStringList{"demo.db"});
    // A folder that takes no file: the error names the target.
    const std::string nowhere = dir.filePath("missing/out.xlsx").toStdString();
    try {
        // The constructor itself throws when the folder is missing; target() is the path asked
        // for, and what() starts with it.
        TemporaryBeside temporary(nowhere);
        QFAIL("no error");
    } catch (const WriteError& e) {
        QCOMPARE(e.target(), nowhere);
        QVERIFY(QString::fromUtf8(e.what()).startsWith("cannot write " +
                                                       QString::fromStdString(nowhere) + ": "));
    }
}

void TestBesideTarget::interruptedLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP, a closed terminal") << SIGHUP;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

// Each row raises its signal in a child that holds a temporary with a -journal companion.
void TestBesideTarget::interruptedLeavesNothing()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    const std::string target = dir.filePath("out.csv").toStdString();
    // The signal ends a forked child, not the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        // SIGQUIT dumps core by default; a zero core limit keeps it from writing a core file.
        const rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        TemporaryBeside temporary(target, {"-journal"});
        writeText(temporary.path(), "half");
        writeText(temporary.path() + "-journal", "journal");
        ::raise(signal);
        ::_exit(0); // not reached
    }
    // Ended by the signal, as the exit status still tells, with nothing left behind.
    QCOMPARE(endedBy(child), signal);
    // The temporary and its journal were removed before the child ended.
    QCOMPARE(entries(dir), QStringList());
}

void TestBesideTarget::specialTargetsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "not a regular file (a FIFO)";
    QTest::newRow("socket") << "socket"
                            << "not a regular file (a socket)";
}

// Builds a FIFO or a bound Unix socket at the target path, then expects construction to refuse it.
void TestBesideTarget::specialTargetsAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const std::string target = dir.filePath("out.csv").toStdString();
    // Stays -1 in the FIFO row, where there is no socket to close.
    int socketFd = -1;
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(target.c_str(), 0600), 0);
    } else {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // sun_path has a fixed size and must hold the path with its terminating nul.
        QVERIFY(target.size() < sizeof address.sun_path);
        std::strcpy(address.sun_path, target.c_str());
        // Binding creates the socket's entry at the target path.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    try {
        TemporaryBeside temporary(target);
        QFAIL("no error");
    } catch (const WriteError& e) {
        // The reason starts by naming the kind of file refused.
        QVERIFY2(QString::fromStdString(e.reason()).startsWith(reason), e.what());
    }
    // The special file is still there and nothing else is.
    struct stat st = {};
    // lstat looks at the entry itself.
    QCOMPARE(::lstat(target.c_str(), &st), 0);
    QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISSOCK(st.st_mode));
    // No temporary was created beside the refused target.
    QCOMPARE(everything(dir.path()), QStringList{"out.csv"});
    if (socketFd >= 0)
        ::close(socketFd);
}

void TestBesideTarget::longNamesFit_data()
{
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::vector<std::string>>("companions");
    // The longest names a Linux file system takes: 255 bytes.
    QTest::newRow("255 bytes") << std::string(251, 'r').append(".csv")
                               << std::vector<std::string>{};
    // 252 + 3 = 255 bytes, with a -journal companion written beside the temporary.
    QTest::newRow("255 bytes with a journal beside")
        << std::string(252, 'd').append(".db") << std::vector<std::string>{"-journal"};
    // 125 × 2 bytes plus .pdf make 254 bytes, so shortening the name must not split a two-byte
    // letter.
    std::string accented;
    for (int i = 0; i < 125; ++i)
        accented += "\xc3\xa9"; // é, two bytes
    QTest::newRow("125 accented letters")
        << std::string(accented).append(".pdf") << std::vector<std::string>{};
    // 239 + 4 = 243 bytes.
    QTest::newRow("243 bytes") << std::string(239, 'x').append(".csv")
                               << std::vector<std::string>{};
}

void TestBesideTarget::longNamesFit()
{
    QFETCH(std::string, name);
    QFETCH(std::vector<std::string>, companions);
    QTemporaryDir dir;
    const std::string target = dir.path().toStdString() + "/" + name;
    {
        TemporaryBeside temporary(target, companions);
        const std::string temporaryName =
            QFileInfo(QString::fromStdString(temporary.path())).fileName().toStdString();
        // The temporary adds a leading dot and a tmp part to a name that may already take 255
        // bytes, yet its own name stays within NAME_MAX.
        QVERIFY(temporaryName.size() <= NAME_MAX);
        QVERIFY(temporaryName.starts_with("."));
        // Cut at a character boundary: the name is still valid UTF-8.
        QVERIFY(QString::fromUtf8(temporaryName).toUtf8().toStdString() == temporaryName);
        for (const std::string& suffix : companions)
            writeText(temporary.path() + suffix, "companion");
        writeText(temporary.path(), "written");
        temporary.commit();
    }
    // The commit still lands under the full target name.
    QCOMPARE(readText(QString::fromStdString(target)), QStringLiteral("written"));
}

void TestBesideTarget::staleTemporariesGo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("goes");
    QTest::addColumn<bool>("lockIt");
    // %1 stands for the id of a process that has ended, %2 for this one's.
    QTest::newRow("a killed run's temporary") << ".out.csv.tmp-%1-a1B2c3" << true << false;
    QTest::newRow("its companion") << ".out.csv.tmp-%1-a1B2c3-journal" << true << false;
    QTest::newRow("one a running process writes") << ".out.csv.tmp-%2-a1B2c3" << false << false;
    // The ended pid alone is not enough while a lock is held.
    QTest::newRow("one still locked") << ".out.csv.tmp-%1-zzzzzz" << false << true;
    QTest::newRow("another target's") << ".other.csv.tmp-%1-a1B2c3" << false << false;
    // Names without a pid between tmp- and the suffix are left alone.
    QTest::newRow("no process id in the name") << ".out.csv.tmp-a1B2c3" << false << false;
    QTest::newRow("the user's own file") << ".out.csv.tmp-notes" << false << false;
}

void TestBesideTarget::staleTemporariesGo()
{
    QFETCH(QString, name);
    QFETCH(bool, goes);
    QFETCH(bool, lockIt);
    QTemporaryDir dir;
    // Puts real ids in place of the placeholders.
    const QString file = QString(name)
                             .replace("%1", QString::number(endedProcess()))
                             .replace("%2", QString::number(::getpid()));
    const std::string path = dir.filePath(file).toStdString();
    writeText(path, "left");
    // flock needs no write access, so a read-only descriptor can hold the exclusive lock.
    const int lock = lockIt ? ::open(path.c_str(), O_RDONLY) : -1;
    if (lockIt)
        QCOMPARE(::flock(lock, LOCK_EX), 0);
    {
        // Stale files go while the temporary is constructed, so the check runs inside its
        // lifetime.
        TemporaryBeside temporary(dir.filePath("out.csv").toStdString());
        QCOMPARE(QFileInfo::exists(QString::fromStdString(path)), !goes);
    }
    if (lock >= 0)
        ::close(lock);
}

void TestBesideTarget::killedRunCleanedByTheNext()
{
    QTemporaryDir dir;
    const std::string target = dir.filePath("big.db").toStdString();
    // The child writes one byte once its files exist; the parent's read waits for it.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The constructor creates the temporary file; with the journal written the child has two
        // entries, then pauses until killed.
        TemporaryBeside temporary(target, {"-journal"});
        writeText(temporary.path() + "-journal", "journal");
        (void)::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);
    ::close(ready[1]);
    QCOMPARE(entries(dir).size(), 2); // the temporary and its journal, held by the child
    {
        // While the run lives its files stay.
        TemporaryBeside other(target);
        // The child's two files plus this temporary: a live run's files are not treated as stale.
        QCOMPARE(entries(dir).size(), 3);
    }
    ::kill(child, SIGKILL);
    QCOMPARE(endedBy(child), SIGKILL);
    // SIGKILL cannot be caught, so the child's files remain.
    QCOMPARE(entries(dir).size(), 2); // what SIGKILL leaves
    {
        // This run clears the dead run's temporary and journal, leaving only big.db after the
        // commit.
        TemporaryBeside next(target);
        writeText(next.path(), "new");
        next.commit();
    }
    QCOMPARE(entries(dir), QStringList{"big.db"});
}

void TestBesideTarget::fileSetReplacesTheEarlierSet_data()
{
    // A trailing / in before marks a folder and | a FIFO; failure is text the error must contain,
    // empty when commit must succeed.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("after");
    const QStringList three = {"r-001.png", "r-002.png", "r-003.png"};
    QTest::newRow("first run") << QStringList() << 3 << "" << three;
    QTest::newRow("same count") << three << 3 << "" << three;
    // Pages above count go, r-1000.png included.
    QTest::newRow("earlier run had more pages")
        << QStringList{"r-001.png", "r-002.png", "r-003.png",
                       "r-004.png", "r-005.png", "r-1000.png"}
        << 3 << "" << three;
    // r-0004.png stays though r-1000.png went in the row above: pages are named as %03d prints
    // them, and 4 prints as 004.
    QTest::newRow("other names stay")
        << QStringList{"r-001.png", "r-0004.png", "r-x.png", "r.png", "s-002.png", "r-004.pdf"} << 2
        << "" << QStringList{"r-001.png", "r-002.png", "r-0004.png", "r-004.pdf",
                             "r-x.png",   "r.png",     "s-002.png"};
    // A folder where page 2 goes: page 1 was already moved when the move of page 2 fails.
    QTest::newRow("a move fails: all goes back")
        << QStringList{"r-001.png", "r-002.png/", "r-004.png"} << 3 << "r-002.png: Is a directory"
        << QStringList{"r-001.png", "r-002.png", "r-004.png"};
    // A FIFO in the earlier set makes commit fail, and the set stays untouched.
    QTest::newRow("an earlier page is a FIFO")
        << QStringList{"r-001.png", "r-002.png|"} << 3 << "r-002.png: not a regular file (a FIFO)"
        << QStringList{"r-001.png", "r-002.png"};
}

void TestBesideTarget::fileSetReplacesTheEarlierSet()
{
    QFETCH(QStringList, before);
    QFETCH(int, count);
    QFETCH(QString, failure);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    // name is a copy, so stripping the marker leaves before intact for the marker lookups below.
    for (QString name : before) {
        const std::string path = dir.filePath(name.remove('/').remove('|')).toStdString();
        if (before.contains(name + '/'))
            QCOMPARE(::mkdir(path.c_str(), 0700), 0);
        else if (before.contains(name + '|'))
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        else
            writeText(path, "old " + name.toStdString());
    }
    const std::string stem = dir.filePath("r-").toStdString();
    {
        FileSetBeside pages(dir.filePath("r.png").toStdString(), stem, ".png");
        // staged(n) is where page n is written before commit.
        for (int n = 1; n <= count; ++n)
            writeText(pages.staged(n), "new " + std::to_string(n));
        try {
            // On failure commit throws WriteError naming the page and the reason.
            pages.commit(count);
            QVERIFY2(failure.isEmpty(), "no error");
        } catch (const WriteError& e) {
            QVERIFY2(!failure.isEmpty() && QString::fromStdString(e.what()).contains(failure),
                     e.what());
        }
    }
    // Both sides are sorted the same way, so the comparison ignores the row's order.
    QStringList found = everything(dir.path());
    found.sort();
    after.sort();
    QCOMPARE(found, after);
    // New pages where the run succeeded, the earlier files as they were elsewhere.
    for (const QString& name : after) {
        struct stat st = {};
        const std::string path = dir.filePath(name).toStdString();
        // Folders and FIFOs have no text to compare.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        QString expected = "old " + name;
        // A page gets new content only if the whole commit succeeded; a failed one must leave
        // every file with its old text.
        for (int n = 1; failure.isEmpty() && n <= count; ++n)
            if (name == QString::asprintf("r-%03d.png", n))
                expected = "new " + QString::number(n);
        QCOMPARE(readText(dir.filePath(name)), expected);
    }
}

void TestBesideTarget::fileSetInterruptedLeavesNothing()
{
    QTemporaryDir dir;
    writeText(dir.filePath("r-001.png").toStdString(), "old");
    const pid_t child = ::fork();
    if (child == 0) {
        // Stages pages 1 and 2 and is hung up before any commit; the parent then finds only the
        // old page 1.
        FileSetBeside pages(dir.filePath("r.png").toStdString(), dir.filePath("r-").toStdString(),
                            ".png");
        writeText(pages.staged(1), "new");
        writeText(pages.staged(2), "new");
        ::raise(SIGHUP);
        ::_exit(0);
    }
    QCOMPARE(endedBy(child), SIGHUP);
    QCOMPARE(everything(dir.path()), QStringList{"r-001.png"});
    QCOMPARE(readText(dir.filePath("r-001.png")), QStringLiteral("old"));
}

QTEST_GUILESS_MAIN(TestBesideTarget)
#include "tst_besidetarget.moc"
