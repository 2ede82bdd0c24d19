// The PDF device read back by other programs: qpdf's structural check, poppler's text, fonts,
// and rendering (compared pixel by pixel with the PNG device's image of the same page), the
// bookmarks made from the outline, and a failed run that leaves the target as it was.

#include "fixturereport.h"

#include "format/formatting.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"
#include "reporting/pdfdevice.h"
#include "reporting/pdfoutput.h"
#include "reporting/pngdevice.h"
#include "qtpdfdevice.h"
#include "reporting/reporterror.h"
#include "reporting/textmetrics.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <random>

using namespace keldo::reporting;
using namespace fixture;
using keldo::bench::QtPdfDevice;
using keldo::reporting::PdfDevice;
using keldo::reporting::PdfOutput;

namespace {

QByteArray runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return "<" + tool.toUtf8() + " did not finish>";
    // qpdf --check exits 0 only when clean; its messages go to stdout as well.
    return p.readAllStandardOutput() + p.readAllStandardError() +
           (p.exitCode() == 0 ? QByteArray() : "<exit " + QByteArray::number(p.exitCode()) + ">");
}

void requireTools(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
}

// The fixture's pages, laid out once, fed to any device.
void feed(const PageList& pages, Device& device)
{
    PageSetup setup;
    setup.paperWidth = pages.page(0).widthMm();
    setup.paperHeight = pages.page(0).heightMm();
    setup.documentName = QStringLiteral("Relatório de Teste");
    device.startJob(setup, pages.sharedResources());
    for (int i = 0; i < pages.pageCount(); ++i) {
        Page copy = pages.page(i);
        device.receivePage(std::move(copy));
    }
    device.endJob();
}

void collectOutline(const QJsonArray& nodes, int level, QStringList& out)
{
    for (const QJsonValue& v : nodes) {
        const QJsonObject node = v.toObject();
        out << QStringLiteral("%1 %2 p%3")
                   .arg(level)
                   .arg(node.value(QLatin1String("title")).toString())
                   .arg(node.value(QLatin1String("destpageposfrom1")).toInt());
        collectOutline(node.value(QLatin1String("kids")).toArray(), level + 1, out);
    }
}

constexpr int kBlock = 4; // pixels a side at 100 dpi: 1 mm

// The largest difference of one colour channel between the averages of two blocks.
int blockDifference(const QImage& a, const QImage& b, int bx, int by, int dx, int dy)
{
    int sum[2][3] = {};
    for (int y = by; y < by + kBlock; ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y + dy)) + bx + dx;
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y)) + bx;
        for (int x = 0; x < kBlock; ++x) {
            const QRgb ca = pa[x], cb = pb[x];
            sum[0][0] += qRed(ca), sum[0][1] += qGreen(ca), sum[0][2] += qBlue(ca);
            sum[1][0] += qRed(cb), sum[1][1] += qGreen(cb), sum[1][2] += qBlue(cb);
        }
    }
    int d = 0;
    for (int c = 0; c < 3; ++c)
        d = std::max(d, std::abs(sum[0][c] - sum[1][c]) / (kBlock * kBlock));
    return d;
}

bool blockInk(const QImage& image, int bx, int by)
{
    for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return true;
    return false;
}

struct Difference
{
    int worst = 0; // the largest block difference
    int apart = 0; // blocks that differ visibly
    int inked = 0; // blocks with anything drawn in the PNG device's image
};

// The two rasterisers round glyph positions to whole pixels differently and smooth edges
// differently, so pixels are compared in blocks of 1 mm, each against the PDF's block shifted
// by up to a pixel: a misplaced, missing or recoloured word or line still shows as blocks far
// apart.
Difference compare(const QImage& pdf, const QImage& png)
{
    Difference r;
    for (int by = 1; by + kBlock < png.height(); by += kBlock) {
        for (int bx = 1; bx + kBlock < png.width(); bx += kBlock) {
            int d = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    d = std::min(d, blockDifference(pdf, png, bx, by, dx, dy));
            r.worst = std::max(r.worst, d);
            r.apart += d > 24;
            r.inked += blockInk(png, bx, by);
        }
    }
    return r;
}

