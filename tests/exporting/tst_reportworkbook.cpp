// The report as a workbook (writeReportWorkbook), read back with openpyxl: the three sheets,
// the title and filter block, the frozen header row and its auto-filter, one outline level per
// supplier, the subtotals as SUBTOTAL formulas whose stored values are the layout's own footers
// and totals (read from its pages), amounts, dates and shares in their formats, every document
// and the aging. Then, where LibreOffice is installed, the workbook recalculated by it: its
// totals are the stored ones. A failed write leaves no file. The sheets read one state of the
// database while another program commits.

#include "reportworkbook.h"
#include "txlsreadwrite.h"

#include "advanceaging.h"
#include "advancereport.h"
#include "reportqueries.h"

#include "databasefile.h"
#include "embeddeddatabase.h"
#include "tdatabase.h"
#include "tfield.h"
#include "tparam.h"
#include "tquery.h"
#include "formatting.h"
#include "tdatetime.h"
#include "aliases.h"
#include "pagelist.h"
#include "pagelistdevice.h"

#include "advancefixture.h"
#include "workbookreader.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

#include <cmath>

using namespace keldo;
using namespace keldo::report;
using keldo::reporting::PageItem;
using keldo::reporting::PageList;
using keldo::reporting::PageListDevice;

namespace {

// The filter most rows start from: the first half of 2024, pending and compensated entries both,
// purchase orders of 2024; each row changes only the fields it tests.
AdvanceFilter demoFilter()
{
    AdvanceFilter f;
    f.dataInicial = format::EncodeDate(2024, 1, 1);
    f.dataFinal = format::EncodeDate(2024, 6, 30);
    f.dataBase = format::EncodeDate(2024, 6, 30);
    f.pendentes = true;
    f.compensados = true;
    f.anoOrdemCompra = 2024;
    return f;
}

// Sets the session company through a PL/SQL block on the Data_Base connection; openDatabase calls
// it with 1 after every open, since the company is held per connection.
void setCompany(double company)
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).AsFloat(company);
    q.ExecSQL();
}

// Parses an amount as the pages print it in the Brazilian format, '.' for thousands and ',' for
// decimals, negatives in parentheses or after '-': "(1.234,50)" gives -1234.5. Text that still
// does not parse gives NaN, which fails every tolerance check it meets.
double amount(QString text)
{
    const bool negative = text.startsWith(u'(') || text.startsWith(u'-');
    text.remove(u'(').remove(u')').remove(u'-').remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? (negative ? -value : value) : std::nan("");
}

