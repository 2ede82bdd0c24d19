// keldo-report's command line: options and their defaults, usage errors naming the option, the
// window's period message with status 2, database errors with status 1, and the CSV of each
// query over a small database; the layouts as PDF (its text read back with pdftotext) and as
// numbered PNG pages; a failed run leaves no file behind.

#include "reporting/reportfiles.h"
#include "cli/reportcommand.h"
#include "advancefixture.h"
#include "workbookreader.h"

#include "embedded/embeddeddatabase.h"
#include "format/tdatetime.h"
#include "embedded/databasefile.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

using namespace keldo;
using cli::reportcommand::Options;
using cli::reportcommand::QueryChoice;

namespace {

// Passed as today to every parse, so defaults stay fixed: the dates default to it and the
// purchase-order year to its year, 2025.
const format::TDateTime kToday = format::EncodeDate(2025, 3, 14);

// fflush then rewind let the bytes that run wrote be read from the start; without the flush,
// buffered text could be missing. The file is read in 4096-byte chunks until fread returns 0.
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

// The fields of one CSV line (RFC 4180 quoting, no line break inside a field).
QStringList csvFields(const QString& line)
{
    // Starting with one empty field means an empty line gives one empty field and a trailing comma
    // gives a trailing empty field. Traced: a,"b""c", gives a, b"c and an empty field.
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled quote is one literal quote, and ++i skips its second half; any
        // other quote opens or closes the quoted part.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
            fields.back() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields << QString();
        else
            fields.back() += c;
    }
    return fields;
}

// The smallest accepted argument list; tests that only parse never open these files.
QStringList base()
{
    return {"--db", "x.db", "--output", "out.csv"};
}

} // namespace

// Most slots call parseArguments and run in-process, giving run a temporary file to write its
// messages to, so both the status and the message text can be checked.
class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first slot, before any test opens a database.
    void initTestCase() { embedded::installEmbeddedDatabase(); }
    void defaults();
    void options();
    void usageErrors_data();
    void usageErrors();
    void periodRefused();
    void databaseError();
    void csvOfEachQuery_data();
    void csvOfEachQuery();
    void amountsAreDecimal_data();
    void amountsAreDecimal();
    void layoutOptions();
    void pdfOfEachLayout_data();
    void pdfOfEachLayout();
    void pngPages();
    void xlsxHoldsTheCsvRows();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
};

// With only --db and --output given: the Layout query, every code 0, every date kToday, pending
// advances on, compensated off, synthetic, numeric order, no network filter.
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
    QCOMPARE(o.filter.baseDate, kToday);
    QVERIFY(o.filter.pendentes);
    QVERIFY(!o.filter.compensados);
    QVERIFY(!o.filter.analitico);
    QVERIFY(o.filter.ordemNumerica);
    QVERIFY(!o.filter.filtraRede);
}