// The tree read back as "title(children) title": what a reader's bookmark panel shows.
QString nested(const QJsonArray& nodes)
{
    QStringList parts;
    for (const QJsonValue& v : nodes) {
        const QJsonObject node = v.toObject();
        const QJsonArray kids = node.value(QLatin1String("kids")).toArray();
        parts << node.value(QLatin1String("title")).toString() +
                     (kids.isEmpty() ? QString()
                                     : QLatin1Char('(') + nested(kids) + QLatin1Char(')'));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPdfDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        keldo::format::formatSettings() = keldo::format::brazilianSettings();
        QVERIFY(m_dir.isValid());
        auto f = makeFixture();
        PageListDevice device(m_pages);
        f->report.generate(device);
        QCOMPARE(m_pages.pageCount(), 3);
    }
    void validAndSameTextAsQPdfWriter_data();
    void validAndSameTextAsQPdfWriter();
    void bookmarksAndInformation();
    void bookmarksNestByLevel();
    void renderedLikeThePngDevice();
    void textInBothEncodings();
    void glyphNumbersWithBytesAStringEscapes_data();
    void glyphNumbersWithBytesAStringEscapes();
    void failedRunLeavesTargetAlone();
    void numbersWithExactDigits();

private:
    QTemporaryDir m_dir;
    PageList m_pages;
};

void TestPdfDevice::validAndSameTextAsQPdfWriter_data()
{
    QTest::addColumn<PdfDevice::Compression>("compression");
    QTest::newRow("libdeflate") << PdfDevice::Compression::Libdeflate;
    QTest::newRow("zlib") << PdfDevice::Compression::Zlib;
}

void TestPdfDevice::validAndSameTextAsQPdfWriter()
{
    requireTools({"qpdf", "pdftotext", "pdffonts"});
    QFETCH(PdfDevice::Compression, compression);
    const QString ours = m_dir.filePath(QStringLiteral("ours.pdf"));
    const QString theirs = m_dir.filePath(QStringLiteral("qpdfwriter.pdf"));
    PdfDevice device(ours, compression);
    feed(m_pages, device);
    QCOMPARE(device.pageCount(), 3);
    QtPdfDevice reference(theirs);
    feed(m_pages, reference);

    const QByteArray check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), ours});
    QVERIFY2(check.contains("No syntax or stream encoding errors found") &&
                 !check.contains("WARNING") && !check.contains("<exit"),
             check.constData());
    for (int page = 1; page <= 3; ++page) {
        const QStringList args = {QStringLiteral("-layout"), QStringLiteral("-f"),
                                  QString::number(page), QStringLiteral("-l"),
                                  QString::number(page)};
        const QByteArray text =
            runTool(QStringLiteral("pdftotext"), args + QStringList{ours, QStringLiteral("-")});
        QCOMPARE(text, runTool(QStringLiteral("pdftotext"),
                               args + QStringList{theirs, QStringLiteral("-")}));
        const char* expected[] = {"Relatório de Teste", "Beta S.A.", "Gama ME"};
        QVERIFY2(text.contains(expected[page - 1]), text.constData());
    }
    // Both faces as subsets with a Unicode map: name tagged, emb, sub and uni all "yes". The
    // fixture's texts are all in the one-byte encoding.
    const QString fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {ours}));
    const QRegularExpression subset(QStringLiteral(
        "^[A-Z]{6}\\+LiberationSans(-Bold)?\\s+TrueType\\s+WinAnsi\\s+yes\\s+yes\\s+yes\\s"));
    QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QCOMPARE(rows.size(), 2);
    for (const QString& row : rows)
        QVERIFY2(subset.match(row).hasMatch(), qPrintable(row));
    // The text can be searched for: a word found on the page it is on.
    const QByteArray third =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                 QStringLiteral("3"), ours, QStringLiteral("-")});
    QVERIFY(third.contains("Gama ME"));
}

void TestPdfDevice::bookmarksAndInformation()
{
    requireTools({"qpdf", "pdfinfo"});
    const QString file = m_dir.filePath(QStringLiteral("outline.pdf"));
    PdfDevice device(file);
    feed(m_pages, device);
    const QJsonDocument json = QJsonDocument::fromJson(
        runTool(QStringLiteral("qpdf"),
                {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), file}));
    QStringList outline;
    collectOutline(json.object().value(QLatin1String("outlines")).toArray(), 0, outline);
    // Each node lands on the page the page list put it on.
    QStringList expected;
    for (int i = 0; i < m_pages.pageCount(); ++i)
        for (const OutlineNode& node : m_pages.page(i).outline())
            expected << QStringLiteral("%1 %2 p%3").arg(node.level).arg(node.title).arg(i + 1);
    QCOMPARE(outline, expected);
    QVERIFY(outline.contains(QStringLiteral("1 101 p1")));
    QVERIFY(outline.contains(QStringLiteral("0 Página 3 p3")));

    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {file}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Relatório de Teste\\n"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Producer:\\s+Keldo\\n"))),
             qPrintable(info));
    const auto created =
        QRegularExpression(QStringLiteral("CreationDate:\\s+(.+)\\n")).match(info).captured(1);
    QVERIFY2(created.contains(QString::number(QDate::currentDate().year())), qPrintable(info));
}

