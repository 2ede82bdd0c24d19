// Pages per second and peak memory of the report engine: a two-group report of 10,000 and
// 100,000 rows to PDF and to the page list, and the same texts and lines drawn straight onto
// QPdfWriter without any layout, for the ratio. Each case runs in its own process so that its
// peak resident size (getrusage) is its own. Figures only; nothing here fails on time.
//
//   pdf        the engine to PDF (PdfDevice, libdeflate)
//   pdf-zlib   the same with zlib at the same level, to choose the compressor by
//   qtpdf      the engine to PDF through QPdfWriter (QtPdfDevice)
//   list       the engine to the page list only
//   device     the page list laid out first, then PdfDevice on it (RESULT: the device only)
//   qtdevice   the same with QtPdfDevice
//   raw        the page list, then its texts and lines drawn on QPdfWriter without a device
//
//   bench_reporting               all cases, a table
//   bench_reporting pdf 100000    one case: "RESULT <pages> <wall s> <CPU s> <peak KB>"

#include "benchlayout.h"

#include "format/formatting.h"
#include "reporting/pagelist.h"
#include "reporting/pagelistdevice.h"
#include "reporting/pdfdevice.h"
#include "qtpdfdevice.h"
#include "reporting/textmetrics.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextStream>

#include <sys/resource.h>

using namespace keldo::reporting;
using keldo::bench::QtPdfDevice;
using keldo::reporting::PdfDevice;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The same texts, lines and boxes as the engine's pages, drawn directly: fonts made once,
// positions already known, no layout, no formatting, no measuring.
double drawRaw(const PageList& pages, const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    std::vector<QFont> fonts;
    for (int i = 0; i < pages.resources().fontCount(); ++i) {
        const FontSpec& f = pages.resources().font(i);
        fonts.push_back(TextMetrics::toQFont(f, f.size));
    }
    const double k = 600 / 2540.0;
    for (int p = 0; p < pages.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        const Page& page = pages.page(p);
        for (const PageItem& it : page.items()) {
            if (it.kind == PageItem::Kind::Text) {
                painter.setFont(fonts[it.resource]);
                painter.drawText(QPointF(it.extra * k, (it.y + 250) * k), page.text(it).toString());
            } else if (it.kind == PageItem::Kind::Line) {
                painter.setPen(QPen(Qt::black, 6));
                painter.drawLine(QPointF(it.x * k, it.y * k),
                                 QPointF((it.x + it.w) * k, (it.y + it.h) * k));
            } else if (it.kind == PageItem::Kind::Box) {
                painter.fillRect(QRectF(it.x * k, it.y * k, it.w * k, it.h * k), Qt::lightGray);
            }
        }
    }
    painter.end();
    return timer.nsecsElapsed() / 1e9;
}

// The device fed from a page list already laid out: the device's own cost.
void feed(const PageList& pages, Device& device)
{
    PageSetup setup;
    setup.paperWidth = pages.page(0).widthMm();
    setup.paperHeight = pages.page(0).heightMm();
    device.startJob(setup, pages.sharedResources());
    for (int i = 0; i < pages.pageCount(); ++i) {
        Page copy = pages.page(i);
        device.receivePage(std::move(copy));
    }
    device.endJob();
}

std::unique_ptr<Device> pdfDevice(const QString& kind, const QString& file)
{
    if (kind == QLatin1String("qtpdf") || kind == QLatin1String("qtdevice"))
        return std::make_unique<QtPdfDevice>(file);
    return std::make_unique<PdfDevice>(file, kind == QLatin1String("pdf-zlib")
                                                 ? PdfDevice::Compression::Zlib
                                                 : PdfDevice::Compression::Libdeflate);
}