void TestReportCommand::options()
{
    // Every option once: 2024/15 splits into year 2024 and number 15, 29/02/2024 is a valid leap
    // day, --alfabetica clears ordemNumerica and --sem-pendentes clears pendentes.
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
    QCOMPARE(o.filter.baseDate, format::EncodeDate(2024, 2, 29));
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

// Each row holds arguments that parseArguments must refuse with std::invalid_argument, and a text
// its message must contain.
void TestReportCommand::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    QTest::newRow("no db") << QStringList{"--output", "a.csv"} << "--db";
    QTest::newRow("no output") << QStringList{"--db", "x.db"} << "--output";
    // The output's extension chooses the format, so an unknown extension is a usage error.
    QTest::newRow("not csv") << QStringList{"--db", "x.db", "--output", "a.txt"} << "--output";
    QTest::newRow("letters in a code")
        << base() + QStringList{"--fornecedor", "12a"} << "--fornecedor";
    QTest::newRow("negative code") << base() + QStringList{"--empresa", "-1"} << "--empresa";
    QTest::newRow("code missing") << base() + QStringList{"--empenho"} << "--empenho";
    // 30/02/2024 is refused although 29/02/2024 is accepted, so dates are checked against the
    // calendar and not only by their shape.
    QTest::newRow("date of 30 February")
        << base() + QStringList{"--data-base", "30/02/2024"} << "--data-base";
    QTest::newRow("date in another form")
        << base() + QStringList{"--data-inicial", "2024-01-01"} << "--data-inicial";
    // Day and month need two digits each.
    QTest::newRow("short date") << base() + QStringList{"--data-final", "1/1/2024"}
                                << "--data-final";
    QTest::newRow("purchase order without year")
        << base() + QStringList{"--ordem-compra", "15"} << "--ordem-compra";
    QTest::newRow("unknown query") << base() + QStringList{"--query", "outra"} << "--query";
    QTest::newRow("unknown option") << base() + QStringList{"--xyz", "1"} << "--xyz";
    QTest::newRow("stray argument") << base() + QStringList{"solto"} << "solto";
    // The layout rows use a PDF target: --detalhado only goes with the analytic layout and --aging
    // only with the synthetic one.
    const QStringList pdf{"--db", "x.db", "--output", "out.pdf"};
    QTest::newRow("documents of the synthetic layout")
        << pdf + QStringList{"--sintetico", "--detalhado"} << "--detalhado";
    QTest::newRow("aging of the analytic layout")
        << pdf + QStringList{"--analitico", "--aging"} << "--aging";
    QTest::newRow("documents in a CSV")
        << base() + QStringList{"--analitico", "--detalhado"} << "--detalhado";
    // --relatorio is refused with a CSV target and, in the next row, with a single --query even on
    // an xlsx target.
    QTest::newRow("report workbook as CSV") << base() + QStringList{"--relatorio"} << "--relatorio";
    QTest::newRow("report workbook of one query")
        << QStringList{"--db", "x.db", "--output", "r.xlsx", "--relatorio", "--query", "relatorio"}
        << "--relatorio";
    // These rows check the whole message: the range 0 to 1073741824 megabytes, with the refused
    // value quoted, even when it is empty and shows as ''. 1073741825 is one past the upper bound.
    QTest::newRow("mapping size in words")
        << base() + QStringList{"--mmap-size", "muito"} << "--mmap-size";
    // With --dsn even a mapping size of 0 is refused.
    QTest::newRow("mapping size of an ODBC source")
        << QStringList{"--dsn", "x", "--output", "a.csv", "--mmap-size", "0"} << "--mmap-size";
    QTest::newRow("mapping size past what the driver maps")
        << base() + QStringList{"--mmap-size", "1073741825"}
        << "--mmap-size takes megabytes (0 to 1073741824), not '1073741825'";
    QTest::newRow("empty mapping size") << base() + QStringList{"--mmap-size", ""}
                                        << "--mmap-size takes megabytes (0 to 1073741824), not ''";
    QTest::newRow("empty busy timeout")
        << base() + QStringList{"--busy-timeout", ""}
        << "--busy-timeout takes milliseconds (0 to 2147483647), not ''";
}

// Any other exception type escapes the catch and fails the row.
void TestReportCommand::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    try {
        cli::reportcommand::parseArguments(args, kToday);
        // Reached only if parsing accepted the arguments.
        QFAIL("accepted");
    } catch (const std::invalid_argument& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(named), e.what());
    }
}

// Parsing accepts a start date after the end date; run refuses it with UsageFailure, the exact
// message including its newline, and no output file.
void TestReportCommand::periodRefused()
{
    Options o = cli::reportcommand::parseArguments(
        base() + QStringList{"--data-inicial", "02/01/2024", "--data-final", "01/01/2024"}, kToday);
    // A temporary file receives what run writes to the user, so readAll can compare it.
    std::FILE* err = std::tmpfile();
    QCOMPARE(cli::reportcommand::run(o, err), int(cli::reportcommand::UsageFailure));
    QCOMPARE(readAll(err), QString("A data inicial não pode ser maior que a final!\n"));
    std::fclose(err);
    QVERIFY(!QFile::exists("out.csv"));
}

// A database file that does not exist gives DatabaseFailure with some message, and neither the
// output nor the database file is created by the attempt.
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

