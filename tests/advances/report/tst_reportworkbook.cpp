// The report as a workbook (writeReportWorkbook), read back with openpyxl: the three sheets,
// the title and filter block, the frozen header row and its auto-filter, one outline level per
// supplier, the subtotals as SUBTOTAL formulas whose stored values are the layout's own footers
// and totals (read from its pages), amounts, dates and shares in their formats, every document
// with its advance's running balance, and the aging. An empty selection, amounts worked out in
// decimal, a NUL in a text. Then every workbook the module writes recalculated by LibreOffice:
// every formula gives the stored value. A failed write leaves no file.

#include "report/reportworkbook.h"
#include "exporting/planilharelatorio.h"
#include "exporting/txlsreadwrite.h"

#include "report/advanceaging.h"
#include "report/advancereport.h"
#include "report/reportqueries.h"

#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/formatting.h"
#include "format/tdatetime.h"
#include "reporting/aliases.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"

#include "advancefixture.h"
#include "workbookreader.h"
#include "workbookrecalculation.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <sqlite3.h>

#include <cmath>

using namespace keldo;
using namespace keldo::report;
using namespace keldo::reporting;
using keldo::reporting::PageItem;
using keldo::reporting::PageList;
using keldo::reporting::PageListDevice;

namespace {

AdvanceFilter demoFilter()
{
    AdvanceFilter f;
    f.dataInicial = format::EncodeDate(2024, 1, 1);
    f.dataFinal = format::EncodeDate(2024, 6, 30);
    f.baseDate = format::EncodeDate(2024, 6, 30);
    f.pendentes = true;
    f.compensados = true;
    f.anoOrdemCompra = 2024;
    return f;
}

// A period in which the demo data paid no advance.
AdvanceFilter emptyFilter()
{
    AdvanceFilter f = demoFilter();
    f.dataInicial = format::EncodeDate(2030, 1, 1);
    f.dataFinal = format::EncodeDate(2030, 1, 31);
    f.baseDate = f.dataFinal;
    return f;
}

void setCompany(double company)
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).AsFloat(company);
    q.ExecSQL();
}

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
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning("%s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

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

// "A" is 1, "Z" 26, "AA" 27.
int columnNumber(const QString& letters)
{
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.unicode() - u'A' + 1);
    return n;
}

// Formula cells whose references hold the cell itself (a circular reference), as
// "Sheet!row,column =formula", on every sheet of a book read by readBook.
QStringList ownCellReferences(const QJsonArray& book)
{
    static const QRegularExpression reference(
        QStringLiteral("\\$?([A-Z]+)\\$?(\\d+)(?::\\$?([A-Z]+)\\$?(\\d+))?"));
    QStringList out;
    for (const QJsonValue& sheet : book) {
        for (const Row& row : rowsOf(sheet.toObject())) {
            for (auto cell = row.cells.begin(); cell != row.cells.end(); ++cell) {
                if (row.kind(cell.key()) != QLatin1String("f"))
                    continue;
                const QString formula = row.text(cell.key());
                for (auto m = reference.globalMatch(formula); m.hasNext();) {
                    const QRegularExpressionMatch r = m.next();
                    const int col1 = columnNumber(r.captured(1)), row1 = r.captured(2).toInt();
                    const int col2 = r.capturedLength(3) ? columnNumber(r.captured(3)) : col1;
                    const int row2 = r.capturedLength(3) ? r.captured(4).toInt() : row1;
                    if (cell.key() >= std::min(col1, col2) && cell.key() <= std::max(col1, col2) &&
                        row.number >= std::min(row1, row2) && row.number <= std::max(row1, row2))
                        out << QStringLiteral("%1!%2,%3 %4")
                                   .arg(sheet.toObject().value("name").toString())
                                   .arg(row.number)
                                   .arg(cell.key())
                                   .arg(formula);
                }
            }
        }
    }
    return out;
}

// The layout's own figures, read from its pages: per supplier footer (analytic) or the summary,
// the amounts at the given left edges (hundredths of a millimetre) of the "Total:" / "TOTAL" row.
std::vector<std::vector<double>> totalsOnPages(const PageList& pages, const QString& label,
                                               const std::vector<qint32>& columns)
{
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

Q_DECLARE_METATYPE(keldo::report::AdvanceFilter)

class TestReportWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readBack_data();
    void readBack();
    void recalculatedByLibreOffice();
    void emptySelection_data();
    void emptySelection();
    void computedAmountsAreDecimal_data();
    void computedAmountsAreDecimal();
    void nulInText_data();
    void nulInText();
    void failureLeavesNoFile();
    void sheetsReadOneState();

private:
    void openDatabase(const QString& path);

    QTemporaryDir m_dir;
    std::unique_ptr<db::TDatabase> m_db;
    QString m_python;
};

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