int runCase(const QString& kind, int rows)
{
    bench::BenchReport r(rows);
    const QString file = QStringLiteral("/tmp/keldo-bench-%1-%2.pdf").arg(kind).arg(rows);
    int pages = 0;
    double seconds = 0.0, cpu = 0.0;
    QElapsedTimer timer;
    const bool direct = kind == QLatin1String("pdf") || kind == QLatin1String("pdf-zlib") ||
                        kind == QLatin1String("qtpdf");
    if (direct) {
        const auto device = pdfDevice(kind, file);
        timer.start();
        const double cpu0 = cpuSeconds();
        r.report.generate(*device);
        cpu = cpuSeconds() - cpu0;
        seconds = timer.nsecsElapsed() / 1e9;
        if (auto* ours = dynamic_cast<PdfDevice*>(device.get()))
            pages = ours->pageCount();
        else
            pages = static_cast<QtPdfDevice*>(device.get())->pageCount();
    } else {
        PageList list;
        PageListDevice device(list);
        timer.start();
        double cpu0 = cpuSeconds();
        r.report.generate(device);
        cpu = cpuSeconds() - cpu0;
        seconds = timer.nsecsElapsed() / 1e9;
        pages = list.pageCount();
        if (kind == QLatin1String("raw")) {
            cpu0 = cpuSeconds();
            seconds = drawRaw(list, file);
            cpu = cpuSeconds() - cpu0;
        } else if (kind != QLatin1String("list")) {
            const auto pdf = pdfDevice(kind, file);
            timer.start();
            cpu0 = cpuSeconds();
            feed(list, *pdf);
            cpu = cpuSeconds() - cpu0;
            seconds = timer.nsecsElapsed() / 1e9;
        }
    }
    if (qEnvironmentVariableIsEmpty("KELDO_BENCH_KEEP")) // kept for a person to look at
        QFile::remove(file);
    QTextStream(stdout) << "RESULT " << pages << ' ' << seconds << ' ' << cpu << ' ' << peakKb()
                        << '\n';
    return 0;
}

struct Result
{
    int pages = 0;
    double seconds = 0.0;
    double cpu = 0.0;
    long peakKb = 0;
};

Result runChild(const QString& self, const QString& kind, int rows)
{
    QProcess p;
    p.start(self, {kind, QString::number(rows)});
    p.waitForFinished(-1);
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(' ');
    if (parts.size() != 5 || parts[0] != QLatin1String("RESULT"))
        return {};
    return {parts[1].toInt(), parts[2].toDouble(), parts[3].toDouble(), parts[4].toLong()};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    keldo::format::formatSettings() = keldo::format::brazilianSettings();
    const QStringList args = app.arguments();
    if (args.size() == 3)
        return runCase(args[1], args[2].toInt());

    QTextStream out(stdout);
    // Wall time depends on what else the machine runs; CPU time is the process's own.
    out << "case                rows    pages   wall s    CPU s  pages/CPU s  peak MB\n";
    for (int rows : {10000, 100000}) {
        Result pdf, raw, device, qtdevice;
        for (const char* kind : {"pdf", "pdf-zlib", "qtpdf", "list", "device", "qtdevice", "raw"}) {
            const Result r = runChild(app.applicationFilePath(), QString::fromLatin1(kind), rows);
            out << QString::fromLatin1(kind).leftJustified(16)
                << QString::number(rows).rightJustified(8)
                << QString::number(r.pages).rightJustified(9)
                << QString::number(r.seconds, 'f', 2).rightJustified(9)
                << QString::number(r.cpu, 'f', 2).rightJustified(9)
                << QString::number(r.cpu > 0 ? r.pages / r.cpu : 0, 'f', 0).rightJustified(13)
                << QString::number(r.peakKb / 1024.0, 'f', 1).rightJustified(9) << '\n';
            if (QLatin1String(kind) == QLatin1String("pdf"))
                pdf = r;
            if (QLatin1String(kind) == QLatin1String("raw"))
                raw = r;
            if (QLatin1String(kind) == QLatin1String("device"))
                device = r;
            if (QLatin1String(kind) == QLatin1String("qtdevice"))
                qtdevice = r;
        }
        out << "engine PDF / raw QPdfWriter at " << rows << " rows: CPU "
            << QString::number(raw.cpu > 0 ? pdf.cpu / raw.cpu : 0, 'f', 2) << ", wall "
            << QString::number(raw.seconds > 0 ? pdf.seconds / raw.seconds : 0, 'f', 2) << "\n";
        out << "QtPdfDevice / PdfDevice on the same page list at " << rows << " rows: CPU "
            << QString::number(device.cpu > 0 ? qtdevice.cpu / device.cpu : 0, 'f', 2) << "\n";
        out.flush();
    }
    return 0;
}