// The workbook cell by cell: per sheet its name, freeze pane, auto-filter and rows, each row
// [number, outline level, [[column, kind, value, number format, stored value]]], kind "f" for a
// formula (value: its text; stored: the value saved with it), "n", "s" or "d".
QJsonArray readBook(const QString& python, const QString& file)
{
    // Loads the workbook twice, once with formulas as text and once with data_only=True for the
    // values saved with them, and pairs each cell with its saved value by row and column. Empty
    // cells are skipped and rows without cells dropped, so a row is known by its number, not its
    // position.
    static const char* script = R"(
import json, sys, openpyxl
formulas = openpyxl.load_workbook(sys.argv[1])
values = openpyxl.load_workbook(sys.argv[1], data_only=True)
out = []
for ws in formulas.worksheets:
    vs = values[ws.title]
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            if c.value is None:
                continue
            if c.data_type == "f":
                kind, value = "f", c.value
            elif c.is_date:
                kind, value = "d", c.value.isoformat(sep=" ")
            else:
                kind, value = ("n" if c.data_type == "n" else "s"), c.value
            cells.append([c.column, kind, value, c.number_format,
                          vs.cell(row=c.row, column=c.column).value])
        if cells:
            rows.append([row[0].row, ws.row_dimensions[row[0].row].outlineLevel, cells])
    out.append({"name": ws.title, "freeze": ws.freeze_panes, "filter": ws.auto_filter.ref,
                "rows": rows})
print(json.dumps(out, default=str))
)";
    // A reader that fails or runs past 60 seconds prints its standard error as a warning and
    // returns an empty array.
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning("%s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

// One sheet row as readBook gives it: its number, outline level and cells keyed by column. The
// accessors index [column, kind, value, format, stored]; a missing column yields an empty array,
// so text gives an empty string and number_ gives 0.
struct Row
{
    int number = 0;
    int level = 0;
    QMap<int, QJsonArray> cells; // by column, from 1
    QString text(int col) const { return cells.value(col).at(2).toString(); }
    double number_(int col) const { return cells.value(col).at(2).toDouble(); }
    QString kind(int col) const { return cells.value(col).at(1).toString(); }
    QString format(int col) const { return cells.value(col).at(3).toString(); }
    double stored(int col) const { return cells.value(col).at(4).toDouble(); }
};

std::vector<Row> rowsOf(const QJsonObject& sheet)
{
    std::vector<Row> out;
    for (const QJsonValue& v : sheet.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray r = v.toArray();
        Row row{r.at(0).toInt(), r.at(1).toInt(), {}};
        for (const QJsonValue& c : r.at(2).toArray())
            row.cells.insert(c.toArray().at(0).toInt(), c.toArray());
        out.push_back(row);
    }
    return out;
}

// The layout's own figures, read from its pages: per supplier footer (analytic) or the summary,
// the amounts at the given left edges (hundredths of a millimetre) of the "Total:" / "TOTAL" row.
std::vector<std::vector<double>> totalsOnPages(const PageList& pages, const QString& label,
                                               const std::vector<qint32>& columns)
{
    // Scans text items page by page: one equal to label opens a new total and remembers its page
    // and y; later items on that page and line whose x equals one of columns fill that slot. With
    // columns {10855, ...}, "1.200,10" at x 10855 on the label's line sets slot 0 to 1200.10;
    // other lines and x positions are ignored.
    std::vector<std::vector<double>> out;
    qint32 y = -1;
    int page = -1;
    for (int p = 0; p < pages.pageCount(); ++p) {
        for (const PageItem& it : pages.page(p).items()) {
            if (it.kind != PageItem::Kind::Text)
                continue;
            const QString text = pages.page(p).text(it).toString();
            if (text == label) {
                y = it.y;
                page = p;
                out.emplace_back(columns.size(), 0.0); // a blank total is zero
            } else if (p == page && it.y == y) {
                for (std::size_t c = 0; c < columns.size(); ++c)
                    if (it.x == columns[c])
                        out.back()[c] = amount(text);
            }
        }
    }
    return out;
}

} // namespace

// Registers AdvanceFilter with Qt's metatype system so it can be a column in readBack_data.
Q_DECLARE_METATYPE(keldo::report::AdvanceFilter)

class TestReportWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readBack_data();
    void readBack();
    void recalculatedByLibreOffice_data();
    void recalculatedByLibreOffice();
    void failureLeavesNoFile();
    void sheetsReadOneState();

private:
    void openDatabase(const QString& path);

    QTemporaryDir m_dir;
    std::unique_ptr<db::TDatabase> m_db;
    QString m_python;
};

// Brazilian formatting is set first so that amount() can parse the pages. Builds demo.db,
// demo-written.db with the same options for sheetsReadOneState to change, and generated.db with
// 800 generated advances from seed 17; tests that need m_python skip when it is empty.
void TestReportWorkbook::initTestCase()
{
    format::formatSettings() = format::brazilianSettings();
    embedded::installEmbeddedDatabase();
    embedded::DatabaseFileOptions options;
    options.output = m_dir.filePath(QStringLiteral("demo.db")).toStdString();
    embedded::buildDatabaseFile(options);
    options.output = m_dir.filePath(QStringLiteral("demo-written.db")).toStdString();
    embedded::buildDatabaseFile(options);
    embedded::DatabaseFileOptions generated;
    generated.output = m_dir.filePath(QStringLiteral("generated.db")).toStdString();
    generated.content = embedded::DatabaseFileOptions::Content::Generated;
    generated.advances = 800;
    generated.seed = 17;
    embedded::buildDatabaseFile(generated);
    m_python = workbookReader();
}

