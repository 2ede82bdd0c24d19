// The report through a real ODBC driver: keldo-report on the SQLite ODBC driver through unixODBC
// (the data source loading keldo_functions.so, the statements through the dialect bridge) writes
// the same CSV, byte for byte, as on the embedded database, for each of the report's three
// statements, on the demo database and on a generated one. The layouts run through it as well.

#include "odbcdatasource.h"

#include <QProcess>
#include <QtTest>

namespace {

QString program(const char* name)
{
    return QStringLiteral(KELDO_BINARY_DIR "/bin/") + QLatin1String(name);
}

const QStringList kPeriod = {"--data-inicial", "01/01/2000", "--data-final", "31/12/2030",
                             "--data-base",    "31/12/2030", "--compensados"};

QByteArray runReport(const QStringList& args, int* status)
{
    QProcess p;
    p.start(program("keldo-report"), args);
    if (!p.waitForFinished(300000)) {
        *status = -1;
        return {};
    }
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    return p.readAllStandardError();
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstOdbcReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameCsvAsTheEmbeddedDatabase_data();
    void sameCsvAsTheEmbeddedDatabase();
    void layoutThroughOdbc();

private:
    std::unique_ptr<OdbcDataSources> m_sources;
    QTemporaryDir m_dir;
};

void TstOdbcReport::initTestCase()
{
    if (!OdbcDataSources::available())
        QSKIP("the SQLite ODBC driver (libsqliteodbc) is not installed");
    m_sources = std::make_unique<OdbcDataSources>();
    QCOMPARE(QProcess::execute(program("keldo-demo-db"), {"--output", m_dir.filePath("demo.db")}),
             0);
    QCOMPARE(QProcess::execute(program("keldo-demo-db"), {"--output", m_dir.filePath("gen.db"),
                                                          "--advances", "300", "--seed", "7"}),
             0);
    m_sources->add("keldo_demo", m_dir.filePath("demo.db"));
    m_sources->add("keldo_gen", m_dir.filePath("gen.db"));
}

void TstOdbcReport::sameCsvAsTheEmbeddedDatabase_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("options");
    for (const char* db : {"demo", "gen"}) {
        for (const char* query : {"relatorio", "subrelatorio", "sintetico"}) {
            QTest::addRow("%s, %s", db, query)
                << db << query << QStringList{"--analitico", "--alfabetica"};
        }
        QTest::addRow("%s, sintetico of one company", db)
            << db << "sintetico" << QStringList{"--empresa", "1", "--sem-compensados"};
    }
}

void TstOdbcReport::sameCsvAsTheEmbeddedDatabase()
{
    QFETCH(QString, database);
    QFETCH(QString, query);
    QFETCH(QStringList, options);
    const QStringList common = kPeriod + options + QStringList{"--query", query};
    const QString embedded = m_dir.filePath(database + "-" + query + "-embedded.csv");
    const QString odbc = m_dir.filePath(database + "-" + query + "-odbc.csv");
    int status = -1;
    QByteArray err = runReport(
        QStringList{"--db", m_dir.filePath(database + ".db"), "--output", embedded} + common,
        &status);
    QVERIFY2(status == 0, err.constData());
    err = runReport(
        QStringList{"--dsn", "keldo_" + database, "--dialect", "sqlite", "--output", odbc} + common,
        &status);
    QVERIFY2(status == 0, err.constData());
    const QByteArray expected = contents(embedded);
    QVERIFY(expected.count('\n') > 2); // the statement found rows
    QCOMPARE(contents(odbc), expected);
}

// The whole analytic run (its company block, logo, sub-report filter) as a PDF.
void TstOdbcReport::layoutThroughOdbc()
{
    const QString pdf = m_dir.filePath("odbc.pdf");
    int status = -1;
    const QByteArray err = runReport(
        QStringList{"--dsn", "keldo_demo", "--dialect", "sqlite", "--output", pdf, "--analitico"} +
            kPeriod,
        &status);
    QVERIFY2(status == 0, err.constData());
    QVERIFY(contents(pdf).startsWith("%PDF"));
}

QTEST_GUILESS_MAIN(TstOdbcReport)
#include "tst_odbcreport.moc"
