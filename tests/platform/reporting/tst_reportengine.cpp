// The engine over a small two-group layout: page breaks, keep-together, group calculations,
// page header and title rules, memo stretching, formats, pipelines and events.

#include "fixturereport.h"
#include "pagelisthelpers.h"

#include "format/formatting.h"
#include "reporting/pagelistdevice.h"
#include "reporting/reporterror.h"
#include "reporting/textmetrics.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace keldo::reporting;
using namespace fixture;

class TestReportEngine : public QObject
{
    Q_OBJECT

private:
    // Generates the report into an in-memory PageList through a PageListDevice, so tests can
    // inspect every placed item by page, position, kind and text without any printer or file.
    static PageList run(Report& report)
    {
        PageList pages;
        PageListDevice device(pages);
        report.generate(device);
        return pages;
    }

private slots:
    // Runs once before every test and changes process-wide format settings; all expected strings
    // below rely on them, such as a comma for decimals, a dot for thousands and day/month/year
    // dates.
    void initTestCase() { keldo::format::formatSettings() = keldo::format::brazilianSettings(); }
    void layoutMatchesReviewedDump();
    void wherePrinted_data();
    void wherePrinted();
    void groupCalculations_data();
    void groupCalculations();
    void variablesCalculateOncePlaced();
    void memoStretchesDetail();
    void wrapKeepsWordsAndEmptyLines();
    void clipCutsAtTheFrame_data();
    void clipCutsAtTheFrame();
    void widthsAsTheShaperMeasures_data();
    void widthsAsTheShaperMeasures();
    void displayFormats_data();
    void displayFormats();
    void pipelinesOpenAndClose();
    void failingLayoutClosesDataSet();
    void pageWithoutPrintableArea_data();
    void pageWithoutPrintableArea();
    void longGroupSplitsAfterOneMove();
    void footerOnNewPageRepeatsItsOwnHeader();
    void memoTallerThanPageContinues();
    void emptyDataSet();
    void pdfFileDeviceNeedsNothingInstalled();
    void appendixOnPagesOfItsOwn();
    void platformColours_data();
    void platformColours();
    void longPageListKeepsEveryPage();
};