void TestReportWorkbook::readBack_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<AdvanceFilter>("filter");
    // Whether the lines' compensated and reimbursed amounts are those of their documents: so in
    // the demo data; the generated data have lines whose sums count joined rows more than once.
    QTest::addColumn<bool>("linesAsDocuments");
    AdvanceFilter f = demoFilter();
    f.analitico = true;
    QTest::newRow("demo, analytic") << "demo.db" << f << true;
    f.analitico = false;
    QTest::newRow("demo, synthetic") << "demo.db" << f << true;
    AdvanceFilter g = demoFilter();
    g.dataFinal = format::EncodeDate(2024, 12, 31);
    g.baseDate = format::EncodeDate(2024, 11, 30);
    g.analitico = true;
    g.ordemNumerica = false;
    QTest::newRow("generated, analytic, alphabetical") << "generated.db" << g << false;
}

void TestReportWorkbook::readBack()
{
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    QFETCH(QString, database);
    QFETCH(AdvanceFilter, filter);
    QFETCH(bool, linesAsDocuments);
    openDatabase(m_dir.filePath(database));
    AdvanceReport run;
    PageList pages;
    {
        PageListDevice device(pages);
        run.prepare(filter).generate(device);
    }
    const QString file = m_dir.filePath(QStringLiteral("report.xlsx"));
    report::writeReportWorkbook(run, file);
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
    const std::vector<int> amounts =
        filter.analitico ? std::vector<int>{8, 9, 10, 11} : std::vector<int>{2, 4, 5, 6};

    // Lines at outline level 1, each supplier closed by its SUBTOTAL row at level 0, the total
    // last; the stored subtotal values are the sums of their lines.
    std::vector<std::vector<double>> subtotals;
    std::vector<double> lineSums(amounts.size());
    int firstLine = -1, lines = 0;
    static const QRegularExpression subtotal(
        QStringLiteral("^=SUBTOTAL\\(9,([A-Z]+)(\\d+):\\1(\\d+)\\)$"));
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
        const auto summary = totalsOnPages(pages, "TOTAL", {8835, 16725, 19475, 22195});
        QCOMPARE(summary.size(), size_t(1));
        for (std::size_t a = 0; a < amounts.size(); ++a)
            QVERIFY(std::abs(summary[0][a] - total.stored(amounts[a])) < 0.0051);
    }
    for (std::size_t a = 0; a < amounts.size(); ++a)
        QVERIFY(std::abs(grand[a] - total.stored(amounts[a])) < 0.01);

    // Documentos: every row of the document list in its order, under a frozen, filtered
    // header, each with the running balance of its own advance (its value less what its
    // documents so far compensated and reimbursed); where the lines' amounts are their
    // documents', an advance's last balance is that of its line in Relatório (where one line has
    // that key and value).
    const auto documentKey = [](double chave, const QString& doc, double valor, double compensado,
                                double resarcido) {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(chave, 0, 'f', 0)
            .arg(doc)
            .arg(valor, 0, 'f', 2)
            .arg(compensado, 0, 'f', 2)
            .arg(resarcido, 0, 'f', 2);
    };
    const auto advanceKey = [](double chave, double valor) {
        return QStringLiteral("%1|%2").arg(chave, 0, 'f', 0).arg(valor, 0, 'f', 2);
    };
    db::TQuery& documents = run.prepareRows(filter, ReportRows::SubRelatorio);
    const QJsonObject docSheet = book.at(1).toObject();
    const std::vector<Row> docRows = rowsOf(docSheet);
    QCOMPARE(int(docRows.size()), documents.RecordCount() + 1);
    QCOMPARE(docSheet.value("freeze").toString(), QStringLiteral("A2"));
    QCOMPARE(docSheet.value("filter").toString(),
             QStringLiteral("A1:L%1").arg(documents.RecordCount() + 1));
    QStringList listed, written;
    for (documents.First(); !documents.Eof(); documents.Next())
        listed << documentKey(documents.FieldByName("CHAVE").AsFloat(),
                              documents.FieldByName("DOC").AsString(),
                              documents.FieldByName("VALOR_DOC").AsFloat(),
                              documents.FieldByName("COMPENSADO").AsFloat(),
                              documents.FieldByName("RESARCIDO").AsFloat());
    QMap<QString, double> balance; // by advanceKey, the last one
    for (std::size_t r = 1; r < docRows.size(); ++r) {
        const Row& d = docRows[r];
        QCOMPARE(d.kind(8), QStringLiteral("d"));
        written << documentKey(d.number_(3), d.text(7), d.number_(9), d.number_(10), d.number_(11));
        const QString advance = advanceKey(d.number_(3), d.number_(6));
        const double expected =
            balance.value(advance, d.number_(6)) - d.number_(10) - d.number_(11);
        QVERIFY2(std::abs(d.number_(12) - expected) < 1e-6,
                 qPrintable(QStringLiteral("row %1: balance %2, expected %3")
                                .arg(d.number)
                                .arg(d.number_(12))
                                .arg(expected)));
        balance[advance] = d.number_(12);
    }
    QCOMPARE(written, listed);
    if (filter.analitico && linesAsDocuments) {
        QMap<QString, int> lines;
        for (auto it = header + 1; it != rows.end(); ++it)
            if (it->level == 1)
                ++lines[advanceKey(it->number_(3), it->number_(8))];
        int compared = 0;
        for (auto it = header + 1; it != rows.end(); ++it) {
            const QString line = advanceKey(it->number_(3), it->number_(8));
            if (it->level != 1 || lines.value(line) != 1 || !balance.contains(line))
                continue;
            ++compared;
            QVERIFY2(std::abs(balance.value(line) - it->number_(11)) < 1e-6,
                     qPrintable(QStringLiteral("advance %1: %2 in Documentos, %3 in Relatório")
                                    .arg(line)
                                    .arg(balance.value(line))
                                    .arg(it->number_(11))));
        }
        QVERIFY(compared > 0);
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
        QCOMPARE(row.text(7), QStringLiteral("=SUM(B%1:F%1)").arg(row.number));
        QVERIFY(std::abs(row.stored(7) - aging.suppliers[s].amounts.total()) < 1e-6);
    }
    QCOMPARE(agingRows.back().text(1), QStringLiteral("TOTAL"));
    QVERIFY(std::abs(agingRows.back().stored(7) - aging.total.total()) < 1e-6);
    QCOMPARE(ownCellReferences(book), QStringList());
}

