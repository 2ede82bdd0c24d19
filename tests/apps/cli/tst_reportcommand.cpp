// keldo-report's command line: options and their defaults, usage errors naming the option, the
// window's period message with status 2, database errors with status 1, and the CSV of each
// query over a small database.

#include "reportcommand.h"
#include "advancefixture.h"

#include "embeddeddatabase.h"
#include "tdatetime.h"

#include <QtTest>

#include <cstdio>

using namespace keldo;
using cli::reportcommand::Options;
using cli::reportcommand::QueryChoice;

namespace {

const format::TDateTime kToday = format::EncodeDate(2025, 3, 14);

QString readAll(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray bytes;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, qsizetype(n));
    return QString::fromUtf8(bytes);
}

QStringList base()
{
    return {"--db", "x.db", "--output", "out.csv"};
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { embedded::installEmbeddedDatabase(); }
    void defaults();
    void options();
    void usageErrors_data();
    void usageErrors();
    void periodRefused();
    void databaseError();
    void csvOfEachQuery_data();
    void csvOfEachQuery();
};

void TestReportCommand::defaults()
{
    const Options o = cli::reportcommand::parseArguments(base(), kToday);
    QCOMPARE(o.database, QString("x.db"));
    QCOMPARE(o.output, QString("out.csv"));
    QCOMPARE(o.query, QueryChoice::Layout);
    QCOMPARE(o.filter.codigoEmpresa, 0.0);
    QCOMPARE(o.filter.codigoFornecedor, 0.0);
    QCOMPARE(o.filter.empenho, 0.0);
    QCOMPARE(o.filter.ordemVenda, 0.0);
    QCOMPARE(o.filter.numeroOrdemCompra, 0.0);
    QCOMPARE(o.filter.anoOrdemCompra, 2025.0);
    QCOMPARE(o.filter.dataInicial, kToday);
    QCOMPARE(o.filter.dataFinal, kToday);
    QCOMPARE(o.filter.dataBase, kToday);
    QVERIFY(o.filter.pendentes);
    QVERIFY(!o.filter.compensados);
    QVERIFY(!o.filter.analitico);
    QVERIFY(o.filter.ordemNumerica);
    QVERIFY(!o.filter.filtraRede);
}

void TestReportCommand::options()
{
    const Options o =
        cli::reportcommand::parseArguments(base() + QStringList{"--empresa",       "2",
                                                                "--fornecedor",    "100",
                                                                "--empenho",       "10",
                                                                "--ordem-venda",   "5001",
                                                                "--ordem-compra",  "2024/15",
                                                                "--data-inicial",  "01/01/2024",
                                                                "--data-final",    "30/06/2024",
                                                                "--data-base",     "29/02/2024",
                                                                "--sem-pendentes", "--compensados",
                                                                "--analitico",     "--alfabetica",
                                                                "--rede",          "--query",
                                                                "subrelatorio"},
                                           kToday);
    QCOMPARE(o.filter.codigoEmpresa, 2.0);
    QCOMPARE(o.filter.codigoFornecedor, 100.0);
    QCOMPARE(o.filter.empenho, 10.0);
    QCOMPARE(o.filter.ordemVenda, 5001.0);
    QCOMPARE(o.filter.anoOrdemCompra, 2024.0);
    QCOMPARE(o.filter.numeroOrdemCompra, 15.0);
    QCOMPARE(o.filter.dataInicial, format::EncodeDate(2024, 1, 1));
    QCOMPARE(o.filter.dataFinal, format::EncodeDate(2024, 6, 30));
    QCOMPARE(o.filter.dataBase, format::EncodeDate(2024, 2, 29));
    QVERIFY(!o.filter.pendentes);
    QVERIFY(o.filter.compensados);
    QVERIFY(o.filter.analitico);
    QVERIFY(!o.filter.ordemNumerica);
    QVERIFY(o.filter.filtraRede);
    QCOMPARE(o.query, QueryChoice::SubRelatorio);
    // The last of two opposite switches wins.
    QVERIFY(cli::reportcommand::parseArguments(base() + QStringList{"--analitico", "--sintetico"},
                                               kToday)
                .filter.analitico == false);
}