// Compares the whole generated layout against a stored dump; when the reference is missing, the
// actual dump is written to the build folder and the test fails so a person can check it and adopt
// it.
void TestReportEngine::layoutMatchesReviewedDump()
{
    auto f = makeFixture();
    const QString actual = run(f->report).dump(true);
    QFile reference(QStringLiteral(KELDO_TEST_SOURCE_DIR "/fixtures/two_groups.dump"));
    if (!reference.open(QIODevice::ReadOnly)) {
        QFile out(QStringLiteral(KELDO_BINARY_DIR "/two_groups.actual.dump"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
        QFAIL("reference dump missing; actual written to the build folder for review");
    }
    const QStringList expected = QString::fromUtf8(reference.readAll()).split(QLatin1Char('\n'));
    const QStringList lines = actual.split(QLatin1Char('\n'));
    // Compares line by line up to the shorter length first, so a mismatch reports the first
    // differing line instead of only a difference in line count.
    for (int i = 0; i < std::min(lines.size(), expected.size()); ++i)
        QCOMPARE(lines[i], expected[i]);
    // Checked after the loop, so that extra or missing trailing lines still fail once all shared
    // lines match.
    QCOMPARE(lines.size(), expected.size());
}

// Each row gives an exact text and the comma-separated page numbers of its occurrences in page
// order; "1,1" means two occurrences on page 1, and an empty list means the text never appears.
void TestReportEngine::wherePrinted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pages");
    QTest::newRow("title on the first page only") << "Relatório de Teste"
                                                  << "1";
    QTest::newRow("title field reads the first row") << "Alfa Ltda"
                                                     << "1,1";
    QTest::newRow("page header not on the last page") << "Chave"
                                                      << "1,2";
    QTest::newRow("group kept together moves whole") << "Beta S.A."
                                                     << "2";
    QTest::newRow("second group kept together moves whole") << "Gama ME"
                                                            << "3";
    QTest::newRow("page footer on every page") << "Página:"
                                               << "1,2,3";
    // The text "3" is expected once on page 1 and once on page 3, so an exact-text match also
    // catches values other than the page footer's number.
    QTest::newRow("page numbers") << "3"
                                  << "1,3";
    QTest::newRow("summary after the last group") << "TOTAL"
                                                  << "3";
    QTest::newRow("print date-time format") << "05/03/2024 14:07"
                                            << "1,2,3";
    QTest::newRow("detail date-time format") << "06/03/2024 09:30"
                                             << "1";
    QTest::newRow("first document of an advance") << "NF 4711"
                                                  << "1";
    QTest::newRow("document of another advance") << "OC 9"
                                                 << "2";
    QTest::newRow("second document never printed") << "NF 4712"
                                                   << "";
}

// Builds a fresh fixture for each data row, so nothing from an earlier row's generation can affect
// the pages counted here.
void TestReportEngine::wherePrinted()
{
    QFETCH(QString, text);
    QFETCH(QString, pages);
    auto f = makeFixture();
    QCOMPARE(pagesOf(run(f->report), text), pages);
}

// left is a column offset in mm that the test adds to 5 before converting to units; each list ends
// with the summary's grand value, e.g. 1.034,50 + 100,00 + 8.000,00 = 9.134,50.
void TestReportEngine::groupCalculations_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<QStringList>("texts");
    // Texts printed at one column of the group footers and the summary, in page order.
    QTest::newRow("sum per group, then grand sum")
        << 38.0 << QStringList{"1.034,50", "100,00", "8.000,00", "9.134,50"};
    // Only two group values appear here because one group's maximum is zero and blanked; the
    // summary still sums 300,25 + 150,00 = 450,25.
    QTest::newRow("maximum per group, blank when zero, then sum")
        << 78.0 << QStringList{"300,25", "150,00", "450,25"};
    // 734,25 - 50,00 + 8.000,00 = 8.684,25; the negative group balance appears in parentheses.
    QTest::newRow("balance in parentheses when negative, zero not blank")
        << 100.0 << QStringList{"734,25", "(50,00)", "8.000,00", "8.684,25"};
}

// Picks bold text items whose left edge is exactly at the column, in page order, so the detail
// lines at the same x (not bold) are left out.
void TestReportEngine::groupCalculations()
{
    QFETCH(double, left);
    QFETCH(QStringList, texts);
    auto f = makeFixture();
    const PageList pages = run(f->report);
    const Resources& res = pages.resources();
    QStringList found;
    for (int i = 0; i < pages.pageCount(); ++i)
        for (const auto& it : pages.page(i).items())
            if (it.kind == PageItem::Kind::Text && it.x == toUnits(5 + left) &&
                res.font(it.resource).bold)
                found << pages.page(i).text(it).toString();
    // The bold column headings share this x and repeat on each page that has a page header;
    // removeAll drops every copy so only calculated values remain.
    found.removeAll(QStringLiteral("Valor"));
    found.removeAll(QStringLiteral("Compensado"));
    QCOMPARE(found, texts);
}

// The fixture records each group balance when it is calculated; exactly three entries prove each
// group's variable was evaluated once, even when its band moved to another page.
void TestReportEngine::variablesCalculateOncePlaced()
{
    auto f = makeFixture();
    run(f->report);
    QCOMPARE(f->balancesSeen.size(), size_t(3));
    // 1234.5 - 200 + 0.004 - 300.25 = 734.254, which the balance column shows rounded to 734,25.
    QCOMPARE(f->balancesSeen[0], 1234.5 - 200 + 0.004 - 300.25);
    QCOMPARE(f->balancesSeen[1], -50.0);
    QCOMPARE(f->balancesSeen[2], 8000.0);
}