// Every workbook the module writes, recalculated by LibreOffice (workbookrecalculation.h): the
// report of each layout on the demo data, on generated data with many suppliers and on an empty
// selection, and the two workbooks of rows (the spreadsheet export of each report query, the
// office program's workbook of the document list). Every formula of every sheet gives in
// LibreOffice the value stored beside it.
void TestReportWorkbook::recalculatedByLibreOffice()
{
    const QString soffice = libreOffice();
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; scripts/deps.sh test installs it");
    if (m_python.isEmpty())
        QFAIL("python3-openpyxl is needed to read the recalculated workbooks (scripts/deps.sh "
              "test installs it)");
    const QString dir = m_dir.filePath(QStringLiteral("recalculated"));
    QVERIFY(QDir().mkpath(dir));
    QStringList files;
    QList<bool> withFormulas;
    const auto add = [&](const QString& name, bool formulas) {
        files << dir + "/" + name + ".xlsx";
        withFormulas << formulas;
        return files.back();
    };
    AdvanceFilter generated = demoFilter();
    generated.dataFinal = format::EncodeDate(2024, 12, 31);
    generated.baseDate = format::EncodeDate(2024, 11, 30);
    generated.ordemNumerica = false;
    const struct
    {
        const char* database;
        const char* name;
        AdvanceFilter filter;
        bool formulas;
    } reports[] = {
        {"demo.db", "demo", demoFilter(), true},
        {"generated.db", "generated", generated, true},
        {"demo.db", "empty", emptyFilter(), false}, // its totals are plain zeros
    };
    for (const auto& r : reports) {
        openDatabase(m_dir.filePath(r.database));
        AdvanceReport run;
        for (bool analitico : {true, false}) {
            AdvanceFilter f = r.filter;
            f.analitico = analitico;
            const QString name =
                QStringLiteral("report-%1-%2")
                    .arg(QString::fromLatin1(r.name),
                         analitico ? QStringLiteral("analytic") : QStringLiteral("synthetic"));
            report::writeReportWorkbook(run, f, add(name, r.formulas));
        }
    }
    openDatabase(m_dir.filePath(QStringLiteral("demo.db")));
    AdvanceReport run;
    AdvanceFilter f = demoFilter();
    f.analitico = true;
    for (const auto& [rows, name] : {std::pair{ReportRows::Relatorio, "relatorio"},
                                     std::pair{ReportRows::SubRelatorio, "subrelatorio"},
                                     std::pair{ReportRows::Sintetico, "sintetico"}}) {
        exporting::TXLSReadWriteII5 xls;
        exporting::GravarPlanilhaRelatorio(run.prepareRows(f, rows), xls,
                                           add(QStringLiteral("rows-") + name, false));
    }
    exporting::GravarPlanilhaTexto(run.prepareRows(f, ReportRows::SubRelatorio),
                                   add(QStringLiteral("text-subrelatorio"), false), 0);
    m_db.reset();

    std::vector<Recalculation> results;
    QString error;
    QVERIFY2(recalculateWorkbooks(m_python, soffice, files, dir + "/libreoffice", results, error),
             qPrintable(error));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Recalculation& r = results[std::size_t(i)];
        QVERIFY2(r.mismatches.isEmpty(),
                 qPrintable(QFileInfo(files[i]).fileName() + ":\n" + r.mismatches.join('\n')));
        QVERIFY2(withFormulas[i] ? r.formulas > 10 : r.formulas == 0,
                 qPrintable(QStringLiteral("%1: %2 formulas")
                                .arg(QFileInfo(files[i]).fileName())
                                .arg(r.formulas)));
    }
}