void TestReportCommand::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    QTest::newRow("no db") << QStringList{"--output", "a.csv"} << "--db";
    QTest::newRow("no output") << QStringList{"--db", "x.db"} << "--output";
    QTest::newRow("not csv") << QStringList{"--db", "x.db", "--output", "a.txt"} << "--output";
    QTest::newRow("letters in a code")
        << base() + QStringList{"--fornecedor", "12a"} << "--fornecedor";
    QTest::newRow("negative code") << base() + QStringList{"--empresa", "-1"} << "--empresa";
    QTest::newRow("code missing") << base() + QStringList{"--empenho"} << "--empenho";
    QTest::newRow("date of 30 February")
        << base() + QStringList{"--data-base", "30/02/2024"} << "--data-base";
    QTest::newRow("date in another form")
        << base() + QStringList{"--data-inicial", "2024-01-01"} << "--data-inicial";
    QTest::newRow("short date") << base() + QStringList{"--data-final", "1/1/2024"}
                                << "--data-final";
    QTest::newRow("purchase order without year")
        << base() + QStringList{"--ordem-compra", "15"} << "--ordem-compra";
    QTest::newRow("unknown query") << base() + QStringList{"--query", "outra"} << "--query";
    QTest::newRow("unknown option") << base() + QStringList{"--xyz", "1"} << "--xyz";
    QTest::newRow("stray argument") << base() + QStringList{"solto"} << "solto";
}

void TestReportCommand::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    try {
        cli::reportcommand::parseArguments(args, kToday);
        QFAIL("accepted");
    } catch (const std::invalid_argument& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(named), e.what());
    }
}

void TestReportCommand::periodRefused()
{
    Options o = cli::reportcommand::parseArguments(
        base() + QStringList{"--data-inicial", "02/01/2024", "--data-final", "01/01/2024"}, kToday);
    std::FILE* err = std::tmpfile();
    QCOMPARE(cli::reportcommand::run(o, err), int(cli::reportcommand::UsageFailure));
    QCOMPARE(readAll(err), QString("A data inicial não pode ser maior que a final!\n"));
    std::fclose(err);
    QVERIFY(!QFile::exists("out.csv"));
}

void TestReportCommand::databaseError()
{
    QTemporaryDir dir;
    Options o = cli::reportcommand::parseArguments(
        {"--db", dir.filePath("missing.db"), "--output", dir.filePath("out.csv")}, kToday);
    std::FILE* err = std::tmpfile();
    QCOMPARE(cli::reportcommand::run(o, err), int(cli::reportcommand::DatabaseFailure));
    QVERIFY(!readAll(err).trimmed().isEmpty());
    std::fclose(err);
    QVERIFY(!QFile::exists(dir.filePath("out.csv")));
    QVERIFY(!QFile::exists(dir.filePath("missing.db")));
}