// The old connection is released before the new one is made, since both go by the Data_Base name
// the queries use; the company is set to 1 on every open.
void TestReportWorkbook::openDatabase(const QString& path)
{
    m_db.reset();
    m_db = std::make_unique<db::TDatabase>();
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams({QStringLiteral("PATH=") + path, QStringLiteral("USER NAME=maria")});
    m_db->Open();
    setCompany(1);
}

void TestReportWorkbook::cleanupTestCase()
{
    m_db.reset();
}

// Both layouts on the demo data, and an analytic, alphabetical run on the generated data with a
// later end date and base date.
void TestReportWorkbook::readBack_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<AdvanceFilter>("filter");
    AdvanceFilter f = demoFilter();
    f.analitico = true;
    QTest::newRow("demo, analytic") << "demo.db" << f;
    f.analitico = false;
    QTest::newRow("demo, synthetic") << "demo.db" << f;
    AdvanceFilter g = demoFilter();
    g.dataFinal = format::EncodeDate(2024, 12, 31);
    g.dataBase = format::EncodeDate(2024, 11, 30);
    g.analitico = true;
    g.ordemNumerica = false;
    QTest::newRow("generated, analytic, alphabetical") << "generated.db" << g;
}

void TestReportWorkbook::readBack()
{
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    QFETCH(QString, database);
    QFETCH(AdvanceFilter, filter);
    openDatabase(m_dir.filePath(database));
    // The device is scoped so it is destroyed before pages is read; the same run then goes to
    // writeReportWorkbook, so the workbook and the layout come from one run.
    AdvanceReport run;
    PageList pages;
    {
        PageListDevice device(pages);
        run.prepare(filter).generate(device);
    }
    const QString file = m_dir.filePath(QStringLiteral("report.xlsx"));
    exporting::writeReportWorkbook(run, file);
    const QJsonArray book = readBook(m_python, file);
    QCOMPARE(sheetNames(book), (QStringList{"Relatório", "Documentos", "Aging"}));

    // Relatório: title, filter block, header row.
    const QJsonObject report = book.at(0).toObject();
    const std::vector<Row> rows = rowsOf(report);
    QVERIFY(rows.front().text(1).startsWith("Acompanhamento de Adiantamento a Fornecedores - "));
    QCOMPARE(rows[1].text(1), QStringLiteral("Empresa:"));
    auto header = std::find_if(rows.begin(), rows.end(), [](const Row& r) {
        return r.text(1) == QLatin1String("Fornecedor");
    });
    QVERIFY(header != rows.end());
    const int headerRow = header->number;
    // The freeze pane sits on the row below the header and the auto-filter starts at the header: a
    // header on row 5 gives freeze A6 and a filter beginning "A5:".
    QCOMPARE(report.value("freeze").toString(), QStringLiteral("A%1").arg(headerRow + 1));
    QVERIFY2(report.value("filter").toString().startsWith(QStringLiteral("A%1:").arg(headerRow)),
             qPrintable(report.value("filter").toString()));
    QStringList titles;
    for (int c = 1; c <= header->cells.lastKey(); ++c)
        titles << header->text(c);
    const QStringList expected =
        filter.analitico
            ? QStringList{"Fornecedor", "Empresa",    "Chave",    "Título",
                          "Data",       "O. Compra",  "O. Venda", "Adiantamento",
                          "Compensado", "Ressarcido", "Saldo"}
            : QStringList{"Fornecedor", "Total", "%", "Compensado", "Ressarcido", "Saldo"};
    QCOMPARE(titles, expected);
    // Spreadsheet columns of the four amounts; the synthetic list skips column 3, the share.
    const std::vector<int> amounts =
        filter.analitico ? std::vector<int>{8, 9, 10, 11} : std::vector<int>{2, 4, 5, 6};

    // Lines at outline level 1, each supplier closed by its SUBTOTAL row at level 0, the total
    // last; the stored subtotal values are the sums of their lines.
    std::vector<std::vector<double>> subtotals;
    std::vector<double> lineSums(amounts.size());
    int firstLine = -1, lines = 0;
    // Only "=SUBTOTAL(9,X a:X b)" with the same column letters at both ends; group 2 is the
    // range's first row, group 3 its last.
    static const QRegularExpression subtotal(
        QStringLiteral("^=SUBTOTAL\\(9,([A-Z]+)(\\d+):\\1(\\d+)\\)$"));
    // Level-1 rows are lines and add to lineSums; a level-0 row closes a group and needs a
    // SUBTOTAL per amount ending on the row above it. A supplier's saved value must equal the sum
    // of its lines within half a cent; the TOTAL row must be last and start at the first line, and
    // SUBTOTAL skips the other SUBTOTAL cells in that range, so each line counts once.
    for (auto it = header + 1; it != rows.end(); ++it) {
        if (it->level == 1) {
            if (firstLine < 0)
                firstLine = it->number;
            ++lines;
            for (std::size_t a = 0; a < amounts.size(); ++a) {
                QCOMPARE(it->kind(amounts[a]), QStringLiteral("n"));
                QCOMPARE(it->format(amounts[a]), QStringLiteral("#,##0.00;(#,##0.00)"));
                lineSums[a] += it->number_(amounts[a]);
            }
            if (filter.analitico) {
                QCOMPARE(it->kind(5), QStringLiteral("d"));
                QCOMPARE(it->format(5), QStringLiteral("dd/mm/yyyy"));
            } else if (it->cells.contains(3)) {
                QCOMPARE(it->format(3), QStringLiteral("0.00%"));
            }
            continue;
        }
        QCOMPARE(it->level, 0);
        std::vector<double> stored;
        for (std::size_t a = 0; a < amounts.size(); ++a) {
            QCOMPARE(it->kind(amounts[a]), QStringLiteral("f"));
            const QRegularExpressionMatch m = subtotal.match(it->text(amounts[a]));
            QVERIFY2(m.hasMatch(), qPrintable(it->text(amounts[a])));
            QCOMPARE(m.captured(3).toInt(), it->number - 1);
            stored.push_back(it->stored(amounts[a]));
            if (it->text(1) != QLatin1String("TOTAL"))
                QVERIFY2(std::abs(stored[a] - lineSums[a]) < 0.005, qPrintable(it->text(1)));
        }
        if (it->text(1) == QLatin1String("TOTAL")) {
            QCOMPARE(std::next(it), rows.end());
            QCOMPARE(subtotal.match(it->text(amounts[0])).captured(2).toInt(), firstLine);
        } else {
            QVERIFY(it->text(1).startsWith(QStringLiteral("Total ")));
            subtotals.push_back(stored);
        }
        // Sums restart after every level-0 row, so each subtotal is checked only against its own
        // lines.
        std::fill(lineSums.begin(), lineSums.end(), 0.0);
    }
    QVERIFY(lines > 0);

    // The stored figures are the layout's: the analytic footers supplier by supplier (sum of
    // advances, compensated, reimbursed, balance), and the grand total.
    const std::vector<double> grand = [&] {
        std::vector<double> g(amounts.size());
        for (const auto& s : subtotals)
            for (std::size_t a = 0; a < g.size(); ++a)
                g[a] += s[a];
        return g;
    }();
    const Row& total = rows.back();
    if (filter.analitico) {
        // Left edges, in hundredths of a millimetre, of the four amount columns in the analytic
        // footers; the summary's first column starts at 10845, not 10855. Footers are paired with
        // subtotals by position, so pages and sheet must list suppliers in the same order.
        const auto footers = totalsOnPages(pages, "Total:", {10855, 13255, 15325, 18365});
        QCOMPARE(footers.size(), subtotals.size());
        for (std::size_t s = 0; s < footers.size(); ++s)
            for (std::size_t a = 0; a < amounts.size(); ++a)
                QVERIFY2(std::abs(footers[s][a] - subtotals[s][a]) < 0.0051,
                         qPrintable(QStringLiteral("supplier %1, column %2").arg(s).arg(a)));
        const auto summary = totalsOnPages(pages, "TOTAL", {10845, 13255, 15325, 18365});
        QCOMPARE(summary.size(), size_t(1));
        for (std::size_t a = 0; a < amounts.size(); ++a)
            QVERIFY(std::abs(summary[0][a] - total.stored(amounts[a])) < 0.0051);
    } else {
        // In the synthetic layout only the summary line is read from the pages.
        const auto summary = totalsOnPages(pages, "TOTAL", {8835, 16725, 19475, 22195});
        QCOMPARE(summary.size(), size_t(1));
        for (std::size_t a = 0; a < amounts.size(); ++a)
            QVERIFY(std::abs(summary[0][a] - total.stored(amounts[a])) < 0.0051);
    }
    for (std::size_t a = 0; a < amounts.size(); ++a)
        QVERIFY(std::abs(grand[a] - total.stored(amounts[a])) < 0.01);

    // Documentos: every row of the document list, under a frozen, filtered header.
    db::TQuery& documents = run.prepareRows(filter, ReportRows::SubRelatorio);
    const QJsonObject docSheet = book.at(1).toObject();
    const std::vector<Row> docRows = rowsOf(docSheet);
    QCOMPARE(int(docRows.size()), documents.RecordCount() + 1);
    QCOMPARE(docSheet.value("freeze").toString(), QStringLiteral("A2"));
    QCOMPARE(docSheet.value("filter").toString(),
             QStringLiteral("A1:L%1").arg(documents.RecordCount() + 1));
    documents.First();
    // Sheet rows and query records advance together: column 7 holds DOC, column 12 SALDO and
    // column 8 a date.
    for (std::size_t r = 1; r < docRows.size(); ++r, documents.Next()) {
        QCOMPARE(docRows[r].text(7), documents.FieldByName("DOC").AsString());
        QVERIFY(std::abs(docRows[r].number_(12) - documents.FieldByName("SALDO").AsFloat()) < 1e-6);
        QCOMPARE(docRows[r].kind(8), QStringLiteral("d"));
    }

    // Aging: the figures of the run's aging, the total row as SUBTOTAL formulas.
    const AdvanceAging aging = run.readAging(filter);
    const std::vector<Row> agingRows = rowsOf(book.at(2).toObject());
    QCOMPARE(int(agingRows.size()), int(aging.suppliers.size()) + 3);
    for (std::size_t s = 0; s < aging.suppliers.size(); ++s) {
        const Row& row = agingRows[s + 2];
        QCOMPARE(row.text(1), aging.suppliers[s].descricaoFornecedor);
        for (int b = 0; b < kAgingBuckets; ++b)
            QVERIFY(std::abs(row.number_(b + 2) - aging.suppliers[s].amounts.buckets[b]) < 1e-6);
        QCOMPARE(row.kind(7), QStringLiteral("f"));
        QVERIFY(std::abs(row.stored(7) - aging.suppliers[s].amounts.total()) < 1e-6);
    }
    QCOMPARE(agingRows.back().text(1), QStringLiteral("TOTAL"));
    QVERIFY(std::abs(agingRows.back().stored(7) - aging.total.total()) < 1e-6);
}