void TestReportWorkbook::emptySelection_data()
{
    QTest::addColumn<bool>("analitico");
    QTest::newRow("analytic") << true;
    QTest::newRow("synthetic") << false;
}

// A selection without advances: every sheet keeps its header, and the totals of Relatório and
// Aging are zeros, none a formula over its own cell (a circular reference a spreadsheet warns
// about and cannot compute).
void TestReportWorkbook::emptySelection()
{
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    QFETCH(bool, analitico);
    openDatabase(m_dir.filePath(QStringLiteral("demo.db")));
    AdvanceReport run;
    AdvanceFilter f = emptyFilter();
    f.analitico = analitico;
    const QString file = m_dir.filePath(QStringLiteral("empty.xlsx"));
    report::writeReportWorkbook(run, f, file);
    const QJsonArray book = readBook(m_python, file);
    QCOMPARE(sheetNames(book), (QStringList{"Relatório", "Documentos", "Aging"}));
    QCOMPARE(ownCellReferences(book), QStringList());
    for (int sheet : {0, 2}) {
        const std::vector<Row> rows = rowsOf(book.at(sheet).toObject());
        const Row& total = rows.back();
        QCOMPARE(total.text(1), QStringLiteral("TOTAL"));
        QVERIFY(total.cells.size() > 1);
        for (auto cell = std::next(total.cells.begin()); cell != total.cells.end(); ++cell) {
            QCOMPARE(total.kind(cell.key()), QStringLiteral("n"));
            QCOMPARE(total.number_(cell.key()), 0.0);
        }
    }
    QCOMPARE(rowsOf(book.at(1).toObject()).size(), std::size_t(1)); // the header alone
    m_db.reset();
}

void TestReportWorkbook::computedAmountsAreDecimal_data()
{
    QTest::addColumn<bool>("analitico");
    QTest::newRow("analytic") << true;
    QTest::newRow("synthetic") << false;
}

