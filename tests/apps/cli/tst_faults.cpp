// Faults a user meets with the command-line programs, each tried as that user would in a shell:
// an output that is the database itself (or one of its PNG pages), pages of an earlier run, a
// full disk, a file-size limit, an interrupt or a hang-up, a run killed outright, a FIFO as the
// output, --force over a device or a FIFO, names of 255 bytes, numbers a double cannot hold,
// dates in another form, text cells that a spreadsheet would run as formulas. Each case is a
// small bash script run in a fresh folder holding the demo database (demo.db), with the
// programs as $SQL, $REPORT and $DEMO; it states the exit status, what stderr and stdout must
// hold, and a check (bash with the same programs, status 0 when the files are as they must be)
// run afterwards. A case that needs another user (file modes, which root ignores) runs the
// program through `as_user` (as root: the unprivileged user 65534, whose id is $USER_ID); a case
// that prints "SKIP: <reason>" could not set up what it needs here.

#include "exporting/csvwriter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

QString program(const char* name)
{
    return QStringLiteral(KELDO_BINARY_DIR "/bin/") + QLatin1String(name);
}

// A wide period so that the demo's advances all come out.
const QString kPeriod = QStringLiteral("--data-inicial 01/01/2000 --data-final 31/12/2030 "
                                       "--data-base 31/12/2030 --analitico --compensados");

// Defines as_user and USER_ID for a case's script and check. Root may write any file, so a
// file's mode stops only another user: as root the program runs as the unprivileged user 65534
// (with a home and no runtime folder of root's), in a folder it can reach.
QString userPrelude()
{
    if (::geteuid() != 0)
        return QStringLiteral("as_user() { \"$@\"; }; USER_ID=$(id -u); ");
    return QStringLiteral("chmod 777 .; as_user() { setpriv --reuid=65534 --regid=65534 "
                          "--clear-groups env -u XDG_RUNTIME_DIR HOME=\"$PWD\" \"$@\"; }; "
                          "USER_ID=65534; ");
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void csvCells_data();
    void csvCells();

private:
    QTemporaryDir m_demo;
};

void TestFaults::initTestCase()
{
    QVERIFY(m_demo.isValid());
    QCOMPARE(QProcess::execute(program("keldo-demo-db"), {"--output", m_demo.filePath("demo.db")}),
             0);
}

