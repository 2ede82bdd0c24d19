// The viewer widget on the offscreen platform: rendering into it, paging, zoom, scroll box,
// notifications, outline and thumbnails, and printing without a printer.

#include "fixturereport.h"

#include "format/formatting.h"
#include "reportviewer/printerdevice.h"
#include "reporting/reporterror.h"
#include "reportviewer/viewer.h"

#include <QAbstractScrollArea>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace keldo::reporting;
using namespace keldo::reportviewer;
using namespace fixture;

class TestViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keldo::format::formatSettings() = keldo::format::brazilianSettings(); }
    void rendersIntoViewer();
    void paging_data();
    void paging();
    void zoom();
    void scrollBox();
    void outlineAndThumbnails();
    void sidePanelOnlyWhenAsked();
    void printWithoutPrinter();
    void longRunAnswersTheUser();
    void reportDestroyedFirst();

private:
    struct Shown
    {
        std::unique_ptr<FixtureReport> fixture = makeFixture();
        Viewer viewer;
    };
    static std::unique_ptr<Shown> shown(bool generate = true)
    {
        auto s = std::make_unique<Shown>();
        s->viewer.resize(800, 600);
        s->viewer.setReport(&s->fixture->report);
        s->viewer.show();
        if (generate)
            s->fixture->report.printToDevices();
        return s;
    }
};

void TestViewer::rendersIntoViewer()
{
    auto s = shown(false);
    QSignalSpy pages(&s->viewer, &Viewer::pageChanged);
    QSignalSpy status(&s->viewer, &Viewer::statusChanged);
    QStringList statuses;
    connect(&s->viewer, &Viewer::statusChanged, this, [&] { statuses << s->viewer.status(); });
    s->fixture->report.PrintToDevices();
    QCOMPARE(s->viewer.pageCount(), 3);
    QCOMPARE(s->viewer.absolutePageNo(), 1);
    QCOMPARE(s->viewer.status(), QStringLiteral("Página 1 de 3"));
    QCOMPARE(pages.count(), 1);
    QCOMPARE(statuses, (QStringList{"Gerando página 1...", "Gerando página 2...",
                                    "Gerando página 3...", "Página 1 de 3"}));
    // A second run replaces the pages and starts again at page 1.
    s->viewer.lastPage();
    s->fixture->report.printToDevices();
    QCOMPARE(s->viewer.pageCount(), 3);
    QCOMPARE(s->viewer.absolutePageNo(), 1);
}

void TestViewer::paging_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("changes");
    QTest::newRow("next") << "n" << 2 << 1;
    QTest::newRow("next past the end") << "nnnn" << 3 << 2;
    QTest::newRow("last then prior") << "lp" << 2 << 2;
    QTest::newRow("prior on the first") << "p" << 1 << 0;
    QTest::newRow("first after last") << "lf" << 1 << 2;
    QTest::newRow("go to 3") << "3" << 3 << 1;
    QTest::newRow("go to 0 goes to the first") << "30" << 1 << 2;
    QTest::newRow("go to 9 goes to the last") << "9" << 3 << 1;
}

void TestViewer::paging()
{
    QFETCH(QString, ops);
    QFETCH(int, page);
    QFETCH(int, changes);
    auto s = shown();
    QSignalSpy spy(&s->viewer, &Viewer::pageChanged);
    for (QChar op : ops) {
        switch (op.toLatin1()) {
        case 'n':
            s->viewer.nextPage();
            break;
        case 'p':
            s->viewer.priorPage();
            break;
        case 'f':
            s->viewer.firstPage();
            break;
        case 'l':
            s->viewer.lastPage();
            break;
        default:
            s->viewer.gotoPage(op.digitValue());
        }
    }
    QCOMPARE(s->viewer.absolutePageNo(), page);
    QCOMPARE(spy.count(), changes);
    QCOMPARE(s->viewer.status(), QStringLiteral("Página %1 de 3").arg(page));
}

