// Output devices: the PDF file read back by a PDF reader (pdftotext, pdffonts), PNG pages,
// the file writer that chooses between them by the target's suffix, the printer device's page
// range, and the errors of each.

#include "fixturereport.h"

#include "format/formatting.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"
#include "reporting/pdfdevice.h"
#include "reporting/pngdevice.h"
#include "reportviewer/printerdevice.h"
#include "reportviewer/printing.h"
#include "reporting/reporterror.h"
#include "reporting/reportfiles.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace keldo::reporting;
using namespace keldo::reportviewer;
using namespace fixture;

namespace {

QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(tool, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

void requireTool(const char* tool)
{
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        QSKIP("poppler-utils is not installed");
}

int pdfPages(const QString& file)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestReportDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        keldo::format::formatSettings() = keldo::format::brazilianSettings();
        installPrinting();
    }
    void pdfReadByReader();
    void pdfErrors_data();
    void pdfErrors();
    void pngPage();
    void filesByKind_data();
    void filesByKind();
    void printerPageRange();
    void noPrinterInstalled();
    void unknownDevice();

private:
    QTemporaryDir m_dir;
};

void TestReportDevices::pdfReadByReader()
{
    requireTool("pdftotext");
    auto f = makeFixture();
    // Kept in the build folder for a person to open.
    const QString file = QStringLiteral(KELDO_BINARY_DIR "/reporting-fixture.pdf");
    f->report.setDeviceType(QStringLiteral("PDFFile"));
    f->report.setTextFileName(file);
    f->report.setShowPrintDialog(false);
    f->report.print();
    QCOMPARE(pdfPages(file), 3);
    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const char* expected : {"Relatório de Teste", "Fornecedor:", "Alfa Ltda", "(50,00)",
                                 "9.134,50", "emitida em março", "Pendentes", "05/03/2024 14:07"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // Page 3 is the last page: no column titles there.
    const QString last =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QStringLiteral("3"), file, QStringLiteral("-")});
    QVERIFY(!last.contains(QLatin1String("Chave")));
    QVERIFY(last.contains(QLatin1String("Gama ME")));

    // Every font is embedded as a subset with a Unicode map (pdffonts' "emb", "sub" and "uni"
    // columns; the subset tag is in the base font name); the texts are all in the one-byte
    // encoding ...
    const QString fonts = runTool(QStringLiteral("pdffonts"), {file});
    const QStringList rows = fonts.split(QLatin1Char('\n')).mid(2);
    int embedded = 0;
    for (const QString& row : rows) {
        if (row.trimmed().isEmpty())
            continue;
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+LiberationSans\\S*\\s+TrueType"
                                                   "\\s+WinAnsi\\s+yes\\s+yes\\s+yes\\s"))
                     .match(row)
                     .hasMatch(),
                 qPrintable(row));
        ++embedded;
    }
    QCOMPARE(embedded, 2); // regular and bold
    // ... and the whole file is far smaller than one complete Liberation Sans (about 400 KB).
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY2(bytes.size() < 100 * 1024, QByteArray::number(bytes.size()).constData());
}

void TestReportDevices::pdfErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file name") << ""
                                  << "Nome do arquivo PDF não informado.";
    QTest::newRow("folder that does not exist")
        << "/nonexistent/folder/r.pdf"
        << "Não foi possível gravar o arquivo PDF '/nonexistent/folder/r.pdf'.";
}

void TestReportDevices::pdfErrors()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    auto f = makeFixture();
    f->report.setDeviceType(QStringLiteral("PDFFile"));
    f->report.setTextFileName(file);
    try {
        f->report.print();
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY(!f->data.isOpen());
}

void TestReportDevices::pngPage()
{
    auto f = makeFixture();
    // Kept in the build folder so that a person can look at the page.
    const QString pattern = QStringLiteral(KELDO_BINARY_DIR "/reporting-page-%1.png");
    PngDevice device(pattern, 150);
    f->report.generate(device);
    QCOMPARE(device.files().size(), 3);
    QImage page(device.files().first());
    QCOMPARE(page.size(), QSize(qRound(150 / 25.4 * 150), qRound(100 / 25.4 * 150)));
    auto at = [&](double xMm, double yMm) {
        return page.pixelColor(qRound(xMm / 25.4 * 150), qRound(yMm / 25.4 * 150));
    };
    QCOMPARE(at(127, 9.8), QColor(0xD7, 0xD7, 0xD7)); // grey box, left of "FIN081"
    QCOMPARE(at(60, 40), QColor(Qt::white));
    QCOMPARE(at(14, 8), QColor(200, 30, 30)); // the picture, centred in its frame
    QCOMPARE(at(7, 8), QColor(Qt::white));    // left of it, inside the frame
    // The check box: a black frame with a tick inside it.
    QVERIFY(at(105.05, 15).lightness() < 128);
    int dark = 0;
    for (double x = 105.5; x < 108.3; x += 0.1)
        for (double y = 13.7; y < 16.5; y += 0.1)
            dark += at(x, y).lightness() < 128;
    QVERIFY(dark > 20);
    PngDevice bad(QStringLiteral("/tmp/no-number.png"));
    QVERIFY_THROWS_EXCEPTION(ReportError, f->report.generate(bad));
}