void TestReportWorkbook::recalculatedByLibreOffice_data()
{
    QTest::addColumn<bool>("analitico");
    QTest::newRow("analytic") << true;
    QTest::newRow("synthetic") << false;
}

// LibreOffice opens the workbook recalculating every formula (a profile of the test's own asks
// it to) and saves each sheet as CSV: the recalculated subtotals and totals are the stored ones.
// The copy it opens has every stored formula value set to 0, so only a recalculation gives them.
void TestReportWorkbook::recalculatedByLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    QFETCH(bool, analitico);
    openDatabase(m_dir.filePath(QStringLiteral("generated.db")));
    AdvanceReport run;
    AdvanceFilter f = demoFilter();
    f.dataFinal = format::EncodeDate(2024, 12, 31);
    f.analitico = analitico;
    // Each data row gets its own folder for the workbook, its zeroed copy, the profile and the CSV
    // output.
    const QString dir = m_dir.filePath(analitico ? "lo-analytic" : "lo-synthetic");
    QVERIFY(QDir().mkpath(dir + "/out"));
    const QString file = dir + "/report.xlsx";
    // This call takes the filter itself; no pages are generated beforehand.
    exporting::writeReportWorkbook(run, f, file);
    // The inline Python rewrites each worksheet part, replacing the <v> value that follows every
    // <f> formula with 0, and copies every other part unchanged.
    const QString zeroed = dir + "/zeroed.xlsx";
    QProcess copy;
    copy.start(m_python, {"-c", R"(
import re, sys, zipfile
source, target = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for item in source.infolist():
    data = source.read(item.filename)
    if item.filename.startswith("xl/worksheets/"):
        data = re.sub(rb"(<f>[^<]*</f>)<v>[^<]*</v>", rb"\1<v>0</v>", data)
    target.writestr(item, data)
target.close()
)",
                          file, zeroed});
    QVERIFY(copy.waitForFinished(30000));
    QCOMPARE(copy.exitCode(), 0);

    // A profile that recalculates Office Open XML files on load.
    QVERIFY(QDir().mkpath(dir + "/profile/user"));
    // The setting goes into a user profile inside the test folder, and -env:UserInstallation
    // points soffice at it, so the user's own profile is not used.
    QFile settings(dir + "/profile/user/registrymodifications.xcu");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
    settings.close();
    QProcess lo;
    // The CSV conversion writes one file per sheet, named after the input and the sheet, as the
    // zeroed-Relatório.csv read below shows.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir + "/profile",
                       "--headless", "--convert-to",
                       "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,"
                       "false,-1",
                       "--outdir", dir + "/out", zeroed});
    QVERIFY(lo.waitForFinished(180000));
    QCOMPARE(lo.exitCode(), 0);
    QFile csv(dir + "/out/zeroed-Relatório.csv");
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QDir(dir + "/out").entryList().join(' ')));
    // Only total lines are kept, in file order: supplier subtotals begin "Total ", quoted or not,
    // and the grand total "TOTAL".
    QStringList recalculated;
    for (const QByteArray& line : csv.readAll().split('\n'))
        if (line.startsWith("\"Total ") || line.startsWith("Total ") || line.startsWith("TOTAL"))
            recalculated << QString::fromUtf8(line);

    // Saved values come from the file as written, not the zeroed copy; formula rows are taken in
    // sheet order and paired with the recalculated lines by position.
    const std::vector<Row> rows = rowsOf(readBook(m_python, file).at(0).toObject());
    const std::vector<int> amounts =
        analitico ? std::vector<int>{8, 9, 10, 11} : std::vector<int>{2, 4, 5, 6};
    int compared = 0;
    for (const Row& row : rows) {
        if (row.kind(amounts[0]) != QLatin1String("f"))
            continue;
        QVERIFY(compared < recalculated.size());
        // The CSV holds the values as shown: "1,234.50" or "(1,234.50)" (the 1033 locale).
        QStringList fields;
        // A quoted field may hold commas, an unquoted one runs to the next comma; an empty match
        // marks the end of the line.
        static const QRegularExpression cell(QStringLiteral("(\"[^\"]*\"|[^,]*)(,|$)"));
        for (auto m = cell.globalMatch(recalculated[compared]); m.hasNext();) {
            const auto match = m.next();
            if (match.capturedLength(0) == 0)
                break;
            fields << match.captured(1).remove(u'"');
        }
        // Column n is field n - 1. "(1,234.50)" gives -1234.5: thousands commas are dropped,
        // parentheses give the sign and '%' is removed.
        for (int col : amounts) {
            QString shown = fields.value(col - 1);
            shown.remove(u',');
            const bool negative = shown.startsWith(u'(');
            shown.remove(u'(').remove(u')').remove(u'%');
            double value = shown.toDouble() * (negative ? -1 : 1);
            if (!analitico && col == 3)
                value /= 100.0;
            QVERIFY2(std::abs(value - row.stored(col)) < 0.0051,
                     qPrintable(QStringLiteral("%1 column %2: %3 against %4")
                                    .arg(row.text(1))
                                    .arg(col)
                                    .arg(fields.value(col - 1))
                                    .arg(row.stored(col), 0, 'f', 2)));
        }
        ++compared;
    }
    // Every recalculated total line must have been paired with a formula row, and there must be at
    // least three of them.
    QCOMPARE(compared, recalculated.size());
    QVERIFY(compared > 2);
}