void TestViewer::zoom()
{
    auto s = shown();
    QVERIFY(QTest::qWaitForWindowExposed(&s->viewer));
    QAbstractScrollArea* box = s->viewer.scrollBox();
    const int screenDpi = box->logicalDpiX();
    // Page width (the default): the 150 mm page fills the width less the dead space.
    QCOMPARE(s->viewer.zoomSetting(), Viewer::ZoomSetting::PageWidth);
    const double widthPx = 150 / 25.4 * s->viewer.zoomPercentage() / 100.0 * screenDpi;
    QVERIFY(qAbs(box->viewport()->width() - 2 * 30 - widthPx) < 3);
    // Whole page: the 100 mm height fits too.
    s->viewer.setZoomSetting(Viewer::ZoomSetting::WholePage);
    const double heightPx = 100 / 25.4 * s->viewer.zoomPercentage() / 100.0 * screenDpi;
    QVERIFY(heightPx <= box->maximumViewportSize().height() - 2 * 30 + 1);
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    s->viewer.setZoomPercentage(50);
    QCOMPARE(s->viewer.zoomSetting(), Viewer::ZoomSetting::Percentage);
    QCOMPARE(s->viewer.zoomPercentage(), 50);
    s->viewer.setZoomPercentage(150);
    QCOMPARE(s->viewer.zoomPercentage(), 150);
    // The zoom stays when the page changes.
    s->viewer.nextPage();
    QCOMPARE(s->viewer.zoomPercentage(), 150);
}

void TestViewer::scrollBox()
{
    auto s = shown();
    s->viewer.setZoomPercentage(200);
    QScrollBar* v = s->viewer.scrollBox()->verticalScrollBar();
    QScrollBar* h = s->viewer.scrollBox()->horizontalScrollBar();
    const int clientHeight = s->viewer.scrollBox()->viewport()->height();
    QVERIFY(v->maximum() > 0);
    QVERIFY(h->maximum() > 0);
    QVERIFY(v->singleStep() > 0);
    // The range in the platform's sense (maximum + page step) is the page and its dead space.
    const int pageHeightPx = qRound(100 / 25.4 * 2 * s->viewer.scrollBox()->logicalDpiY());
    QVERIFY(qAbs(v->maximum() + v->pageStep() - (pageHeightPx + 60)) <= 2);
    QCOMPARE(v->pageStep(), clientHeight);
    v->setValue(v->maximum());
    s->viewer.nextPage(); // a new page is shown from its top
    QCOMPARE(v->value(), 0);
    v->setValue(40);
    s->viewer.gotoPage(2); // the same page: the position stays
    QCOMPARE(v->value(), 40);
}

void TestViewer::outlineAndThumbnails()
{
    auto s = std::make_unique<Shown>();
    s->fixture->report.setThumbnailsEnabled(true);
    s->viewer.setReport(&s->fixture->report);
    s->viewer.resize(800, 600);
    s->viewer.show();
    s->fixture->report.printToDevices();
    QVERIFY(s->viewer.sidePanelVisible());
    QTreeWidget* tree = s->viewer.outlineTree();
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Página 2"));
    QCOMPARE(tree->topLevelItem(1)->childCount(), 1);
    QTreeWidgetItem* group = tree->topLevelItem(1)->child(0);
    QCOMPARE(group->text(0), QStringLiteral("202"));
    QCOMPARE(group->childCount(), 4); // the advances of the supplier
    emit tree->itemClicked(tree->topLevelItem(2)->child(0), 0);
    QCOMPARE(s->viewer.absolutePageNo(), 3);

    QAbstractItemModel* thumbs = s->viewer.thumbnailList()->model();
    QCOMPARE(thumbs->rowCount(), 3);
    const QPixmap picture = thumbs->index(1, 0).data(Qt::DecorationRole).value<QPixmap>();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), qRound(150 / 25.4 * 12));
    emit s->viewer.thumbnailList()->clicked(thumbs->index(1, 0));
    QCOMPARE(s->viewer.absolutePageNo(), 2);
    // Kept in the build folder so that a person can look at the viewer.
    QVERIFY(QTest::qWaitForWindowExposed(&s->viewer));
    QVERIFY(s->viewer.grab().save(QStringLiteral(KELDO_BINARY_DIR "/reporting-viewer.png")));
}