void TestReportDevices::filesByKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("madePages"); // pages a run already made, or the report generated
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("pdfPageCount"); // 0: not a PDF
    const QStringList pdf{QStringLiteral("r.pdf")};
    const QStringList png{QStringLiteral("r-001.png"), QStringLiteral("r-002.png"),
                          QStringLiteral("r-003.png")};
    QTest::newRow("PDF, generated") << "r.pdf" << false << 0 << 0 << pdf << 3;
    QTest::newRow("PDF, pages made") << "r.pdf" << true << 0 << 0 << pdf << 3;
    QTest::newRow("PDF, suffix in capitals")
        << "R.PDF" << false << 0 << 0 << QStringList{QStringLiteral("R.PDF")} << 3;
    QTest::newRow("PDF, pages 2 to 3 generated") << "r.pdf" << false << 2 << 3 << pdf << 2;
    QTest::newRow("PDF, page 2 of those made") << "r.pdf" << true << 2 << 2 << pdf << 1;
    QTest::newRow("PNG, generated") << "r.png" << false << 0 << 0 << png << 0;
    QTest::newRow("PNG, pages made") << "r.png" << true << 0 << 0 << png << 0;
}

void TestReportDevices::filesByKind()
{
    QFETCH(QString, name);
    QFETCH(bool, madePages);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, files);
    QFETCH(int, pdfPageCount);
    QTemporaryDir dir;
    auto f = makeFixture();
    const QString target = dir.filePath(name);
    const PageFileOptions options{.range = {from, to}};
    QStringList written;
    if (madePages) {
        PageList pages;
        PageListDevice device(pages);
        f->report.generate(device);
        written = writePageFile(pages, device.pageSetup(), target, options);
    } else {
        written = writeReportFile(f->report, target, options);
    }
    QStringList expected;
    for (const QString& file : files)
        expected << dir.filePath(file);
    QCOMPARE(written, expected);
    // Nothing else is left in the folder: no temporary, no other page.
    QStringList there = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(there, files);
    if (pdfPageCount > 0)
        QCOMPARE(pdfPages(target), pdfPageCount);
    else
        QCOMPARE(QImage(written.first()).isNull(), false);
}

void TestReportDevices::printerPageRange()
{
    requireTool("pdftotext");
    auto f = makeFixture();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    PrinterDevice device(printer);
    f->report.generate(device);
    QCOMPARE(device.printedPages(), 2);
    QCOMPARE(pdfPages(file), 2);
    const QString text = runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QVERIFY(!text.contains(QLatin1String("Relatório de Teste")));
    QVERIFY(text.contains(QLatin1String("Beta S.A.")));
    QVERIFY(text.contains(QLatin1String("Gama ME")));
}

void TestReportDevices::noPrinterInstalled()
{
    if (PrinterDevice::printerInstalled())
        QSKIP("this machine has a printer");
    auto f = makeFixture();
    f->report.setDeviceType(QStringLiteral("Printer"));
    bool dialogShown = false;
    f->report.setPrintDialogFunction([&](QPrinter&) { return dialogShown = true; });
    // The module's own dialog is shown (it offers a PDF file); a printer chosen in it all the
    // same is refused before anything is read.
    try {
        f->report.print();
        QFAIL("printing without a printer did not fail");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), QStringLiteral("Nenhuma impressora instalada."));
    }
    QVERIFY(dialogShown);
    QCOMPARE(f->data.openCount(), 0);
    // Without a dialog the missing printer is told at once.
    dialogShown = false;
    f->report.setShowPrintDialog(false);
    QVERIFY_THROWS_EXCEPTION(ReportError, f->report.print());
    QVERIFY(!dialogShown);
    QCOMPARE(f->data.openCount(), 0);
}

void TestReportDevices::unknownDevice()
{
    auto f = makeFixture();
    // A file the writer cannot tell the kind of is refused before anything is generated.
    try {
        writeReportFile(f->report, m_dir.filePath(QStringLiteral("r.txt")));
        QFAIL("a .txt target was written");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QLatin1String("r.txt")), qPrintable(e.message()));
    }
    QCOMPARE(f->data.openCount(), 0);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("r.txt"))));
    f->report.setDeviceType(QStringLiteral("Archive"));
    QVERIFY_THROWS_EXCEPTION(ReportError, f->report.print());
    f->report.setDeviceType(QStringLiteral("Screen"));
    QVERIFY_THROWS_EXCEPTION(ReportError, f->report.print()); // no viewer attached
}

QTEST_MAIN(TestReportDevices)
#include "tst_reportdevices.moc"