// Finds the detail keys "2" and "3" to measure how far the stretched memo in detail 2 pushes
// detail 3 down.
void TestReportEngine::memoStretchesDetail()
{
    auto f = makeFixture();
    const PageList pages = run(f->report);
    const auto key2 = findText(pages, QStringLiteral("2"));
    const auto key3 = findText(pages, QStringLiteral("3"));
    QVERIFY(!key2.empty() && !key3.empty());
    // The long note wraps at blanks into four lines inside its 26 mm; the band grows and the
    // next detail starts below the last line.
    const QStringList expected{"Compensado pela", "nota fiscal 4711", "emitida em março",
                               "com desconto"};
    // The line height in mm is taken from the first wrapped line's item height, so the check does
    // not depend on the font's exact metrics.
    const double lineHeight = toMm(findText(pages, expected[0])[0].item.h);
    for (int i = 0; i < expected.size(); ++i) {
        const auto line = findText(pages, expected[i]);
        QCOMPARE(line.size(), size_t(1));
        // Wrapped line i must start i line heights below detail 2's key, within one layout unit of
        // rounding.
        QVERIFY(qAbs(line[0].item.y - key2[0].item.y - toUnits(i * lineHeight)) <= 1);
    }
    // Detail 3 must start 0.5 mm plus four line heights below detail 2, within 0.05 mm, so the
    // band grew by exactly the wrapped memo height.
    QVERIFY(qAbs(toMm(key3[0].item.y) - (toMm(key2[0].item.y) + 0.5 + 4 * lineHeight)) < 0.05);
}

// CR LF counts as one break, an empty line survives as an empty entry, and a word wider than the
// 10 mm limit gets a line of its own instead of being split.
void TestReportEngine::wrapKeepsWordsAndEmptyLines()
{
    Resources res;
    const int font = res.fontIndex(FontSpec{"Arial", 8});
    TextMetrics metrics(res);
    const QStringList lines = metrics.wrap(
        font, QStringLiteral("um dois\r\n\r\nSupercalifragilisticexpialidocious fim"), 10.0);
    QCOMPARE(lines, (QStringList{"um dois", "", "Supercalifragilisticexpialidocious", "fim"}));
    // Confirms the long word really exceeds the limit, so the case above tests overflow and not an
    // ordinary fit.
    QVERIFY(metrics.width(font, QStringLiteral("Supercalifragilisticexpialidocious")) > 10.0);
}

// An empty printed value makes the test check the properties of the cut instead of an exact
// string.
void TestReportEngine::clipCutsAtTheFrame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed"); // empty: cut, with the ellipsis, within the frame
    QTest::newRow("fits") << "SERRA AZUL LTDA"
                          << "SERRA AZUL LTDA";
    QTest::newRow("long name")
        << "12345 - COMERCIAL E DISTRIBUIDORA DE PRODUTOS AGROPECUARIOS SERRA AZUL LTDA"
        << "";
    QTest::newRow("no blanks") << QString(80, u'W') << "";
    // Each character here lies outside the basic plane and takes two UTF-16 units, so 40 of them
    // make 80 QChars and a cut must never fall between a pair.
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("\U0001D4D0").repeated(40) << "";
}

// A clipped text stays inside its 40 mm: whole characters (never half a surrogate pair), the
// ellipsis marking the cut, as much of the text as fits.
void TestReportEngine::clipCutsAtTheFrame()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    Resources res;
    const int font = res.fontIndex(FontSpec{"Arial", 9});
    TextMetrics metrics(res);
    const double frame = 40.0;
    const QString clipped = metrics.clip(font, text, frame);
    if (!printed.isEmpty()) {
        QCOMPARE(clipped, printed);
        return;
    }
    // Precondition for the property checks: the original text must really overflow the 40 mm
    // frame.
    QVERIFY(metrics.width(font, text) > frame);
    QVERIFY(clipped.endsWith(QChar(0x2026)));
    const QString kept = clipped.chopped(1);
    QVERIFY(text.startsWith(kept));
    QVERIFY(!kept.isEmpty() && !kept.back().isHighSurrogate());
    QVERIFY(metrics.width(font, clipped) <= frame + 1e-6);
    // The next word character would not fit.
    qsizetype next = kept.size();
    while (text[next] == u' ')
        ++next;
    next += text[next].isHighSurrogate() ? 2 : 1;
    QVERIFY(metrics.width(font, text.left(next) + QChar(0x2026)) > frame);
}