void TestViewer::sidePanelOnlyWhenAsked()
{
    auto s = std::make_unique<Shown>();
    s->fixture->report.setOutlineEnabled(false);
    s->viewer.setReport(&s->fixture->report);
    s->fixture->report.printToDevices();
    QVERIFY(!s->viewer.sidePanelVisible());
    QCOMPARE(s->viewer.outlineTree()->topLevelItemCount(), 0);
}

void TestViewer::printWithoutPrinter()
{
    if (PrinterDevice::printerInstalled())
        QSKIP("this machine has a printer");
    auto s = shown();
    try {
        s->viewer.print();
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), QStringLiteral("Nenhuma impressora instalada."));
    }
    Viewer detached;
    QVERIFY_THROWS_EXCEPTION(ReportError, detached.print());
}

void TestViewer::longRunAnswersTheUser()
{
    // Each detail line takes a moment, so that the run lasts long enough to answer the user
    // between its three pages.
    auto slowRun = [] {
        auto s = shown(false);
        s->fixture->note->OnPrint = [] { QThread::msleep(25); };
        return s;
    };
    {
        // The first page shows before the run ends, and paging meanwhile is kept.
        auto s = slowRun();
        int madeWhenAnswered = -1, shownWhenAnswered = -1;
        QTimer::singleShot(0, &s->viewer, [&] {
            madeWhenAnswered = s->viewer.pageCount();
            shownWhenAnswered = s->viewer.absolutePageNo();
            QVERIFY(s->viewer.generating());
            s->viewer.nextPage();
        });
        QVERIFY(s->viewer.generate());
        QCOMPARE(madeWhenAnswered, 2);
        QCOMPARE(shownWhenAnswered, 1);
        QCOMPARE(s->viewer.pageCount(), 3);
        QCOMPARE(s->viewer.absolutePageNo(), 2);
        QCOMPARE(s->viewer.status(), QStringLiteral("Página 2 de 3"));
        QVERIFY(!s->viewer.generating());
    }
    {
        // Hidden meanwhile (its window closed): the run stops, quietly, with what was made.
        auto s = slowRun();
        QTimer::singleShot(0, &s->viewer, [&] { s->viewer.hide(); });
        QVERIFY(!s->viewer.generate());
        QCOMPARE(s->viewer.pageCount(), 2);
        QVERIFY(!s->viewer.generating());
    }
    {
        // The window's own condition stops it too.
        auto s = slowRun();
        bool closed = false;
        s->viewer.setStopCondition([&] { return closed; });
        QTimer::singleShot(0, &s->viewer, [&] { closed = true; });
        QVERIFY(!s->viewer.generate());
        QVERIFY(s->viewer.pageCount() < 3);
    }
    if (!PrinterDevice::printerInstalled()) {
        // Printing asked for meanwhile waits for the last page (and here finds no printer).
        auto s = slowRun();
        QTimer::singleShot(0, &s->viewer, [&] { s->viewer.print(); });
        QVERIFY_THROWS_EXCEPTION(ReportError, s->viewer.generate());
        QCOMPARE(s->viewer.pageCount(), 3);
    }
}

void TestViewer::reportDestroyedFirst()
{
    auto viewer = std::make_unique<Viewer>();
    {
        auto f = makeFixture();
        viewer->setReport(&f->report);
        f->report.printToDevices();
    }
    QCOMPARE(viewer->report(), nullptr);
    QCOMPARE(viewer->pageCount(), 3); // what was shown stays
    viewer->nextPage();
    QCOMPARE(viewer->absolutePageNo(), 2);
    viewer.reset(); // no use of the destroyed report
}

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