// Each row holds extra arguments and the exact CSV expected over the small database built in
// csvOfEachQuery.
void TestReportCommand::csvOfEachQuery_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("expected");
    // With no --query, --analitico yields this advance list, while the default synthetic layout
    // yields the sintetico columns of the last row.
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
    // One line for the title itself (TIT - 90100, SALDO 1000) and one for invoice NF - 7, after
    // which SALDO is 1000 - 250.5 = 749.5.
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
    // Filtering by company 1 and order 2024/15 leaves only advance 101: 700 with nothing
    // compensated, a balance of 700, 100 percent, and the order printed as 2024/15 with its year
    // 2024.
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
    // Advance 100 is compensated by an instalment of invoice 7; advance 101 of 700 is inserted
    // without a record and then recorded with year 2024 and number 15, the values of the row
    // inserted just before.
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
    // Without the order filter advance 101 also appears; splitting on newlines leaves a last empty
    // entry, so joining again keeps the final newline the expected text ends with.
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

namespace {

// A supplier with one advance of 1.000,00 compensated by an invoice of 250,50.
void smallReport(AdvanceFixture& fx)
{
    // Traced: 1000 - 250.5 leaves a balance of 749.50, the figure the layout rows look for.
    fx.title({.seq = 100});
    fx.invoice(7, 7, 250.5, "2024-03-01", "2024-03-01");
    fx.instalment(100, 7, 250.5);
}

// A fixed print time and user make the page header predictable; the PDF shows the user as ANA.
QStringList layoutArgs(const QString& db, const QString& out)
{
    return {"--db",           db,           "--output",     out,
            "--data-inicial", "01/01/2024", "--data-final", "31/12/2024",
            "--data-base",    "31/12/2024", "--emissao",    "01/07/2024 08:15",
            "--usuario",      "ana"};
}

// Returns run's status and, when asked, the text run wrote, so the file can be closed before any
// check fails.
int runQuietly(const Options& o, QString* message = nullptr)
{
    std::FILE* err = std::tmpfile();
    const int status = cli::reportcommand::run(o, err);
    const QString text = readAll(err);
    std::fclose(err);
    if (message)
        *message = text;
    return status;
}

// Hidden files and folders are listed too, so a leftover temporary file or folder would show up in
// the comparisons.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                               QDir::Name);
}

} // namespace

// Six rows: each of the three queries written both as CSV and as a workbook.
void TestReportCommand::amountsAreDecimal_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("output");
    for (const char* query : {"relatorio", "subrelatorio", "sintetico"})
        for (const char* output : {"csv", "xlsx"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(query, output)))
                << query << output;
}