void TestPdfDevice::bookmarksNestByLevel()
{
    requireTools({"qpdf"});
    // An inner group that goes on over the next page starts there under the page itself. Titles
    // in Latin-1 (with the characters a literal string escapes) and beyond it.
    const std::vector<std::vector<std::pair<int, const char*>>> outline = {
        {{0, "P1"}, {1, "Ação"}, {2, "A1"}, {2, "x\\y"}, {1, "B"}},
        {{0, "P2"}, {2, "B1"}, {2, "Ω2"}},
        {{0, "P3"}}};
    PageList pages;
    pages.setResources(m_pages.sharedResources());
    for (size_t i = 0; i < outline.size(); ++i) {
        Page page(int(i) + 1, 150, 100);
        for (const auto& [level, title] : outline[i])
            page.outline().push_back({level, QString::fromUtf8(title), 1000});
        pages.append(std::move(page));
    }
    const QString file = m_dir.filePath(QStringLiteral("nested.pdf"));
    PdfDevice device(file);
    feed(pages, device);
    const QByteArray check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    QVERIFY2(!check.contains("WARNING") && !check.contains("<exit"), check.constData());
    const QJsonDocument json = QJsonDocument::fromJson(
        runTool(QStringLiteral("qpdf"),
                {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), file}));
    QCOMPARE(nested(json.object().value(QLatin1String("outlines")).toArray()),
             QString::fromUtf8("P1(Ação(A1 x\\y) B) P2(B1 Ω2) P3"));
}

void TestPdfDevice::renderedLikeThePngDevice()
{
    requireTools({"pdftoppm"});
    const QString file = m_dir.filePath(QStringLiteral("render.pdf"));
    PdfDevice device(file);
    feed(m_pages, device);
    constexpr int dpi = 100;
    for (int page = 1; page <= 3; ++page) {
        const QString prefix = m_dir.filePath(QStringLiteral("render-%1").arg(page));
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-singlefile"), file,
                 prefix});
        const QImage pdf =
            QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        const QImage png = PngDevice::render(m_pages.page(page - 1), m_pages.resources(), dpi);
        QCOMPARE(pdf.size(), png.size());
        const Difference d = compare(pdf, png);
        auto alike = [&](const Difference& x) { return x.worst < 80 && x.apart < d.inked / 50; };
        // The same page without its first text: the comparison does see a missing word.
        Page without = m_pages.page(page - 1);
        for (size_t i = 0; i < without.items().size(); ++i) {
            if (without.items()[i].kind == PageItem::Kind::Text) {
                without.items().erase(without.items().begin() + long(i));
                break;
            }
        }
        const Difference missing =
            compare(pdf, PngDevice::render(without, m_pages.resources(), dpi));
        QVERIFY2(!alike(missing), QByteArray::number(missing.worst).constData());
        const QByteArray where = "page " + QByteArray::number(page) + ": worst block " +
                                 QByteArray::number(d.worst) + ", " + QByteArray::number(d.apart) +
                                 " blocks apart of " + QByteArray::number(d.inked) + " inked";
        QVERIFY2(d.inked > 1000, where.constData());
        QVERIFY2(alike(d), where.constData());
    }
}