// Covers kerning and ligature pairs, a tab, combining marks, non-Latin letters and the empty
// string, where summing per-character widths would differ from shaped text.
void TestReportEngine::widthsAsTheShaperMeasures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("amount") << "-1.234.567,89" << false;
    QTest::newRow("accents") << "Compensação à vista, março" << true;
    QTest::newRow("ligature pairs") << "fi fl ffi ffl Tf AV To Wa" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("combining mark") << "Sa\u0303o Joa\u0303o" << false;
    QTest::newRow("beyond Latin") << "Ωμέγα €" << true;
    QTest::newRow("empty") << "" << false;
}

void TestReportEngine::widthsAsTheShaperMeasures()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    Resources res;
    FontSpec fontSpec{"Arial", 9};
    fontSpec.bold = bold;
    const int font = res.fontIndex(fontSpec);
    TextMetrics metrics(res);
    // A 1x1 image serves as a paint device whose resolution is kResolution dots per inch (dots per
    // meter = dpi / 0.0254), so QFontMetricsF measures at the engine's own resolution.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(TextMetrics::kResolution / 0.0254));
    device.setDotsPerMeterY(qRound(TextMetrics::kResolution / 0.0254));
    const QFontMetricsF shaper(TextMetrics::toQFont(fontSpec, fontSpec.size), &device);
    // Converts device pixels to mm: kResolution pixels make one inch, i.e. 25.4 mm.
    const double expected = shaper.horizontalAdvance(text) * 25.4 / TextMetrics::kResolution;
    // Twice: measured, then from what the first measurement left behind.
    QCOMPARE(metrics.width(font, text), expected);
    QCOMPARE(metrics.width(font, text), expected);
}

// Kinds are stored as ints because the data columns need a registered type; 45356.75 is a day
// count whose fraction .75 of a day gives the 18:00 expected.
void TestReportEngine::displayFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("blankWhenZero");
    QTest::addColumn<QString>("expected");
    const int f = int(CellValue::Kind::Float), d = int(CellValue::Kind::DateTime),
              n = int(CellValue::Kind::Null), i = int(CellValue::Kind::Integer);
    QTest::newRow("amount") << "#,0.00;-#,0.00" << f << -1234.5 << false << "-1.234,50";
    // -0.004 rounds to zero and is printed with the positive section, with no minus sign.
    QTest::newRow("negative rounding to zero")
        << "#,0.00;-#,0.00" << f << -0.004 << false << "0,00";
    QTest::newRow("parentheses") << "#,0.00;(#,0.00)" << f << -1234.5 << false << "(1.234,50)";
    // 12.345 prints as 12,35 %: the percent sign is literal and the value is not multiplied by
    // 100.
    QTest::newRow("percentage not multiplied") << "0.00 %" << f << 12.345 << false << "12,35 %";
    QTest::newRow("date and time")
        << "dd/mm/yyyy hh:nn" << d << 45356.75 << false << "05/03/2024 18:00";
    QTest::newRow("date only") << "dd/mm/yyyy" << d << 45356.75 << false << "05/03/2024";
    QTest::newRow("blank when zero") << "#,0.00;-#,0.00" << f << 0.0 << true << "";
    QTest::newRow("zero printed") << "#,0.00;-#,0.00" << f << 0.0 << false << "0,00";
    // A null cell prints nothing even though blankWhenZero is off and its number is 0.
    QTest::newRow("null prints nothing") << "#,0.00;-#,0.00" << n << 0.0 << false << "";
    QTest::newRow("integer without format") << "" << i << 42.0 << false << "42";
    QTest::newRow("float without format") << "" << f << 2.5 << false << "2,5";
}

