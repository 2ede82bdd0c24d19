// keldo_functions.so in the sqlite3 shell: what keldo-sql --translate prints runs there as it
// stands after .load, and gives the rows keldo-sql gives through the data-access layer.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both paths are built from KELDO_BINARY_DIR, a macro the build supplies: the tools sit under bin/
// and the extension under lib/.
const QString kBin = QStringLiteral(KELDO_BINARY_DIR "/bin/");
const QString kExtension = QStringLiteral(KELDO_BINARY_DIR "/lib/keldo_functions.so");

// Runs a program and returns its standard output followed by its standard error, so a failure
// message is part of the text a test compares or prints. status receives the exit code only when
// the process finishes within 60 seconds; on a timeout it is left untouched and the text is
// "(timed out)".
QString run(const QString& program, const QStringList& args, int* status = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("(timed out)");
    if (status)
        *status = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

class TstSqliteExtension : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void translatedStatementRunsInTheShell_data();
    void translatedStatementRunsInTheShell();
    void loadReportsAFailure();

private:
    // m_dir holds demo.db for the whole test case; QTemporaryDir removes the folder when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_db;
};

// Builds once, with keldo-demo-db, the database every data row reads; a nonzero exit stops the
// test case before any row runs.
void TstSqliteExtension::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath("demo.db");
    int status = -1;
    run(kBin + "keldo-demo-db", {"--output", m_db}, &status);
    QCOMPARE(status, 0);
}

void TstSqliteExtension::translatedStatementRunsInTheShell_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("Oracle semantics of the bridge")
        << "select upper('ação') u, 0.7 + 0.1 s, decode(null, null, 'igual', 'outro') d, "
           "nvl('', 'vazio') n, 'a' || null || 'b' c from dual";
    QTest::newRow("a package function of the suite")
        << "select keldo.pkg_erro.mensagem_erro('ORA-01476: divisor is equal to zero') m "
           "from dual";
    QTest::newRow("outer join over the demo data")
        << "select f.codigo_fornecedor, f.razao_social, count(t.codigo_fornecedor) titulos "
           "from keldo_mat.fornecedor f, keldo_fin.titulo_pagar t "
           "where t.codigo_fornecedor(+) = f.codigo_fornecedor "
           "group by f.codigo_fornecedor, f.razao_social order by f.codigo_fornecedor";
}

void TstSqliteExtension::translatedStatementRunsInTheShell()
{
    QFETCH(QString, statement);
    int status = -1;
    const QString translated = run(kBin + "keldo-sql", {"--translate", statement}, &status);
    QCOMPARE(status, 0);
    // The .load dot-command is passed as an argument ahead of the translated text, so the shell
    // loads the extension first and then runs the statement; -header and the comma separator give
    // the same layout keldo-sql prints.
    const QString shell =
        run("sqlite3", {"-header", "-separator", ",", m_db, ".load " + kExtension, translated},
            &status);
    QVERIFY2(status == 0, qPrintable(shell));
    // The untranslated statement through keldo-sql against the same file: its output is what the
    // shell's must equal.
    const QString layer = run(kBin + "keldo-sql", {"--db", m_db, statement}, &status);
    QCOMPARE(status, 0);
    // At least two newlines, a header and one row, so an empty result on both sides cannot pass.
    QVERIFY(layer.count('\n') >= 2);
    // Carriage returns are removed from the shell's output so that line endings alone cannot fail
    // the comparison.
    QCOMPARE(QString(shell).remove('\r'), layer);
}

// Without the extension the translated text names functions the shell does not know.
void TstSqliteExtension::loadReportsAFailure()
{
    int status = -1;
    const QString translated =
        run(kBin + "keldo-sql", {"--translate", "select 0.7 + 0.1 s from dual"}, &status);
    // No .load here: sqlite3 must exit nonzero and name ORA_ADD, the function the translated
    // addition calls, in its error.
    const QString shell = run("sqlite3", {m_db, translated}, &status);
    QVERIFY(status != 0);
    QVERIFY2(shell.contains("ORA_ADD"), qPrintable(shell));
}

QTEST_GUILESS_MAIN(TstSqliteExtension)
#include "tst_sqliteextension.moc"