void TestReportCommand::csvOfEachQuery_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("expected");
    const QString header =
        "DESCRICAO_FORNECEDOR,QUEBRA_FORNECEDOR,RAZAO_FORNECEDOR,RAZAO_SOCIAL_EMPRESA,"
        "CONTA_CONTABIL,P_ORDEM_COMPRA,P_ORDEM_VENDA,P_ANO_ORDEM_COMPRA,DATA_INICIAL,DATA_FINAL,"
        "DATA_BASE,CODIGO_EMPRESA,CODIGO_FORNECEDOR,RAZAO_SOCIAL,CHAVE,NUMERO_TITULO,DATA,"
        "VALOR_ADIANTAMENTO,ORDEM_COMPRA,ID_ORDEM_VENDA,T_COMPENSADO,T_RESARCIDO,"
        "TOTAL_COMPENSADO,TOTAL_RESARCIDO\n";
    QTest::newRow("analytic: the advance list")
        << QStringList{"--analitico"}
        << header +
               "10 - ZETA COMERCIO,ZETA COMERCIO 10,< TODOS >,< TODAS >,< TODAS >,< TODAS >,"
               "< TODAS >,2025,2024-01-01 00:00:00,2024-12-31 00:00:00,2024-12-31 00:00:00,1,10,"
               "ZETA COMERCIO,100,90100,2024-02-01 00:00:00,1000,,,250.5,0,250.5,0\n";
    QTest::newRow("document list")
        << QStringList{"--analitico", "--query", "subrelatorio"}
        << "TIPO,CODIGO_FORNECEDOR,RAZAO_SOCIAL,CODIGO_EMPRESA,CHAVE,NUMERO_TITULO,DATA,"
           "VALOR_ADIANTAMENTO,COMPENSADO,RESARCIDO,DOC,DATA_DOC,VALOR_DOC,RAZAO_EMPRESA,"
           "DESCRICAO_FORNECEDOR,QUEBRA_FORNECEDOR,RAZAO_FORNECEDOR,RAZAO_SOCIAL_EMPRESA,"
           "DATA_INICIAL,DATA_FINAL,T_COMPENSADO,T_RESARCIDO,SALDO\n"
           "N,10,ZETA COMERCIO,1,100,90100,2024-02-01 00:00:00,1000,0,0,TIT - 90100,"
           "2024-01-10 00:00:00,1000,ALFA ALIMENTOS LTDA,10 - ZETA COMERCIO,ZETA COMERCIO 10,"
           "< TODOS >,< TODAS >,2024-01-01 00:00:00,2024-12-31 00:00:00,250.5,0,1000\n"
           "N,10,ZETA COMERCIO,1,100,90100,2024-02-01 00:00:00,1000,250.5,0,NF - 7,"
           "2024-03-01 00:00:00,250.5,ALFA ALIMENTOS LTDA,10 - ZETA COMERCIO,ZETA COMERCIO 10,"
           "< TODOS >,< TODAS >,2024-01-01 00:00:00,2024-12-31 00:00:00,250.5,0,749.5\n";
    QTest::newRow("synthetic by default, with the order texts from the filter")
        << QStringList{"--empresa", "1", "--ordem-compra", "2024/15"}
        << "DESCRICAO_FORNECEDOR,RAZAO_SOCIAL,QUEBRA_FORNECEDOR,CODIGO_FORNECEDOR,"
           "RAZAO_FORNECEDOR,RAZAO_SOCIAL_EMPRESA,CONTA_CONTABIL,DATA_INICIAL,DATA_FINAL,"
           "VALOR_ADIANTAMENTO,COMPENSADO,RESARCIDO,SALDO,PERCENTUAL,P_ORDEM_COMPRA,"
           "P_ORDEM_VENDA,P_ANO_ORDEM_COMPRA\n"
           "10 - ZETA COMERCIO,ZETA COMERCIO,ZETA COMERCIO 10,10,< TODOS >,"
           "( 1 ) - ALFA ALIMENTOS LTDA,< TODAS >,2024-01-01 00:00:00,2024-12-31 00:00:00,"
           "700,0,0,700,100,2024/15,< TODAS >,2024\n";
}

void TestReportCommand::csvOfEachQuery()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, expected);
    AdvanceFixture fx;
    fx.title({.seq = 100});
    fx.invoice(7, 7, 250.5, "2024-03-01", "2024-03-01");
    fx.instalment(100, 7, 250.5);
    fx.exec("INSERT INTO \"KELDO_MAT.ORDEM_COMPRA\" VALUES (2024, 15, 1, 10, NULL)");
    fx.title({.seq = 101, .valor = 700, .record = false});
    fx.record(1010, 101, 700, 2024, 15);
    const QString out = QFileInfo(fx.path()).dir().filePath("rows.csv");
    const Options o = cli::reportcommand::parseArguments(
        QStringList{"--db", fx.path(), "--output", out, "--data-inicial", "01/01/2024",
                    "--data-final", "31/12/2024", "--data-base", "31/12/2024",
                    "--sem-compensados"} +
            extra,
        kToday);
    std::FILE* err = std::tmpfile();
    QCOMPARE(cli::reportcommand::run(o, err), int(cli::reportcommand::Success));
    QCOMPARE(readAll(err), QString());
    std::fclose(err);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString got = QString::fromUtf8(file.readAll());
    if (!extra.contains("--ordem-compra")) {
        // Advance 101 (on the purchase order) is the second one; keep the first for a short
        // reference.
        QStringList lines = got.split('\n');
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString& l) { return l.contains(",101,"); }),
                    lines.end());
        got = lines.join('\n');
    }
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
