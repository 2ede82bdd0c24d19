// How the preview answers on a long report: the benchmark's report of about 5,000 pages run into
// the viewer (offscreen) as the preview window does. Prints when the first page was on screen,
// the longest wait of a paging request made every 20 ms while the pages are being made, the
// whole run (wall, and the process's processor time) and the peak resident memory. Figures
// only; nothing here fails on time.

#include "benchlayout.h"

#include "format/formatting.h"
#include "reportviewer/viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    keldo::format::formatSettings() = keldo::format::brazilianSettings();
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 90000; // 18 lines a page

    bench::BenchReport bench(rows);
    keldo::reportviewer::Viewer viewer;
    viewer.resize(1200, 900);
    viewer.setReport(&bench.report);
    viewer.show();

    QElapsedTimer run;
    qint64 firstShownMs = -1;
    QObject::connect(&viewer, &keldo::reportviewer::Viewer::pageChanged, &viewer, [&] {
        if (firstShownMs < 0)
            firstShownMs = run.elapsed();
    });
    // A user paging forward every 20 ms: how late each request is served.
    qint64 due = 0, longestWaitMs = 0;
    int served = 0;
    QTimer pager;
    pager.setInterval(20);
    QObject::connect(&pager, &QTimer::timeout, &viewer, [&] {
        if (!viewer.generating())
            return;
        longestWaitMs = std::max(longestWaitMs, run.elapsed() - due);
        due = run.elapsed() + 20;
        viewer.nextPage();
        ++served;
    });
    run.start();
    due = 20;
    pager.start();
    viewer.generate();
    const qint64 wholeMs = run.elapsed();
    pager.stop();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QTextStream out(stdout);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    out << "pages " << viewer.pageCount() << ", first page on screen after " << firstShownMs
        << " ms, paging requests served during the run " << served << ", longest wait "
        << longestWaitMs << " ms, whole run " << wholeMs << " ms wall (process " << cpu
        << " s CPU), page shown at the end " << viewer.absolutePageNo() << ", peak "
        << usage.ru_maxrss / 1024 << " MB\n";
    return 0;
}