// Builds the smallest report that shows one value: a one-column cursor with one row, a pipeline,
// and a detail band holding a single DBText; text() afterwards holds what was rendered.
void TestReportEngine::displayFormats()
{
    QFETCH(QString, format);
    QFETCH(int, kind);
    QFETCH(double, number);
    QFETCH(bool, blankWhenZero);
    QFETCH(QString, expected);
    MemoryCursor cursor({"V"});
    CellValue v;
    v.kind = CellValue::Kind(kind);
    v.number = number;
    cursor.appendRow({v});
    Pipeline pipeline(QStringLiteral("p"));
    pipeline.setCursor(&cursor);
    Report report;
    report.setDataPipeline(&pipeline);
    DBText* text = report.createBand(BandKind::Detail, 5)->add<DBText>(QStringLiteral("t"));
    text->setGeometry(0, 0, 40, 4);
    text->setDataPipeline(&pipeline);
    // The field is named "v" against the column "V", so this test also relies on field lookup
    // ignoring case.
    text->setDataField(QStringLiteral("v"));
    text->setDisplayFormat(format);
    text->setBlankWhenZero(blankWhenZero);
    run(report);
    QCOMPARE(text->text(), expected);
}

void TestReportEngine::pipelinesOpenAndClose()
{
    auto f = makeFixture();
    QVERIFY(!f->data.isOpen());
    run(f->report);
    QCOMPARE(f->data.openCount(), 1); // opened by the report because it was closed
    QVERIFY(!f->data.isOpen());       // and closed again at the end, as set
    QVERIFY(f->docs.isOpen());        // left open: not set to close
    QCOMPARE(f->docs.openCount(), 1);
    // This manual open already raises the count to 2, so a count still at 2 after the run shows
    // the report did not open the set again.
    f->data.open();
    run(f->report);
    QCOMPARE(f->data.openCount(), 2); // an open data set is not opened again
}

// An unknown field must abort generation with a ReportError whose message names the field and
// pipeline, and the data set it opened must be closed again.
void TestReportEngine::failingLayoutClosesDataSet()
{
    auto f = makeFixture();
    auto* bad = f->report.band(BandKind::Detail)->add<DBText>(QStringLiteral("bad"));
    bad->setDataPipeline(&f->main);
    bad->setDataField(QStringLiteral("MISSING"));
    PageList pages;
    PageListDevice device(pages);
    // Starts true, so the check below also fails if the device's onFinished is never called.
    bool finishedOk = true;
    device.onFinished = [&](bool ok) { finishedOk = ok; };
    try {
        f->report.generate(device);
        QFAIL("no error for an unknown field");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'MISSING' not found in pipeline 'main'"));
    }
    QVERIFY(!f->data.isOpen());
    QVERIFY(!finishedOk);
}

// 80 mm of margin on each side leaves 150 - 160 = -10 mm of width; zero paper with zero margins
// leaves none.
void TestReportEngine::pageWithoutPrintableArea_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("margins");
    QTest::newRow("margins wider than the paper") << 150.0 << 80.0;
    QTest::newRow("no paper") << 0.0 << 0.0;
}

void TestReportEngine::pageWithoutPrintableArea()
{
    QFETCH(double, width);
    QFETCH(double, margins);
    auto f = makeFixture();
    PageSetup& ps = f->report.pageSetup();
    ps.paperWidth = width;
    ps.marginLeft = ps.marginRight = margins;
    try {
        run(f->report);
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), QStringLiteral("A página do relatório não tem área de impressão."));
    }
    // The error is raised before any data set is opened, so nothing needs closing afterwards.
    QCOMPARE(f->data.openCount(), 0);
}