// The amounts the workbook works out itself are decimal results, as the database's own are: an
// advance of 500,00 of which 499,99 was compensated keeps 0,01 (not 0,009999999999990905), and
// balances of 0,10 and 0,20 add up to 0,30 (not 0,30000000000000004), in the lines, the
// subtotals, the documents and the aging. Only amounts of two decimals go in, so no amount of
// any sheet may come out with more.
void TestReportWorkbook::computedAmountsAreDecimal()
{
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    QFETCH(bool, analitico);
    AdvanceFixture fx;
    fx.title({.seq = 100, .valor = 500});
    fx.invoice(7, 7, 499.99, "2024-03-01", "2024-03-01");
    fx.instalment(100, 7, 499.99);
    fx.title({.seq = 101, .valor = 0.09});
    fx.title({.seq = 102, .valor = 0.2, .company = 2});
    openDatabase(fx.path());
    AdvanceReport run;
    AdvanceFilter f = demoFilter();
    f.analitico = analitico;
    const QString file = m_dir.filePath(QStringLiteral("decimal.xlsx"));
    report::writeReportWorkbook(run, f, file);
    const QJsonArray book = readBook(m_python, file);
    QCOMPARE(book.size(), 3);
    const QString amountFormat = QStringLiteral("#,##0.00;(#,##0.00)");
    QStringList noisy;
    QSet<QString> amounts;
    for (const QJsonValue& sheet : book) {
        for (const Row& row : rowsOf(sheet.toObject())) {
            for (auto cell = row.cells.begin(); cell != row.cells.end(); ++cell) {
                if (row.format(cell.key()) != amountFormat)
                    continue;
                const double value = row.kind(cell.key()) == QLatin1String("f")
                                         ? row.stored(cell.key())
                                         : row.number_(cell.key());
                const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
                amounts << text;
                if (text.contains(u'.') && text.size() - text.indexOf(u'.') - 1 > 2)
                    noisy << QStringLiteral("%1!%2,%3: %4")
                                 .arg(sheet.toObject().value("name").toString())
                                 .arg(row.number)
                                 .arg(cell.key())
                                 .arg(text);
            }
        }
    }
    QCOMPARE(noisy, QStringList());
    // The fixture's figures are there: the balance of 0,01 (analytic lines and aging), and the
    // supplier's total balance.
    QVERIFY2(amounts.contains("0.01") && amounts.contains("0.3"),
             qPrintable(QStringList(amounts.begin(), amounts.end()).join(' ')));
    m_db.reset();
}

void TestReportWorkbook::nulInText_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("report") << "report";
    QTest::newRow("rows of the spreadsheet export") << "rows";
    QTest::newRow("rows of the office program") << "text";
}

// A NUL character in a text (a supplier named "SERRA<NUL>AZUL"): the workbook keeps the whole
// text with the NUL written as U+FFFD, as the CSV writes it, where a NUL would end the text.
void TestReportWorkbook::nulInText()
{
    if (m_python.isEmpty())
        QSKIP("python3-openpyxl is not installed (scripts/deps.sh installs it)");
    QFETCH(QString, writer);
    AdvanceFixture fx;
    fx.title({.seq = 100});
    fx.exec("UPDATE \"KELDO_MAT.FORNECEDOR\" SET RAZAO_SOCIAL = "
            "CAST(X'534552524100415A554C' AS TEXT) WHERE CODIGO_FORNECEDOR = 10");
    openDatabase(fx.path());
    AdvanceReport run;
    AdvanceFilter f = demoFilter();
    f.analitico = true;
    const QString file = m_dir.filePath(QStringLiteral("nul.xlsx"));
    if (writer == QLatin1String("report")) {
        report::writeReportWorkbook(run, f, file);
    } else if (writer == QLatin1String("rows")) {
        exporting::TXLSReadWriteII5 xls;
        exporting::GravarPlanilhaRelatorio(run.prepareRows(f, ReportRows::Relatorio), xls, file);
    } else {
        exporting::GravarPlanilhaTexto(run.prepareRows(f, ReportRows::Relatorio), file, 0);
    }
    QStringList named;
    for (const QJsonValue& sheet : readWorkbook(m_python, file))
        named << cellTexts(sheet.toObject()).filter(QStringLiteral("SERRA"));
    QVERIFY(!named.isEmpty());
    const QString whole = QStringLiteral("SERRA") + QChar(0xFFFD) + QStringLiteral("AZUL");
    for (const QString& cell : named)
        QVERIFY2(cell.contains(whole), qPrintable(named.join('\n')));
    m_db.reset();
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
    for (bool analitico : {true, false}) {
        f.analitico = analitico;
        AdvanceFilter backwards = f;
        backwards.dataFinal = backwards.dataInicial - 1;
        QVERIFY_THROWS_EXCEPTION(PeriodRefused,
                                 report::writeReportWorkbook(run, backwards, folder + "/r.xlsx"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 report::writeReportWorkbook(run, f, folder + "/r.xlsx"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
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
    sqlite3* writer = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
    sqlite3_busy_timeout(writer, 5000);
    AdvanceReport run;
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
    report::writeReportWorkbook(run, f, file);
    documents.BeforeOpen = beforeOpen;
    sqlite3_close(writer);
    QCOMPARE(commits, 1);
    const QJsonArray book = readBook(m_python, file);
    QCOMPARE(book.size(), 3);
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