// A period the report refuses, and a statement that fails while the workbook is written (an
// occurrence whose complement is no date): the error reaches the caller and the folder holds no
// file, not even a temporary one.
void TestReportWorkbook::failureLeavesNoFile()
{
    const QString folder = m_dir.filePath(QStringLiteral("failure"));
    QVERIFY(QDir().mkpath(folder));
    AdvanceFixture fx;
    fx.title({.seq = 100});
    fx.occurrence(100, "Compensado", "sem data");
    openDatabase(fx.path());
    AdvanceReport run;
    AdvanceFilter f = demoFilter();
    f.dataFinal = format::EncodeDate(2024, 12, 31);
    // For each layout, a period ending the day before it starts must throw PeriodRefused, and the
    // valid period must throw once the bad occurrence is read; afterwards the folder must be
    // empty, hidden entries included, so neither the target nor a temporary file remains.
    for (bool analitico : {true, false}) {
        f.analitico = analitico;
        AdvanceFilter backwards = f;
        backwards.dataFinal = backwards.dataInicial - 1;
        QVERIFY_THROWS_EXCEPTION(
            PeriodRefused, exporting::writeReportWorkbook(run, backwards, folder + "/r.xlsx"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 exporting::writeReportWorkbook(run, f, folder + "/r.xlsx"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
    // The connection to the fixture's file is released before fx goes out of scope.
    m_db.reset();
}

// The synthetic workbook reads the lines, then both lists: another program renames every
// supplier in between (the commit comes as the document list is about to open). Every sheet
// shows the names from before it; the next run reads the new ones.
void TestReportWorkbook::sheetsReadOneState()
{
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    const QString path = m_dir.filePath(QStringLiteral("demo-written.db"));
    openDatabase(path);
    // A separate connection plays the other program; the busy timeout lets its UPDATE wait up to
    // five seconds for a lock instead of failing at once.
    sqlite3* writer = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
    sqlite3_busy_timeout(writer, 5000);
    AdvanceReport run;
    // The document query's BeforeOpen is wrapped: the original handler runs first, then the writer
    // renames every supplier and each successful commit is counted. The original is restored after
    // writing so later runs are unaffected.
    db::TQuery& documents = run.queries().Q_SubRelatorio;
    const auto beforeOpen = documents.BeforeOpen;
    int commits = 0;
    documents.BeforeOpen = [&](db::TQuery& q) {
        beforeOpen(q);
        commits += sqlite3_exec(writer,
                                R"(UPDATE "KELDO_MAT.FORNECEDOR"
                                   SET RAZAO_SOCIAL = RAZAO_SOCIAL || ' (NOVO)')",
                                nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    AdvanceFilter f = demoFilter();
    f.analitico = false;
    const QString file = m_dir.filePath(QStringLiteral("one-state.xlsx"));
    exporting::writeReportWorkbook(run, f, file);
    documents.BeforeOpen = beforeOpen;
    sqlite3_close(writer);
    // Exactly one commit: the hook ran once and the rename was committed.
    QCOMPARE(commits, 1);
    const QJsonArray book = readBook(m_python, file);
    QCOMPARE(book.size(), 3);
    // No cell on any sheet may show "(NOVO)"; counting cells that contain " - " keeps the check
    // from passing on sheets that hold no such text.
    int suppliers = 0;
    for (const QJsonValue& sheet : book)
        for (const QJsonValue& row : sheet.toObject().value(QStringLiteral("rows")).toArray())
            for (const QJsonValue& cell : row.toArray().at(2).toArray()) {
                const QString text = cell.toArray().at(2).toString();
                QVERIFY2(!text.contains(QLatin1String("(NOVO)")),
                         qPrintable(sheet.toObject().value(QStringLiteral("name")).toString() +
                                    QStringLiteral(": ") + text));
                suppliers += text.contains(QLatin1String(" - "));
            }
    QVERIFY(suppliers > 10);
    // A read after the write sees the new names, so the old ones on the sheets did not come from a
    // failed update.
    QVERIFY(
        run.readAging(f).suppliers.front().descricaoFornecedor.endsWith(QLatin1String("(NOVO)")));
}

// Text is measured with fonts, which need the GUI application; no widget is involved.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    TestReportWorkbook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reportworkbook.moc"