void TestFaults::commandLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrHolds");
    QTest::addColumn<QString>("stdoutHolds");
    QTest::addColumn<QString>("check");

    const QString noTemporary = "! ls -A | grep -q '^\\.'";
    QTest::newRow("report output is its database")
        << "cp demo.db x.csv; $REPORT --db x.csv --output x.csv" << 2
        << "--output x.csv is the database file"
        << ""
        << "cmp -s x.csv demo.db";
    QTest::newRow("report output is its database through a symlink")
        << "cp demo.db x.csv; ln -s x.csv link.csv; $REPORT --db link.csv --output x.csv" << 2
        << "is the database file"
        << ""
        << "cmp -s x.csv demo.db";
    QTest::newRow("report output is its database through another path")
        << "mkdir d; cp demo.db d/x.csv; $REPORT --db d/x.csv --output d/../d/x.csv" << 2
        << "is the database file"
        << ""
        << "cmp -s d/x.csv demo.db";
    // The limit leaves room for the database's shared index (32 KB, written when it opens), not
    // for the output.
    QTest::newRow("report under a file-size limit keeps the old file")
        << "$DEMO --output big.db --advances 2000 >/dev/null && echo old > r.csv; "
           "(ulimit -f 64; $REPORT --db big.db --output r.csv " +
               kPeriod + " --query subrelatorio)"
        << 1 << "cannot write r.csv: File too large"
        << ""
        << "[ \"$(cat r.csv)\" = old ] && " + noTemporary;
    QTest::newRow("sql output to a full disk")
        << "$SQL --db demo.db 'select 1 x from dual' > /dev/full" << 1
        << "cannot write the output: No space left on device"
        << ""
        << "true";
    QTest::newRow("sql translation to a full disk")
        << "$SQL --translate 'select 1 x from dual' > /dev/full" << 1 << "No space left on device"
        << ""
        << "true";
    QTest::newRow("sql help to a full disk")
        << "$SQL --help > /dev/full" << 1 << "keldo-sql: cannot write the output: No space left"
        << ""
        << "true";
    QTest::newRow("report version to a full disk")
        << "$REPORT --version > /dev/full" << 1
        << "keldo-report: cannot write the output: No space left"
        << ""
        << "true";
    QTest::newRow("sql under a file-size limit")
        << "(ulimit -f 64; $SQL --db demo.db 'select * from keldo_fin.titulo_pagar a, "
           "keldo_fin.titulo_pagar b' > out.csv)"
        << 1 << "cannot write the output: File too large"
        << ""
        << "true";
    QTest::newRow("demo-db interrupted leaves no temporary")
        << "$DEMO --output big.db --advances 400000 & sleep 1; kill -TERM $!; wait $!" << 143 << ""
        << ""
        << "[ ! -e big.db ] && " + noTemporary;
    QTest::newRow("report interrupted leaves no temporary and the old file")
        << "$DEMO --output big.db --advances 20000 >/dev/null && echo old > r.csv && "
           "{ $REPORT --db big.db --output r.csv " +
               kPeriod + " --query subrelatorio & sleep 1; kill -TERM $!; wait $!; }"
        << 143 << ""
        << ""
        << "[ \"$(cat r.csv)\" = old ] && " + noTemporary;
    QTest::newRow("report pages interrupted leave no temporary folder")
        << "$DEMO --output big.db --advances 20000 >/dev/null && "
           "{ $REPORT --db big.db --output p.png " +
               kPeriod +
               " & for i in $(seq 600); do ls .p.png.tmp-*/2.png >/dev/null 2>&1 && break; "
               "sleep 0.1; done; ls .p.png.tmp-*/2.png >/dev/null 2>&1 && echo pages written; "
               "kill -TERM $!; wait $!; }"
        << 143 << ""
        << "pages written" << noTemporary + " && ! ls | grep -q png";
    QTest::newRow("demo-db --force over a FIFO")
        << "mkfifo f.db; $DEMO --output f.db --force --schema-only" << 1
        << "f.db: not a regular file; --force replaces regular files only"
        << ""
        << "[ -p f.db ] && " + noTemporary;
    QTest::newRow("demo-db --force over a symlink to a device")
        << "ln -s /dev/null n.db; $DEMO --output n.db --force --schema-only" << 1
        << "--force replaces regular files only"
        << ""
        << "[ -c /dev/null ] && [ -L n.db ]";
    QTest::newRow("demo-db --force over a regular file")
        << "echo old > r.db; $DEMO --output r.db --force --schema-only" << 0 << ""
        << "r.db: empty schema"
        << "[ \"$(head -c 15 r.db)\" = 'SQLite format 3' ]";
    QTest::newRow("block undone when its second statement fails")
        << "$SQL --db demo.db 'BEGIN DELETE keldo_fin.historico_ocorrencia; "
           "DELETE keldo_fin.titulo_pagar WHERE 1/0 = 1; END;'"
        << 1 << "ORA-01476: divisor is equal to zero"
        << ""
        << "[ \"$($SQL --db demo.db 'select count(*) n from keldo_fin.historico_ocorrencia')\" "
           "!= $'N\\n0' ]";
    QTest::newRow("number literal out of range") << "$SQL --db demo.db 'select 1e400 x from dual'"
                                                 << 1 << "ORA-01426: numeric overflow: 1e400"
                                                 << ""
                                                 << "true";
    QTest::newRow("arithmetic out of range") << "$SQL --db demo.db 'select 1e308*10 x from dual'"
                                             << 1 << "ORA-01426: numeric overflow: 1e+308 * 10"
                                             << ""
                                             << "true";
    QTest::newRow("parameter out of range")
        << "$SQL --db demo.db --param n=1e400 'select :n x from dual'" << 1
        << "ORA-01426: numeric overflow: --param n=1e400"
        << ""
        << "true";
    QTest::newRow("database that is no database")
        << "echo hello > x.db; $SQL --db x.db 'select 1 x from dual'" << 1
        << "cannot open the database x.db: file is not a database"
        << ""
        << "true";
    // A file of another program, or an empty one: the report refuses it before anything is
    // written to it (bytes, mode, no file beside it); keldo-sql, a tool for any SQLite file,
    // changes it only as its statement does (the journal mode stays, an empty file stays empty).
    const QString otherDb =
        "python3 -c \"import sqlite3,sys;c=sqlite3.connect('other.db');"
        "c.execute('pragma journal_mode=' + sys.argv[1]);c.execute('create table t(x)');"
        "c.execute('insert into t values (1)');c.commit()\" ";
    const QString keepCopy = " && chmod 640 other.db && cp -p other.db orig.db && ";
    const QString leftAsItWas = "cmp -s other.db orig.db && [ $(stat -c %a other.db) = 640 ] && "
                                "! ls other.db-* 2>/dev/null";
    const QString notOurs = "cannot open the database other.db: it is not a database of this "
                            "program (27 of its tables are missing: DUAL, KELDO.KELDO_SESSION, "
                            "KELDO.CONFIG_KELDO, ...); the file is left as it was";
    QTest::newRow("report on another program's database")
        << otherDb + "delete" + keepCopy + "$REPORT --db other.db --output r.csv " + kPeriod << 1
        << notOurs << "" << leftAsItWas + " && [ ! -e r.csv ]";
    QTest::newRow("report on another program's database in write-ahead-log mode")
        << otherDb + "wal" + keepCopy + "$REPORT --db other.db --output r.pdf " + kPeriod << 1
        << notOurs << "" << leftAsItWas + " && [ ! -e r.pdf ]";
    QTest::newRow("report on an empty file")
        << ": > other.db; $REPORT --db other.db --output r.csv" << 1
        << "cannot open the database other.db: it is not a database of this program"
        << ""
        << "[ -e other.db ] && [ ! -s other.db ] && ! ls other.db-* 2>/dev/null";
    QTest::newRow("sql on another program's database keeps its journal mode")
        << otherDb + "delete" + keepCopy + "$SQL --db other.db 'select count(*) n from t'" << 0
        << ""
        << "N\n1\n"
        << leftAsItWas;
    QTest::newRow("sql on an empty file leaves it empty")
        << ": > other.db; $SQL --db other.db 'select 1 x from dual'" << 0 << ""
        << "X\n1\n"
        << "[ -e other.db ] && [ ! -s other.db ] && ! ls other.db-* 2>/dev/null";
    // A database the user may only read is read without a log or shared index left beside it:
    // such files would be the reader's, read-only, and every later write would fail.
    QTest::newRow("report on a read-only database leaves no file beside it")
        << "chown $USER_ID demo.db && chmod 444 demo.db && as_user $REPORT --db demo.db "
           "--output r.csv " +
               kPeriod
        << 0 << ""
        << ""
        << "! ls demo.db-* 2>/dev/null && [ $(wc -l < r.csv) -gt 10 ] && chmod 644 demo.db && "
           "as_user $SQL --db demo.db 'delete keldo_fin.historico_ocorrencia' >/dev/null && "
           "$DEMO --output demo.db --force --schema-only >/dev/null";
    // The folder takes no new file (the database's journal and log go beside it): reading works,
    // a write fails naming the folder.
    const QString readOnlyFolder = "mkdir ro && cp demo.db ro/ && chown $USER_ID ro/demo.db && "
                                   "chmod 555 ro && ";
    QTest::newRow("report in a folder the user cannot write")
        << readOnlyFolder + "as_user $REPORT --db ro/demo.db --output r.csv " + kPeriod +
               "; s=$?; chmod 755 ro; exit $s"
        << 0 << ""
        << ""
        << "cmp -s ro/demo.db demo.db && ! ls ro/demo.db-* 2>/dev/null && [ -s r.csv ]";
    QTest::newRow("sql write in a folder the user cannot write")
        << readOnlyFolder +
               "as_user $SQL --db ro/demo.db 'delete keldo_fin.historico_ocorrencia'; s=$?; "
               "chmod 755 ro; exit $s"
        << 1
        << "/ro does not let this user create files, and the database keeps its journal and "
           "log files beside it"
        << ""
        << "cmp -s ro/demo.db demo.db && ! ls ro/demo.db-* 2>/dev/null";
    // Temporary space runs out: the message names the full temporary folder or the limit. The
    // statement's sort (460,000 distinct texts) outgrows the engine's memory and goes to a file.
    const QString sorts =
        "Q=\"select count(distinct a.sequencial_titulo_pagar || '-' || b.sequencial_titulo_pagar "
        "|| '-' || c.sequencial_titulo_pagar || '-' || d.sequencial_titulo_pagar || ' a text long "
        "enough to fill the memory of the sort') n from keldo_fin.titulo_pagar a, "
        "keldo_fin.titulo_pagar b, keldo_fin.titulo_pagar c, keldo_fin.titulo_pagar d\"; "
        "export Q; ";
    QTest::newRow("sql sorting past the file-size limit")
        << sorts + "(ulimit -f 256; $SQL --db demo.db \"$Q\")" << 1
        << "disk I/O error: this process may write files of 262144 bytes at most (its file-size "
           "limit, ulimit -f): the database's files and the temporary ones in /"
        << ""
        << "! ls demo.db-* 2>/dev/null";
    QTest::newRow("sql sorting in a full temporary folder")
        << sorts +
               "mkdir t; if unshare -m true 2>/dev/null; then U='unshare -m'; "
               "elif unshare -rm true 2>/dev/null; then U='unshare -rm'; "
               "else echo 'SKIP: no mount namespace (unshare) to make a small temporary folder'; "
               "exit 0; fi; $U sh -c 'mount -t tmpfs -o size=256k tmpfs t && "
               "SQLITE_TMPDIR=\"$PWD/t\" \"$SQL\" --db demo.db \"$Q\" 2> err'; s=$?; cat err >&2; "
               "grep -q \"in the temporary folder $PWD/t, where a statement sorts\" err && "
               "echo named the folder; exit $s"
        << 1 << "database or disk is full: no space is left in the temporary folder /"
        << "named the folder"
        << "! ls demo.db-* 2>/dev/null";
    // "In use" is a lock another program holds, in either journal mode; what a program left
    // beside a database nobody holds goes with the database it belonged to.
    QTest::newRow("demo-db --force over a database another program reads in rollback mode")
        << "mkfifo ready go; python3 -c \"import sqlite3;"
           "c=sqlite3.connect('r.db',isolation_level=None);c.execute('create table t(x)');"
           "c.execute('begin');c.execute('select count(*) from t').fetchall();"
           "print('reading',flush=True);open('go').read();c.execute('commit');"
           "c.execute('insert into t values (1)');open('log','w').write('written')\" > ready & "
           "P=$!; read line < ready; $DEMO --output r.db --force --schema-only; s=$?; "
           "echo > go; wait $P; exit $s"
        << 1 << "r.db: the database is in use (a program holds a lock on"
        << ""
        << "[ \"$(cat log)\" = written ]";
    QTest::newRow("demo-db --force over a log nobody holds")
        << "$DEMO --output s.db --schema-only >/dev/null && echo stale > s.db-wal && "
           "echo stale > s.db-shm && echo stale > s.db-journal && "
           "$DEMO --output s.db --force"
        << 0 << ""
        << "s.db: demo data set"
        << "! ls s.db-* 2>/dev/null && [ \"$($SQL --db s.db 'select count(*) n from "
           "keldo_fis.empresa')\" = $'N\\n3' ]";
    // Settings of the database file out of the driver's range, or given empty, are usage errors.
    QTest::newRow("sql mapping size past what the driver maps")
        << "$SQL --db demo.db --mmap-size 1073741825 'select 1 x from dual'" << 2
        << "keldo-sql: --mmap-size takes megabytes (0 to 1073741824), not '1073741825'"
        << ""
        << "true";
    QTest::newRow("sql empty busy timeout")
        << "$SQL --db demo.db --busy-timeout '' 'select 1 x from dual'" << 2
        << "keldo-sql: --busy-timeout takes milliseconds (0 to 2147483647), not ''"
        << ""
        << "true";
    QTest::newRow("report mapping size of 2147483647")
        << "$REPORT --db demo.db --mmap-size 2147483647 --output r.csv" << 2
        << "keldo-report: --mmap-size takes megabytes (0 to 1073741824), not '2147483647'"
        << ""
        << "[ ! -e r.csv ]";
    QTest::newRow("report empty mapping size")
        << "$REPORT --db demo.db --mmap-size '' --output r.csv" << 2
        << "keldo-report: --mmap-size takes megabytes (0 to 1073741824), not ''"
        << ""
        << "[ ! -e r.csv ]";
    // Another program writes: it holds its write transaction (every advance deleted, not yet
    // committed) until it is killed. `$WRITER > ready &` starts it; `read < ready` waits until
    // it holds the transaction.
    const QString writer =
        "mkfifo ready; python3 -c \"import sqlite3,time;"
        "c=sqlite3.connect('demo.db',isolation_level=None);c.execute('begin immediate');"
        "c.execute('delete from \\\"KELDO_FIN.TITULO_PAGAR\\\"');print('locked',flush=True);"
        "time.sleep(120)\" > ready & W=$!; read line < ready; ";
    const QString elapsed = "start=$(date +%s%N); ";
    const QString ms = "$(( ($(date +%s%N) - start) / 1000000 ))";
    QTest::newRow("report while another program writes: committed rows, no wait")
        << "$REPORT --db demo.db --output before.csv " + kPeriod + " && " + writer + elapsed +
               "$REPORT --db demo.db --busy-timeout 60000 --output during.csv " + kPeriod +
               "; s=$?; t=" + ms + "; kill $W; [ $t -lt 30000 ] && echo without waiting; exit $s"
        << 0 << ""
        << "without waiting"
        << "cmp before.csv during.csv && [ $(wc -l < during.csv) -gt 10 ]";
    QTest::newRow("second writer fails with ORA-00054 after the configured wait")
        << writer + elapsed +
               "$SQL --db demo.db --busy-timeout 700 'delete keldo_fin.historico_ocorrencia'; "
               "s=$?; t=" +
               ms +
               "; kill $W; [ $t -ge 700 ] && [ $t -lt 5000 ] && echo waited the timeout; exit $s"
        << 1
        << "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired\n"
           "database is locked"
        << "waited the timeout"
        << "[ \"$($SQL --db demo.db 'select count(*) n from keldo_fin.historico_ocorrencia')\" "
           "!= $'N\\n0' ]";
    // PNG pages: the database is none of them; a run's pages replace the earlier run's, all of
    // them or none.
    QTest::newRow("report pages over the database")
        << "cp demo.db r-001.png; $REPORT --db r-001.png --output r.png " + kPeriod << 2
        << "r-001.png is the database file"
        << ""
        << "cmp -s r-001.png demo.db && " + noTemporary;
    QTest::newRow("report pages over the database through a link")
        << "cp demo.db keep.db; ln -s demo.db r-003.png; $REPORT --db demo.db --output r.png " +
               kPeriod
        << 2 << "r-003.png is the database file"
        << ""
        << "cmp -s demo.db keep.db && [ -L r-003.png ] && ! ls r-001.png";
    const QString allPng = "for f in r-???.png; do [ \"$(head -c 4 $f | tail -c 3)\" = PNG ] || "
                           "exit 1; done";
    QTest::newRow("report pages replace every page of an earlier run")
        << "for i in $(seq -w 1 040); do echo old > r-$i.png; done; echo mine > r-0041.png; "
           "$REPORT --db demo.db --output r.png " +
               kPeriod
        << 0 << ""
        << ""
        << allPng +
               " && [ \"$(cat r-0041.png)\" = mine ] && mkdir f && $REPORT --db demo.db "
               "--output f/r.png " +
               kPeriod + " && [ $(ls r-???.png | wc -l) = $(ls f/r-???.png | wc -l) ] && " +
               noTemporary;
    QTest::newRow("report pages all or none when one cannot be moved")
        << "echo old > r-001.png; mkdir r-002.png; $REPORT --db demo.db --output r.png " + kPeriod
        << 1 << "r-002.png: Is a directory"
        << ""
        << "[ \"$(cat r-001.png)\" = old ] && [ -d r-002.png ] && [ $(ls | grep -c png) = 2 ] && " +
               noTemporary;
    // Outputs that are no regular file are refused before anything is read (a reader waiting
    // on a FIFO would wait for ever).
    QTest::newRow("report output is a FIFO")
        << "mkfifo r.csv; $REPORT --db demo.db --output r.csv" << 2
        << "cannot write r.csv: not a regular file (a FIFO); only a regular file is replaced"
        << ""
        << "[ -p r.csv ] && " + noTemporary;
    QTest::newRow("report PDF output is a FIFO")
        << "mkfifo r.pdf; $REPORT --db demo.db --output r.pdf " + kPeriod << 2
        << "cannot write r.pdf: not a regular file (a FIFO)"
        << ""
        << "[ -p r.pdf ] && " + noTemporary;
    QTest::newRow("report page is a FIFO")
        << "mkfifo r-002.png; $REPORT --db demo.db --output r.png " + kPeriod << 2
        << "r-002.png: not a regular file (a FIFO)"
        << ""
        << "[ -p r-002.png ] && ! ls r-001.png && " + noTemporary;
    // A closed terminal or SSH session, and SIGQUIT, clean up as SIGINT and SIGTERM do (job
    // control on: a background job would start with SIGQUIT ignored).
    QTest::newRow("report hung up leaves no temporary and the old file")
        << "$DEMO --output big.db --advances 20000 >/dev/null && echo old > r.pdf && "
           "{ $REPORT --db big.db --output r.pdf " +
               kPeriod +
               " & for i in $(seq 600); do ls -A | grep -q '^\\.r\\.pdf\\.tmp-' && break; "
               "sleep 0.1; done; ls -A | grep -q '^\\.r\\.pdf\\.tmp-' && echo writing; "
               "kill -HUP $!; wait $!; }"
        << 129 << ""
        << "writing"
        << "[ \"$(cat r.pdf)\" = old ] && " + noTemporary;
    QTest::newRow("report pages quit leave no temporary folder")
        << "set -m; ulimit -c 0; $DEMO --output big.db --advances 20000 >/dev/null && "
           "{ $REPORT --db big.db --output p.png " +
               kPeriod +
               " & for i in $(seq 600); do ls .p.png.tmp-*/2.png >/dev/null 2>&1 && break; "
               "sleep 0.1; done; ls .p.png.tmp-*/2.png >/dev/null 2>&1 && echo pages written; "
               "kill -QUIT $!; wait $!; }"
        << 131 << ""
        << "pages written" << noTemporary + " && ! ls | grep -q png";
    QTest::newRow("demo-db hung up leaves no temporary")
        << "$DEMO --output big.db --advances 400000 & sleep 1; kill -HUP $!; wait $!" << 129 << ""
        << ""
        << "[ ! -e big.db ] && " + noTemporary;
    // What a run killed outright (SIGKILL) leaves, the next run to the same target removes.
    QTest::newRow("a killed demo-db's temporary goes with the next run")
        << "$DEMO --output big.db --advances 400000 & sleep 1; { kill -KILL $!; wait $!; } "
           "2>/dev/null; ls -A | grep -q '^\\.big\\.db\\.tmp-' && echo left behind; "
           "$DEMO --output big.db --schema-only"
        << 0 << ""
        << "left behind"
        << "[ -s big.db ] && " + noTemporary;
    QTest::newRow("a killed report's page folder goes with the next run")
        << "$DEMO --output big.db --advances 20000 >/dev/null && "
           "{ $REPORT --db big.db --output p.png " +
               kPeriod +
               " & for i in $(seq 600); do ls .p.png.tmp-*/2.png >/dev/null 2>&1 && break; "
               "sleep 0.1; done; { kill -KILL $!; wait $!; } 2>/dev/null; "
               "ls -A | grep -q '^\\.p\\.png\\.tmp-' && echo left behind; "
               "$REPORT --db demo.db --output p.png " +
               kPeriod + "; }"
        << 0 << ""
        << "left behind" << noTemporary + " && [ -s p-001.png ]";
    // Names up to the longest a file system takes (255 bytes) are written.
    QTest::newRow("report output of 125 accented letters")
        << "$REPORT --db demo.db --output $(printf '\u00e9%.0s' $(seq 125)).csv" << 0 << ""
        << ""
        << "[ -s $(printf '\u00e9%.0s' $(seq 125)).csv ] && " + noTemporary;
    QTest::newRow("demo-db output of 255 bytes")
        << "$DEMO --output $(printf 'd%.0s' $(seq 252)).db --schema-only" << 0 << ""
        << "empty schema"
        << "[ -s $(printf 'd%.0s' $(seq 252)).db ] && " + noTemporary;
    QTest::newRow("report pages of 250 bytes")
        << "$REPORT --db demo.db --output $(printf 'p%.0s' $(seq 242)).png " + kPeriod << 0 << ""
        << ""
        << "[ -s $(printf 'p%.0s' $(seq 242))-001.png ] && " + noTemporary;
    // Standard output is checked everywhere, help texts and summaries included.
    QTest::newRow("demo-db summary to a full disk")
        << "$DEMO --output x.db --schema-only > /dev/full" << 1
        << "keldo-demo-db: cannot write the output: No space left on device"
        << ""
        << "true";
    QTest::newRow("demo-db help to a full disk")
        << "$DEMO --help > /dev/full" << 1
        << "keldo-demo-db: cannot write the output: No space left on device"
        << ""
        << "true";
    QTest::newRow("report help to a full disk")
        << "$REPORT --help > /dev/full" << 1
        << "keldo-report: cannot write the output: No space left on device"
        << ""
        << "true";
    QTest::newRow("sql help to a full disk")
        << "$SQL --help > /dev/full" << 1
        << "keldo-sql: cannot write the output: No space left on device"
        << ""
        << "true";
    // A number is held as a double: digits a double would change are refused, and t: binds
    // them as text.
    QTest::newRow("parameter a double cannot hold")
        << "$SQL --db demo.db --param x=12345678901234567 'select :x x from dual'" << 2
        << "a number keeps 15 to 17 significant digits and this one would be 12345678901234568; "
           "to bind the digits as text give --param x=t:12345678901234567"
        << ""
        << "true";
    QTest::newRow("parameter with more decimals than a double keeps")
        << "$SQL --db demo.db --param x=0.30000000000000000001 'select :x x from dual'" << 2
        << "this one would be 0.3;"
        << ""
        << "true";
    QTest::newRow("parameter bound as text")
        << "$SQL --db demo.db --param x=t:12345678901234567 'select :x x from dual'" << 0 << ""
        << "X\n12345678901234567\n"
        << "true";
    QTest::newRow("parameter a double holds")
        << "$SQL --db demo.db --param x=0.1 --param y=1e3 'select :x + 0.2 x, :y y from dual'" << 0
        << ""
        << "X,Y\n0.3,1000\n"
        << "true";
    // A date column holding a text in another form: an error naming the table, the column and
    // the value; the report prints nothing rather than other rows' dates in raw form.
    const QString badDate =
        "$SQL --db demo.db \"update keldo_fin.titulo_pagar set data_emissao = '12/01/2024' "
        "where sequencial_titulo_pagar = 1001\" >/dev/null && ";
    const QString badDateMessage = "ORA-01861: literal does not match format string: "
                                   "KELDO_FIN.TITULO_PAGAR.DATA_EMISSAO holds '12/01/2024'";
    QTest::newRow("report with a date that is no date")
        << badDate + "$REPORT --db demo.db --output r.pdf " + kPeriod << 1 << badDateMessage << ""
        << "[ ! -e r.pdf ] && " + noTemporary;
    QTest::newRow("report rows with a date that is no date")
        << badDate + "$REPORT --db demo.db --output r.csv --query subrelatorio " + kPeriod << 1
        << badDateMessage << ""
        << "[ ! -e r.csv ] && " + noTemporary;
    QTest::newRow("sql with a date that is no date")
        << badDate + "$SQL --db demo.db 'select data_emissao from keldo_fin.titulo_pagar'" << 1
        << badDateMessage << ""
        << "true";
    QTest::newRow("sql cells safe for spreadsheets")
        << "$SQL --db demo.db \"select '=1+2' a, '-x' b, '@y' c, '+1' d, 'ok' e, -3 f from dual\""
        << 0 << ""
        << "A,B,C,D,E,F\n\"'=1+2\",\"'-x\",\"'@y\",\"'+1\",ok,-3\n"
        << "true";
    QTest::newRow("sql raw cells")
        << "$SQL --raw-csv --db demo.db \"select '=1+2' a, '-x' b from dual\"" << 0 << ""
        << "A,B\n=1+2,-x\n"
        << "true";
}