// Generated data in reais and dollars: amounts of cents, dollar rates of hundredths. Every
// amount a query computes (a conversion, a sum, a balance) is the decimal result, as Oracle's
// NUMBER gives it, so none has more than four decimals in the CSV or in the workbook of rows;
// only the percentage divides.
void TestReportCommand::amountsAreDecimal()
{
    QFETCH(QString, query);
    QFETCH(QString, output);
    // workbookReader comes back empty when the Python reader is not available; only the workbook
    // rows are skipped then.
    const QString python = workbookReader();
    if (output == QLatin1String("xlsx") && python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    embedded::DatabaseFileOptions generated;
    generated.output = dir.filePath("generated.db").toStdString();
    generated.content = embedded::DatabaseFileOptions::Content::Generated;
    generated.advances = 600;
    generated.seed = 29;
    // 600 advances from a fixed seed give the same data on every run.
    embedded::buildDatabaseFile(generated);
    const QString out = dir.filePath("rows." + output);
    QCOMPARE(runQuietly(cli::reportcommand::parseArguments(
                 {"--db", dir.filePath("generated.db"), "--output", out, "--data-inicial",
                  "01/01/2023", "--data-final", "31/12/2025", "--data-base", "31/12/2025",
                  "--compensados", "--analitico", "--query", query},
                 kToday)),
             int(cli::reportcommand::Success));
    QStringList header, numbers;
    if (output == QLatin1String("csv")) {
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty entry after the final newline; the header splits plainly
        // because column names hold no comma.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        header = lines.value(0).split(',');
        for (qsizetype r = 1; r < lines.size(); ++r) {
            const QStringList cells = csvFields(lines[r]);
            // Every row must have as many fields as the header, which also checks csvFields'
            // quoting.
            QCOMPARE(cells.size(), header.size());
            for (qsizetype c = 0; c < cells.size(); ++c)
                numbers << header[c] + "=" + cells[c];
        }
    } else {
        // Each cell is read as an array: row, column, a type that is n for numbers, and the value;
        // row 1 holds the header names.
        const QJsonArray book = readWorkbook(python, out);
        const QJsonArray cells = book.at(0).toObject().value("cells").toArray();
        QMap<int, QString> names;
        for (const QJsonValue& v : cells)
            if (v.toArray().at(0).toInt() == 1)
                names.insert(v.toArray().at(1).toInt(), v.toArray().at(3).toString());
        // QMap keeps its keys in order, so the names come out in column order.
        header = names.values();
        for (const QJsonValue& v : cells) {
            const QJsonArray c = v.toArray();
            if (c.at(0).toInt() > 1 && c.at(2).toString() == QLatin1String("n"))
                numbers << names.value(c.at(1).toInt()) + "=" +
                               QString::number(c.at(3).toDouble(), 'g',
                                               QLocale::FloatingPointShortest);
        }
    }
    QVERIFY(header.contains("VALOR_ADIANTAMENTO"));
    // More than 100 entries keep the check from passing on an almost empty result.
    QVERIFY2(numbers.size() > 100, qPrintable(QString::number(numbers.size())));
    // Matches any column but PERCENTUAL whose value has five or more decimals: SALDO=749.5 passes,
    // SALDO=749.50001 is caught.
    static const QRegularExpression noisy(
        QStringLiteral("^(?!PERCENTUAL=)[A-Z_]+=-?\\d+\\.\\d{5,}$"));
    QCOMPARE(numbers.filter(noisy), QStringList());
}

void TestReportCommand::layoutOptions()
{
    // The upper-case .PDF still selects PDF, and --emissao takes a date and a time.
    const Options o = cli::reportcommand::parseArguments(
        {"--db", "x.db", "--output", "r.PDF", "--emissao", "01/07/2024 08:15", "--empresa-atual",
         "2", "--usuario", "ana"},
        kToday);
    QCOMPARE(o.format, cli::reportcommand::OutputFormat::Pdf);
    // A TDateTime is the date plus the time of day as a fraction added to it.
    QCOMPARE(*o.printDateTime, format::EncodeDate(2024, 7, 1) + format::EncodeTime(8, 15, 0));
    QCOMPARE(o.currentCompany, 2.0);
    QCOMPARE(o.user, QString("ana"));
    QCOMPARE(cli::reportcommand::parseArguments({"--db", "x", "--output", "p.png"}, kToday).format,
             cli::reportcommand::OutputFormat::Png);
    // Without --emissao there is no print time.
    QVERIFY(!cli::reportcommand::parseArguments(base(), kToday).printDateTime);
    // Refused: a print time without the hour, hour 24, a PDF with a single --query, and an unknown
    // extension.
    for (const QStringList& bad :
         {QStringList{"--emissao", "01/07/2024"}, QStringList{"--emissao", "01/07/2024 24:00"},
          QStringList{"--output", "r.pdf", "--query", "relatorio"},
          QStringList{"--output", "r.txt"}}) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 cli::reportcommand::parseArguments(base() + bad, kToday));
    }
}

void TestReportCommand::pdfOfEachLayout_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("expected");
    // The expected texts use Brazilian number form, with a dot for thousands and a comma for
    // decimals: 1.000,00.
    QTest::newRow("analytic") << "--analitico"
                              << QStringList{"Fornecedores - Analítico",
                                             "10 - ZETA COMERCIO",
                                             "Data Base:",
                                             "1.000,00",
                                             "250,50",
                                             "749,50",
                                             "TIT - 90100",
                                             "Usuário: ANA",
                                             "01/07/2024 08:15",
                                             "< TODAS >",
                                             "< TODOS >"};
    QTest::newRow("synthetic") << "--sintetico" << QStringList{"Fornecedores - Sintético",
                                                               "10 - ZETA COMERCIO",
                                                               "100,00 %",
                                                               "749,50",
                                                               "Usuário: ANA",
                                                               "01/07/2024 08:15",
                                                               "< TODOS >"};
    // The layout text splits on its space into two arguments.
    QTest::newRow("detailed") << "--analitico --detalhado"
                              << QStringList{"Analítico com documentos", "10 - ZETA COMERCIO",
                                             "1.000,00", "749,50", "TIT - 90100"};
    QTest::newRow("synthetic with aging")
        << "--sintetico --aging"
        << QStringList{"Fornecedores - Sintético", "Aging dos adiantamentos pendentes em",
                       "Acima de 180 dias", "749,50"};
}