// Texts in the one-byte encoding (Latin-1 and the Windows Latin extras), beyond it, and mixed
// within one text: each read back whole and placed as QPdfWriter places it, with both fonts of
// the face embedded as subsets.
void TestPdfDevice::textInBothEncodings()
{
    requireTools({"qpdf", "pdftotext", "pdffonts"});
    const struct
    {
        int line;
        int x; // mm
        const char* text;
    } texts[] = {
        {0, 10, "Ação (nº 5) \\ “citação” – € 1.234,56 — Œuvre ™"}, // one byte only
        {1, 10, "Δ ≥ Ω ← ∑ ЖЯ"},                                    // two bytes only
        {2, 10, "Preço ≥ 10 € e Ωmega (ç) ŁódźЖ"}, // mixed, switching back and forth
        {3, 10, "x)(y Ω\\ z ( Δ ) w"},             // escapes in both encodings
        // Several texts on one baseline, one byte each, then after one in two bytes.
        {4, 10, "um (dois)"},
        {4, 60, "três"},
        {4, 90, "Ω"},
        {4, 110, "fim)"},
    };
    auto resources = std::make_shared<Resources>();
    const int font = resources->fontIndex(FontSpec{QStringLiteral("Arial"), 12});
    Page page(1, 200, 60);
    for (const auto& t : texts) {
        PageItem item;
        item.resource = quint16(font);
        item.x = item.extra = t.x * 100;
        item.y = 1000 + t.line * 1000;
        item.w = 4000;
        item.h = 600;
        item.color = qRgb(0, 0, 0);
        page.addText(item, QString::fromUtf8(t.text));
    }
    PageList pages;
    pages.setResources(resources);
    pages.append(page);
    const QString file = m_dir.filePath(QStringLiteral("encodings.pdf"));
    PdfDevice device(file);
    feed(pages, device);

    const QByteArray check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    QVERIFY2(!check.contains("WARNING") && !check.contains("<exit"), check.constData());
    const QString theirs = m_dir.filePath(QStringLiteral("encodings-qpdfwriter.pdf"));
    QtPdfDevice reference(theirs);
    feed(pages, reference);
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QCOMPARE(text, runTool(QStringLiteral("pdftotext"), {theirs, QStringLiteral("-")}));
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(lines.value(i), QString::fromUtf8(texts[i].text));
    const QString fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {file}));
    QVERIFY2(fonts.contains(QRegularExpression(QStringLiteral(
                 "\\n[A-Z]{6}\\+LiberationSans\\s+TrueType\\s+WinAnsi\\s+yes\\s+yes\\s+yes\\s"))),
             qPrintable(fonts));
    QVERIFY2(
        fonts.contains(QRegularExpression(QStringLiteral(
            "\\n[A-Z]{6}\\+LiberationSans\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes\\s"))),
        qPrintable(fonts));

    // Every word where QPdfWriter puts it: a wrong width or a glyph missing from a run moves the
    // words after it.
    struct Word
    {
        QString text;
        double left, right, top;
    };
    const auto words = [](const QString& pdf) {
        const QByteArray html = runTool(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        static const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">"
            "([^<]*)</word>"));
        std::vector<Word> out;
        for (const auto& m : word.globalMatch(QString::fromUtf8(html)))
            out.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(),
                           m.captured(2).toDouble()});
        return out;
    };
    const std::vector<Word> placed = words(file), expected = words(theirs);
    QCOMPARE(placed.size(), size_t(37));
    QCOMPARE(placed.size(), expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Word &a = placed[i], &b = expected[i];
        QCOMPARE(a.text, b.text);
        QVERIFY2(std::abs(a.left - b.left) < 0.05 && std::abs(a.right - b.right) < 0.05 &&
                     std::abs(a.top - b.top) < 0.05,
                 qPrintable(QStringLiteral("%1 at %2-%3, %4; QPdfWriter: %5-%6, %7")
                                .arg(a.text)
                                .arg(a.left)
                                .arg(a.right)
                                .arg(a.top)
                                .arg(b.left)
                                .arg(b.right)
                                .arg(b.top)));
    }
}

void TestPdfDevice::failedRunLeavesTargetAlone()
{
    const QString folder = m_dir.filePath(QStringLiteral("abort"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/report.pdf");
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write("previous report"), 15);
    }
    {
        PdfDevice device(file);
        PageSetup setup;
        device.startJob(setup, m_pages.sharedResources());
        Page copy = m_pages.page(0);
        device.receivePage(std::move(copy));
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("previous report")); // untouched while written
        device.abortJob();
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("previous report"));
    // A run that completes replaces it.
    PdfDevice device(file);
    feed(m_pages, device);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
    QFile done(file);
    QVERIFY(done.open(QIODevice::ReadOnly));
    QVERIFY(done.readAll().startsWith("%PDF-1.4"));
}