// One row for supplier 101 and 30 rows of amount 2 for supplier 202, so 202's sum is 30 × 2 =
// 60,00 and the summary shows 1 + 60 = 61,00.
void TestReportEngine::longGroupSplitsAfterOneMove()
{
    auto f = makeFixture();
    // Supplier 202 grows to 30 lines: it moves to page 2 once, then splits, its header
    // printed again on the page it continues on.
    f->data.clearRows();
    const double d = 45356.0;
    f->data.appendRow({CellValue::fromInteger(101), CellValue::fromText("Alfa Ltda"),
                       CellValue::fromInteger(1), CellValue::fromDateTime(d),
                       CellValue::fromFloat(1), CellValue::fromFloat(1), CellValue::fromFloat(0),
                       CellValue::fromText("")});
    for (int i = 0; i < 30; ++i)
        f->data.appendRow({CellValue::fromInteger(202), CellValue::fromText("Beta S.A."),
                           CellValue::fromInteger(10 + i), CellValue::fromDateTime(d),
                           CellValue::fromFloat(2), CellValue::fromFloat(1),
                           CellValue::fromFloat(0), CellValue::fromText("")});
    const PageList pages = run(f->report);
    QCOMPARE(pagesOf(pages, QStringLiteral("Alfa Ltda")), QStringLiteral("1,1"));
    QCOMPARE(pagesOf(pages, QStringLiteral("Beta S.A.")), QStringLiteral("2,3"));
    QCOMPARE(pagesOf(pages, QStringLiteral("60,00")), QStringLiteral("3,3")); // sum, balance
    QCOMPARE(pagesOf(pages, QStringLiteral("61,00")), QStringLiteral("4,4"));
    // The summary with the grand values lands on a fourth page after the group footer on page 3.
    QCOMPARE(pages.pageCount(), 4);
}

void TestReportEngine::footerOnNewPageRepeatsItsOwnHeader()
{
    auto f = makeFixture();
    f->data.clearRows();
    // Appends one row with the fixture's column order; only supplier, name and key vary, each
    // amount being 1 so a group's sum equals its row count.
    auto row = [&](int supplier, const char* name, int key) {
        f->data.appendRow({CellValue::fromInteger(supplier), CellValue::fromText(name),
                           CellValue::fromInteger(key), CellValue::fromDateTime(45356.0),
                           CellValue::fromFloat(1), CellValue::fromFloat(1),
                           CellValue::fromFloat(0), CellValue::fromText("")});
    };
    // 32 lines of supplier 202 fill pages 2 and 3 exactly: its footer goes to page 4 under its
    // own header again, printed after the cursor has already moved on to supplier 303.
    row(101, "Alfa Ltda", 1);
    for (int i = 0; i < 32; ++i)
        row(202, "Beta S.A.", 10 + i);
    row(303, "Gama ME", 99);
    const PageList pages = run(f->report);
    QCOMPARE(pagesOf(pages, QStringLiteral("Beta S.A.")), QStringLiteral("2,3,4"));
    // Sum and balance of the 32 rows of 1 both read 32,00, and both appear in the footer moved to
    // page 4.
    QCOMPARE(pagesOf(pages, QStringLiteral("32,00")), QStringLiteral("4,4"));
    QCOMPARE(pagesOf(pages, QStringLiteral("Gama ME")), QStringLiteral("4"));
}

void TestReportEngine::memoTallerThanPageContinues()
{
    auto f = makeFixture();
    f->data.clearRows();
    // Forty numbered lines joined by newlines form one memo far taller than a page.
    QStringList note;
    for (int i = 1; i <= 40; ++i)
        note << QStringLiteral("linha %1").arg(i);
    f->data.appendRow({CellValue::fromInteger(101), CellValue::fromText("Alfa Ltda"),
                       CellValue::fromInteger(1), CellValue::fromDateTime(45356.0),
                       CellValue::fromFloat(5), CellValue::fromFloat(1), CellValue::fromFloat(0),
                       CellValue::fromText(note.join(QLatin1Char('\n')))});
    const PageList pages = run(f->report);
    // Every line once, in order, the band's other fields on the page where it starts.
    int lastPage = 0;
    double lastY = 0;
    for (const QString& line : note) {
        const auto found = findText(pages, line);
        QCOMPARE(found.size(), size_t(1));
        // Each line must come strictly after the previous one, either on a later page or lower on
        // the same page.
        QVERIFY(found[0].page > lastPage || toMm(found[0].item.y) > lastY);
        // No line may reach past 89 mm, where the page footer begins in this layout.
        QVERIFY(toMm(found[0].item.y + found[0].item.h) <= 89.0 + 0.01); // above the footer
        lastPage = found[0].page;
        lastY = toMm(found[0].item.y);
    }
    // 18 lines fit under the headers of page 1, the other 22 below the header reprinted on 2.
    QCOMPARE(lastPage, 2);
    QCOMPARE(findText(pages, QStringLiteral("linha 19"))[0].page, 2);
    // Page 2 is then too full for the group footer: it goes to page 3 under the group's header.
    QCOMPARE(pagesOf(pages, QStringLiteral("5,00")), QStringLiteral("1,3,3,3,3"));
    QCOMPARE(pagesOf(pages, QStringLiteral("Alfa Ltda")), QStringLiteral("1,1,2,3"));
    QCOMPARE(pagesOf(pages, QStringLiteral("TOTAL")), QStringLiteral("3"));
}