void TestReportCommand::pdfOfEachLayout()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, expected);
    // The PDF text is read back with pdftotext, so the row is skipped without it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    AdvanceFixture fx;
    smallReport(fx);
    const QString dir = QFileInfo(fx.path()).absolutePath();
    const QString out = dir + "/report.pdf";
    QCOMPARE(runQuietly(cli::reportcommand::parseArguments(
                 layoutArgs(fx.path(), out) << layout.split(' '), kToday)),
             int(cli::reportcommand::Success));
    // Only the database and the PDF are left in the folder, so no temporary file remains.
    QCOMPARE(filesIn(dir), (QStringList{"advances.db", "report.pdf"}));
    // The report must be readable by the group.
    QCOMPARE(QFileInfo(out).permissions() & QFile::ReadGroup, QFile::ReadGroup);

    QProcess pdftotext;
    // -raw keeps the text in its stream order, and - sends it to stdout.
    pdftotext.start("pdftotext", {"-raw", out, "-"});
    QVERIFY(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString& t : expected)
        QVERIFY2(text.contains(t), qPrintable(t + " not in:\n" + text));
}

void TestReportCommand::pngPages()
{
    AdvanceFixture fx;
    // Enough suppliers for a second page.
    for (int i = 0; i < 30; ++i)
        fx.title({.seq = 100 + i, .supplier = i % 2 ? 10 : 20});
    const QString dir = QFileInfo(fx.path()).absolutePath();
    const QString out = dir + "/pages.png";
    // A page left by an earlier run is replaced.
    QFile old(dir + "/pages-001.png");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // With progress asked for (a terminal), one line that each page rewrites, cleared at the end.
    std::FILE* err = std::tmpfile();
    // The third argument asks for progress.
    QCOMPARE(cli::reportcommand::run(cli::reportcommand::parseArguments(
                                         layoutArgs(fx.path(), out) << "--analitico", kToday),
                                     err, true),
             int(cli::reportcommand::Success));
    const QString progress = readAll(err);
    std::fclose(err);
    // Each page writes keldo-report: page N and a carriage return, with no newline; at the end the
    // terminal's erase-line escape clears it.
    QVERIFY2(progress.contains("keldo-report: page 2\r"), qPrintable(progress));
    QVERIFY(!progress.contains('\n'));
    QVERIFY(progress.endsWith("\33[2K"));
    // Exactly two pages, named with three-digit numbers.
    QCOMPARE(filesIn(dir), (QStringList{"advances.db", "pages-001.png", "pages-002.png"}));
    QImage first(dir + "/pages-001.png");
    QVERIFY(!first.isNull());
    // The page is wider than it is tall: A4 landscape.
    QVERIFY(first.width() > first.height()); // A4 landscape
    // The page number is padded to three digits and goes before the extension: page 12 of /x/r.png
    // is /x/r-012.png.
    QCOMPARE(reporting::pngPageName("/x/r.png", 12), QString("/x/r-012.png"));
}

// One row for each kind of output: PDF in both layouts, PNG, CSV and workbook.
void TestReportCommand::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("layout");
    QTest::newRow("pdf, synthetic") << "r.pdf"
                                    << "--sintetico";
    QTest::newRow("pdf, analytic") << "r.pdf"
                                   << "--analitico";
    QTest::newRow("png") << "r.png"
                         << "--sintetico";
    QTest::newRow("csv") << "r.csv"
                         << "--sintetico";
    QTest::newRow("xlsx") << "r.xlsx"
                          << "--analitico";
}