// Numbers in the content streams: the digits of the exactly rounded decimal, trailing zeros cut
// and no "-0", whichever way they are made (exact halves after scaling, ties of the binary value,
// carries into the integer part, values beyond the integer range).
void TestPdfDevice::numbersWithExactDigits()
{
    // printf's exact rounding, trailing zeros and a bare minus sign taken off.
    const auto exact = [](double value, int decimals) {
        char digits[400];
        std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
        std::string text(digits);
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        return text == "-0" ? std::string("0") : text;
    };
    const auto written = [](double value, int decimals) {
        std::string out;
        PdfOutput::appendNumber(out, value, decimals);
        return out;
    };

    const struct
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 3, "0"},
        {-0.0004, 3, "0"},
        {-0.0006, 3, "-0.001"},
        {12.5, 3, "12.5"},
        {0.05, 2, "0.05"},
        {1.999, 2, "2"},
        {-1.999, 2, "-2"},
        {123.4567, 3, "123.457"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {-2.5, 0, "-2"},
        {0.005, 2, "0.01"},
        {1.005, 2, "1"},
        {595.2756, 3, "595.276"},
        {1e20, 3, "100000000000000000000"},
        {-1e15, 2, "-1000000000000000"},
    };
    for (const auto& c : cases) {
        QCOMPARE(written(c.value, c.decimals), std::string(c.text));
        QCOMPARE(written(c.value, c.decimals), exact(c.value, c.decimals));
    }

    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
    for (int i = -200000; i <= 200000; i += 7) {
        for (double value : {i / 1000.0, i / 200.0, i / 8.0, coordinate(random)}) {
            for (int decimals : {0, 2, 3}) {
                if (written(value, decimals) != exact(value, decimals))
                    QFAIL(qPrintable(QStringLiteral("%1 with %2 decimals: %3, not %4")
                                         .arg(value, 0, 'g', 17)
                                         .arg(decimals)
                                         .arg(QString::fromStdString(written(value, decimals)),
                                              QString::fromStdString(exact(value, decimals)))));
            }
        }
    }
}

void TestPdfDevice::glyphNumbersWithBytesAStringEscapes_data()
{
    QTest::addColumn<int>("byte");
    QTest::newRow("carriage return") << 0x0D;
    QTest::newRow("line feed") << 0x0A;
    QTest::newRow("opening parenthesis") << 0x28;
    QTest::newRow("closing parenthesis") << 0x29;
    QTest::newRow("backslash") << 0x5C;
}

// Text outside the one-byte encoding is written as two-byte glyph numbers in a string, and a
// glyph number may hold a byte the string gives a meaning to: a bare carriage return is read as a
// line feed, parentheses and the backslash end or escape the string. Characters whose Liberation
// Sans glyph has such a byte (low or high), between the asterisk (glyph 13, one byte) and other
// text, read back as written.
void TestPdfDevice::glyphNumbersWithBytesAStringEscapes()
{
    requireTools({"qpdf", "pdftotext"});
    QFETCH(int, byte);
    const QRawFont raw = QRawFont::fromFont(TextMetrics::toQFont(FontSpec{"Arial", 12}, 12));
    QVERIFY2(raw.familyName().startsWith(QLatin1String("Liberation Sans"), Qt::CaseInsensitive),
             qPrintable(raw.familyName()));
    QCOMPARE(raw.glyphIndexesForString(QStringLiteral("*")).value(0), 13u);
    // Beyond Latin-1 and the one-byte encoding's few extras (ƒ ˆ ˜).
    QString found;
    for (char16_t c = 0x180; c < 0x2000 && found.size() < 3; ++c) {
        if (c == 0x192 || c == 0x2C6 || c == 0x2DC)
            continue;
        const quint32 glyph = raw.glyphIndexesForString(QString(QChar(c))).value(0);
        if (glyph != 0 && ((glyph & 0xFF) == quint32(byte) || (glyph >> 8) == quint32(byte)))
            found += QChar(c);
    }
    QVERIFY(found.size() >= 2);
    const QString text = QStringLiteral("Total * ") + found + QStringLiteral(" (fim) \\ ") +
                         found.at(0) + QStringLiteral("*");
    auto resources = std::make_shared<Resources>();
    Page page(1, 200, 60);
    PageItem item;
    item.resource = quint16(resources->fontIndex(FontSpec{QStringLiteral("Arial"), 12}));
    item.x = item.extra = 1000;
    item.y = 1000;
    item.w = 18000;
    item.h = 600;
    item.color = qRgb(0, 0, 0);
    page.addText(item, text);
    PageList pages;
    pages.setResources(resources);
    pages.append(page);
    const QString file = m_dir.filePath(QStringLiteral("escapes.pdf"));
    PdfDevice device(file);
    feed(pages, device);
    const QByteArray check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    QVERIFY2(!check.contains("WARNING") && !check.contains("<exit"), check.constData());
    const QString read =
        QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    QCOMPARE(read.split(QLatin1Char('\n')).value(0), text);
}

QTEST_MAIN(TestPdfDevice)
#include "tst_pdfdevice.moc"