void TestFaults::commandLine()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QString, stderrHolds);
    QFETCH(QString, stdoutHolds);
    QFETCH(QString, check);
    if (script.contains(QLatin1String("as_user")) && ::geteuid() == 0 &&
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("runs as root, which ignores file modes, and setpriv (util-linux) is missing to "
              "run the program as another user");
    script = userPrelude() + script;
    check = userPrelude() + check;
    QTemporaryDir dir;
    QVERIFY(QFile::copy(m_demo.filePath("demo.db"), dir.filePath("demo.db")));
    QProcess bash;
    bash.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SQL", program("keldo-sql"));
    env.insert("REPORT", program("keldo-report"));
    env.insert("DEMO", program("keldo-demo-db"));
    bash.setProcessEnvironment(env);
    bash.start("bash", {"-c", script});
    QVERIFY(bash.waitForFinished(120000));
    const QString out = QString::fromUtf8(bash.readAllStandardOutput());
    const QString err = QString::fromUtf8(bash.readAllStandardError());
    if (out.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(out.mid(6).trimmed()));
    QVERIFY2(bash.exitCode() == status,
             qPrintable(QString("status %1, stderr: %2").arg(bash.exitCode()).arg(err)));
    QVERIFY2(err.contains(stderrHolds), qPrintable(err));
    if (stderrHolds.isEmpty() && status == 0)
        QCOMPARE(err, QString());
    QVERIFY2(out.contains(stdoutHolds), qPrintable(out));
    QProcess after;
    after.setWorkingDirectory(dir.path());
    after.setProcessEnvironment(env);
    after.start("bash", {"-c", check});
    QVERIFY(after.waitForFinished());
    QVERIFY2(after.exitCode() == 0,
             qPrintable("check failed: " + check + "\n" +
                        QDir(dir.path())
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                            .join(' ')));
}

void TestFaults::csvCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::addColumn<QString>("raw");
    QTest::newRow("formula") << "=SUM(A1:A9)"
                             << "\"'=SUM(A1:A9)\""
                             << "=SUM(A1:A9)";
    QTest::newRow("formula with a quote and a comma") << "=HYPERLINK(\"x\",1)"
                                                      << "\"'=HYPERLINK(\"\"x\"\",1)\""
                                                      << "\"=HYPERLINK(\"\"x\"\",1)\"";
    QTest::newRow("tab first") << "\tx"
                               << "\"'\tx\""
                               << "\tx";
    QTest::newRow("minus inside is text") << "a-b"
                                          << "a-b"
                                          << "a-b";
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b" << QString("a") + QChar(0xFFFD) + "b"
                         << QString("a") + QChar(0) + "b";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestFaults::csvCells()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QFETCH(QString, raw);
    QCOMPARE(keldo::exporting::csvText(text, keldo::exporting::CsvCells::SpreadsheetSafe), safe);
    QCOMPARE(keldo::exporting::csvText(text, keldo::exporting::CsvCells::Raw), raw);
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