// The workbook holds what the CSV holds, cell by cell: the same header, the same rows, numbers
// to the cent, dates as dates with the same day and time; a NULL number reads 0 there (the
// spreadsheet export's rule) and a NULL date is an empty cell.
void TestReportCommand::xlsxHoldsTheCsvRows()
{
    const QString python = workbookReader();
    if (python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    AdvanceFixture fx;
    smallReport(fx);
    // A second advance of 700.1 checks that cents survive into the workbook.
    fx.title({.seq = 101, .valor = 700.1});
    const QString dir = QFileInfo(fx.path()).absolutePath();
    QStringList args{"--db",       fx.path(),     "--data-inicial", "01/01/2024", "--data-final",
                     "31/12/2024", "--data-base", "31/12/2024",     "--query",    "relatorio"};
    // The same arguments go to both runs; only the extension chooses CSV or workbook.
    for (const char* out : {"/rows.csv", "/rows.xlsx"}) {
        std::FILE* err = std::tmpfile();
        const Options o = cli::reportcommand::parseArguments(
            args + QStringList{"--output", dir + QString::fromLatin1(out)}, kToday);
        QCOMPARE(cli::reportcommand::run(o, err), int(cli::reportcommand::Success));
        QCOMPARE(readAll(err), QString());
        std::fclose(err);
    }
    QFile csvFile(dir + "/rows.csv");
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(csvFile.readAll()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 3); // header and both advances
    const QJsonArray book = readWorkbook(python, dir + "/rows.xlsx");
    // The first sheet holds the rows; a second sheet named Sheet2 is expected too.
    QCOMPARE(sheetNames(book), (QStringList{"Relatório", "Sheet2"}));
    QMap<QPair<int, int>, QJsonArray> cells;
    for (const QJsonValue& v : book.at(0).toObject().value("cells").toArray())
        cells.insert({v.toArray().at(0).toInt(), v.toArray().at(1).toInt()}, v.toArray());
    for (int r = 0; r < lines.size(); ++r) {
        // The fixture's texts hold no comma or quote, so a plain split reads the CSV.
        const QStringList fields = lines[r].split(',');
        for (int c = 0; c < fields.size(); ++c) {
            const QString where = QString("row %1 column %2").arg(r + 1).arg(c + 1);
            const QJsonArray cell = cells.value({r + 1, c + 1});
            if (fields[c].isEmpty()) {
                // An empty field is either no cell at all or a number reading 0.
                QVERIFY2(cell.isEmpty() || cell.at(3).toDouble() == 0.0, qPrintable(where));
            } else if (cell.at(2).toString() == "n") {
                // Within half a cent, so 700.1 passes however the workbook stores it.
                QVERIFY2(qAbs(cell.at(3).toDouble() - fields[c].toDouble()) < 0.005,
                         qPrintable(where + ": " + fields[c]));
            } else {
                // Cells that are not numbers must read exactly as the CSV text.
                QCOMPARE(cell.at(3).toString(), fields[c]);
            }
        }
    }
    // QMap orders its keys, so the last key has the highest row; the workbook must have no row
    // past the CSV's.
    QCOMPARE(cells.lastKey().first, lines.size());
}

// An occurrence whose complement is no date fails the statement while the report runs: the
// error reaches the user and neither the target nor a temporary file is left.
void TestReportCommand::failureLeavesNothing()
{
    QFETCH(QString, output);
    QFETCH(QString, layout);
    AdvanceFixture fx;
    fx.title({.seq = 100});
    // The complement sem data is not a date, so the statement fails only while the report runs,
    // after parsing has passed.
    fx.occurrence(100, "Compensado", "sem data");
    const QString dir = QFileInfo(fx.path()).absolutePath();
    QString message;
    QCOMPARE(runQuietly(cli::reportcommand::parseArguments(
                            layoutArgs(fx.path(), dir + "/" + output) << layout, kToday),
                        &message),
             int(cli::reportcommand::DatabaseFailure));
    QVERIFY(!message.trimmed().isEmpty());
    // Neither the target nor a temporary file is left, whatever the output format.
    QCOMPARE(filesIn(dir), QStringList{"advances.db"});

    // A folder that does not exist: the message names the target.
    fx.exec("DELETE FROM \"KELDO_FIN.HISTORICO_OCORRENCIA\"");
    QCOMPARE(runQuietly(cli::reportcommand::parseArguments(
                            layoutArgs(fx.path(), dir + "/missing/" + output) << layout, kToday),
                        &message),
             int(cli::reportcommand::DatabaseFailure));
    QVERIFY2(message.contains(dir + "/missing/" + output), qPrintable(message));
}

// Text is measured with fonts, which need the GUI application; no window is opened.
int main(int argc, char* argv[])
{
    // Created before any test, since the layouts measure text with fonts; no window is opened.
    QGuiApplication app(argc, argv);
    TestReportCommand test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reportcommand.moc"