// With no rows, the title and summary still print on a single page, which is also the last page,
// so the page header is left out.
void TestReportEngine::emptyDataSet()
{
    auto f = makeFixture();
    f->data.clearRows();
    const PageList pages = run(f->report);
    QCOMPARE(pages.pageCount(), 1);
    QCOMPARE(pagesOf(pages, QStringLiteral("Relatório de Teste")), QStringLiteral("1"));
    QCOMPARE(pagesOf(pages, QStringLiteral("Chave")), QString()); // the only page is the last
    QCOMPARE(pagesOf(pages, QStringLiteral("TOTAL")), QStringLiteral("1"));
    // The two zero totals of the summary print as 0,00 and not blank.
    QCOMPARE(pagesOf(pages, QStringLiteral("0,00")), QStringLiteral("1,1"));
}

// The device type "PDFFile" reaches the PDF writer in a program that links the engine alone and
// installs nothing (this test links no viewer and no printing).
void TestReportEngine::pdfFileDeviceNeedsNothingInstalled()
{
    // The temporary folder and the written PDF are deleted when the test ends.
    QTemporaryDir dir;
    auto f = makeFixture();
    const QString file =
        dir.filePath(QStringLiteral("report")); // the device type decides, not a suffix
    f->report.setDeviceType(QStringLiteral("PDFFile"));
    f->report.setTextFileName(file);
    f->report.setShowPrintDialog(false);
    f->report.Print();
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Checks the PDF file signature and a page tree of three pages, matching the fixture's three
    // report pages.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.readAll().contains("/Type /Pages /Count 3"));
}

// The appendix band: after the summary, from a new page, without the page header, its memo
// continued over further pages; hidden, it prints nothing and takes no page.
void TestReportEngine::appendixOnPagesOfItsOwn()
{
    auto f = makeFixture();
    // Measured before the appendix band exists, so the page numbers below are relative to the
    // plain report.
    const int plainPages = run(f->report).pageCount();
    // A 10 mm band with dynamic height, so it can grow to hold the stretched memo below its 5 mm
    // title.
    Band* appendix = f->report.createBand(BandKind::Appendix, 10);
    appendix->setDynamicHeight(true);
    Label* title = appendix->add<Label>(QStringLiteral("anexo"));
    title->setGeometry(0, 0, 60, 5);
    title->setCaption(QStringLiteral("Anexo"));
    Memo* memo = appendix->add<Memo>(QStringLiteral("linhas"));
    memo->setGeometry(0, 6, 60, 4);
    FontSpec font;
    font.family = QStringLiteral("Arial");
    font.size = 10;
    memo->setFont(font);
    title->setFont(font);
    memo->setStretch(true);
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("anexo %1").arg(i);
    memo->setLines(lines);

    appendix->setVisible(false);
    // A hidden appendix must add no page at all, not even an empty one.
    QCOMPARE(run(f->report).pageCount(), plainPages);
    appendix->setVisible(true);
    const PageList pages = run(f->report);
    // The appendix starts on the page right after the plain report's last page.
    const int first = plainPages + 1;
    QCOMPARE(pagesOf(pages, QStringLiteral("Anexo")), QString::number(first));
    QVERIFY(findText(pages, QStringLiteral("TOTAL")).back().page < first);
    int lastPage = first;
    double lastY = 0;
    for (const QString& line : lines) {
        const auto found = findText(pages, line);
        QCOMPARE(found.size(), size_t(1));
        QVERIFY(found[0].page > lastPage || toMm(found[0].item.y) > lastY);
        lastPage = found[0].page;
        lastY = toMm(found[0].item.y);
    }
    // Forty lines at 10 pt cannot fit on one page, so the memo must continue onto at least one
    // more page.
    QVERIFY2(lastPage > first, "the memo continues on another page");
    // The last memo line is on the final page, so the appendix adds no trailing empty page.
    QCOMPARE(pages.pageCount(), lastPage);
    // "Chave" belongs to the page header, which must not appear on any appendix page.
    for (const Found& header : findText(pages, QStringLiteral("Chave")))
        QVERIFY(header.page < first);
}

