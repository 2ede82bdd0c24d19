// Faults a user meets with the command-line programs, each tried as that user would in a shell:
// an output that is the database itself, a full disk, a file-size limit, an interrupt, --force
// over a device or a FIFO, text cells that a spreadsheet would run as formulas. Each case is a
// small bash script run in a fresh folder holding the demo database (demo.db), with the
// programs as $SQL, $REPORT and $DEMO; it states the exit status, what stderr and stdout must
// hold, and a check (bash, status 0 when the files are as they must be) run afterwards.

#include "csvwriter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString program(const char* name)
{
    return QStringLiteral(KELDO_BINARY_DIR "/bin/") + QLatin1String(name);
}

// A wide period so that the demo's advances all come out.
const QString kPeriod = QStringLiteral("--data-inicial 01/01/2000 --data-final 31/12/2030 "
                                       "--data-base 31/12/2030 --analitico --compensados");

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
               " & for i in $(seq 600); do ls .keldo-report-*/2.png >/dev/null 2>&1 && break; "
               "sleep 0.1; done; ls .keldo-report-*/2.png >/dev/null 2>&1 && echo pages written; "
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
    QVERIFY2(bash.exitCode() == status,
             qPrintable(QString("status %1, stderr: %2").arg(bash.exitCode()).arg(err)));
    QVERIFY2(err.contains(stderrHolds), qPrintable(err));
    if (stderrHolds.isEmpty() && status == 0)
        QCOMPARE(err, QString());
    QVERIFY2(out.contains(stdoutHolds), qPrintable(out));
    QProcess after;
    after.setWorkingDirectory(dir.path());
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
    QCOMPARE(keldo::cli::csvText(text, keldo::cli::CsvCells::SpreadsheetSafe), safe);
    QCOMPARE(keldo::cli::csvText(text, keldo::cli::CsvCells::Raw), raw);
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