// The colour value holds red in the low byte and blue in the high byte; the grey has three equal
// bytes, so byte order cannot change it.
void TestReportEngine::platformColours_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red is the low byte") << 0x0000FFu << QColor(255, 0, 0);
    QTest::newRow("blue is the high byte") << 0xFF0000u << QColor(0, 0, 255);
    QTest::newRow("the title box grey") << 14145495u << QColor(0xD7, 0xD7, 0xD7);
}

void TestReportEngine::platformColours()
{
    QFETCH(uint, value);
    QFETCH(QColor, colour);
    QCOMPARE(colorFromTColor(value), colour);
}

// Enough pages to pass the unpacked threshold by 150, so most pages are stored packed and must be
// restored exactly.
void TestReportEngine::longPageListKeepsEveryPage()
{
    // Past its first pages a list keeps them packed: each must come back as it went in, asked
    // for in any order, texts, pictures' places and outline included.
    const int count = PageList::kUnpacked + 150;
    // Copies of every page as built, used as the reference for what the list gives back.
    std::vector<Page> made;
    PageList pages;
    auto resources = std::make_shared<Resources>();
    FontSpec font;
    font.family = QStringLiteral("Arial");
    font.size = 8;
    const auto fontIndex = quint16(resources->fontIndex(font));
    pages.setResources(resources);
    for (int n = 1; n <= count; ++n) {
        Page page(n, 297, 210);
        PageItem text;
        // Position, alignment, accent count, box colour and outline all vary with n, so pages
        // restored in the wrong order would produce a different dump.
        text.x = n;
        text.y = 2 * n;
        text.w = 5000;
        text.h = 400;
        text.align = n % 2 ? Alignment::Right : Alignment::Left;
        text.resource = fontIndex;
        page.addText(text, QStringLiteral("Página %1 — ação %2").arg(n).arg(QString(n % 7, u'é')));
        PageItem box;
        box.kind = PageItem::Kind::Box;
        box.color = qRgba(n % 256, 0, 0, 255);
        page.add(box);
        page.addText(text, QString()); // an empty text
        page.outline().push_back({1, QStringLiteral("Fornecedor %1").arg(n), 100 * n});
        made.push_back(page);
        pages.append(std::move(page));
    }
    QCOMPARE(pages.pageCount(), count);
    const auto same = [&](int i) {
        return PageList::dumpPage(pages.page(i), pages.resources(), true) ==
               PageList::dumpPage(made[std::size_t(i)], pages.resources(), true);
    };
    // A mixed order: last page, first, the first packed page, middle, the last page again, an
    // early page and the one after the middle.
    for (int i : {count - 1, 0, PageList::kUnpacked, count / 2, count - 1, 7, count / 2 + 1})
        QVERIFY2(same(i), qPrintable(QString::number(i)));
    // A full sweep afterwards checks every page, including those never touched by the mixed reads.
    for (int i = 0; i < count; ++i)
        QVERIFY2(same(i), qPrintable(QString::number(i)));
    // A page asked for keeps its place while a few others are read.
    const Page& held = pages.page(count - 3);
    for (int k = 1; k < PageList::kAtHand; ++k)
        (void)pages.page(PageList::kUnpacked + k);
    // Pages are numbered from 1, so index count - 3 holds page number count - 2.
    QCOMPARE(held.number(), count - 2);
    QCOMPARE(pages.page(count - 3).text(held.items().front()).toString(),
             made[std::size_t(count - 3)].text(made[std::size_t(count - 3)].items().front()));
}

// Generates main for the test object; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
