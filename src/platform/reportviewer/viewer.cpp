/*
 * Implements the viewer. A PageListDevice attached to the report fills m_pages and calls
 * pageArrived for each page and generationFinished at the end, while PageView paints the page at
 * m_current. generate drives a run and settles the stop, a deferred print and the queued
 * whenGenerated actions. Searching walks matches through matchesOn, which caches TextMetrics per
 * resources object. showPage is where the current page changes, with zoom, scroll, status and
 * marks following. applyZoom turns the zoom setting into the view's dpi.
 */
#include "reportviewer/viewer.h"

#include "reporting/pagelistdevice.h"

#include "reportviewer/pageview.h"
#include "reportviewer/printerdevice.h"
#include "reportviewer/printing.h"
#include "reporting/report.h"
#include "reporting/reporterror.h"
#include "reportviewer/thumbnailmodel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <utility>

namespace keldo::reportviewer {

namespace {

// Data roles on outline items: the 1-based page number and the item's y on that page.
constexpr int kPageRole = Qt::UserRole + 1;
constexpr int kYRole = Qt::UserRole + 2;

} // namespace

const reporting::PageSetup& Viewer::pageSetup() const
{
    return m_device->pageSetup();
}

Viewer::Viewer(QWidget* parent)
    : QWidget(parent), m_device(std::make_unique<reporting::PageListDevice>(m_pages))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(this);
    layout->addWidget(m_splitter);

    m_side = new QTabWidget(m_splitter);
    m_outline = new QTreeWidget(m_side);
    m_outline->setHeaderHidden(true);
    m_side->addTab(m_outline, QStringLiteral("Índice"));
    m_thumbnails = new QListView(m_side);
    m_thumbModel = new ThumbnailModel(m_pages, this);
    m_thumbnails->setModel(m_thumbModel);
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setUniformItemSizes(true);
    m_side->addTab(m_thumbnails, QStringLiteral("Miniaturas"));
    // The panel stays hidden until a finished run enables one of its tabs.
    m_side->hide();

    m_view = new PageView(m_splitter);
    m_view->setPages(&m_pages);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // With these stretch factors and the large second size, the panel starts near 180 pixels and
    // the page view takes the rest.
    m_splitter->setSizes({180, 10000});

    // Page width and whole page depend on the viewport size, so each resize recomputes the dpi.
    connect(m_view, &PageView::resized, this, [this] { applyZoom(); });
    connect(m_view, &PageView::zoomStepRequested, this, [this](int steps) { zoomStep(steps); });
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { outlineClicked(item); });
    connect(m_thumbnails, &QListView::clicked, this,
            [this](const QModelIndex& index) { gotoPage(index.row() + 1); });

    m_device->onPage = [this](int number) { pageArrived(number); };
    m_device->onFinished = [this](bool ok) { generationFinished(ok); };
    // The pages already shown stay; the viewer only forgets the report.
    m_device->onReportDestroyed = [this] { m_report = nullptr; };
}

Viewer::~Viewer()
{
    // The report is left without a pointer to this viewer's device.
    if (m_report)
        m_report->detachDevice(m_device.get());
}

void Viewer::setReport(reporting::Report* report)
{
    if (m_report)
        m_report->detachDevice(m_device.get());
    m_report = report;
    if (m_report)
        m_report->attachDevice(m_device.get());
}

QAbstractScrollArea* Viewer::scrollBox() const
{
    return m_view;
}

bool Viewer::sidePanelVisible() const
{
    return !m_side->isHidden();
}

void Viewer::setDeadSpace(int pixels)
{
    m_view->setDeadSpace(pixels);
    // Dead space reduces the room applyZoom fits the page into.
    applyZoom();
}

void Viewer::setPageColor(const QColor& color)
{
    m_view->setPageColor(color);
    m_view->invalidate();
}

void Viewer::setBackgroundColor(const QColor& color)
{
    m_view->setBackgroundColor(color);
}

void Viewer::setStatus(const QString& text)
{
    // Skipping equal text keeps the per-page status updates from emitting statusChanged
    // needlessly.
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged();
}

namespace {

// How long a run may keep the window without painting or answering the user.
constexpr qint64 kAnswerEveryMs = 50;

} // namespace

void Viewer::pageArrived(int number)
{
    // Page 1 marks a new run, so every per-run flag starts over here.
    if (number == 1) {
        // A new run: new resources, and matches of the old pages mean nothing.
        m_match = TextMatch();
        // The metrics are tied to the old run's resources.
        m_metrics.reset();
        m_metricsFor = nullptr;
        m_generating = true;
        m_shownDuringRun = false;
        m_stopRequested = false;
        m_sinceAnswered.start();
    }
    // A stop asked for since the last page, through hideEvent or the stop condition, ends the run
    // before more work.
    if (m_stopRequested)
        throw GenerationStopped();
    setStatus(QStringLiteral("Gerando página %1...").arg(number));
    // Events are processed at most once per 50 ms of run time. With pages every 10 ms, that is
    // about every fifth page.
    if (m_sinceAnswered.elapsed() < kAnswerEveryMs)
        return;
    if (!m_shownDuringRun) {
        m_shownDuringRun = true;
        // m_current is reset to 0 so showPage sees a change, scrolls to the top and emits
        // pageChanged. The status is then set again because showPage replaced it.
        m_current = 0;
        showPage(1);
        setStatus(QStringLiteral("Gerando página %1...").arg(number));
    }
    // The user may page, zoom or close the window here, which is why the stop is checked again
    // right after.
    QCoreApplication::processEvents();
    m_sinceAnswered.start();
    if (m_stopCondition && m_stopCondition())
        m_stopRequested = true;
    // The exception leaves the device's callback and unwinds printToDevices back into generate.
    if (m_stopRequested)
        throw GenerationStopped();
}

void Viewer::hideEvent(QHideEvent* event)
{
    if (m_generating)
        m_stopRequested = true;
    QWidget::hideEvent(event);
}

bool Viewer::generate()
{
    if (!m_report)
        throw reporting::ReportError(QStringLiteral("O visualizador não tem relatório."));
    // A second generate can arrive through processEvents during a run; it is refused.
    if (m_generating)
        return false;
    m_printWhenDone = false;
    try {
        m_report->printToDevices();
    } catch (const GenerationStopped&) {
        // A stopped run drops the queued actions. Any other error drops them too and is rethrown.
        runPendingActions(false);
        return false;
    } catch (...) {
        runPendingActions(false);
        throw;
    }
    // Reads and clears the flag that print set during the run.
    if (std::exchange(m_printWhenDone, false))
        print();
    runPendingActions(true);
    return true;
}

void Viewer::whenGenerated(std::function<void()> action)
{
    if (m_generating)
        m_whenGenerated.push_back(std::move(action));
    else
        action();
}

void Viewer::runPendingActions(bool ok)
{
    // The list is emptied before the actions run. Since m_generating is already false, an action
    // that calls whenGenerated runs at once instead of being queued.
    auto actions = std::exchange(m_whenGenerated, {});
    if (!ok)
        return;
    for (auto& action : actions)
        action();
}

std::vector<TextMatch> Viewer::matchesOn(int pageIndex)
{
    // An empty search or an index outside the pages gives no matches.
    if (m_folded.isEmpty() || pageIndex < 0 || pageIndex >= pageCount())
        return {};
    // Comparing the resources' address rebuilds the metrics after a new run has brought new
    // resources.
    if (!m_metrics || m_metricsFor != &m_pages.resources()) {
        m_metrics = std::make_unique<reporting::TextMetrics>(m_pages.resources());
        m_metricsFor = &m_pages.resources();
    }
    return findOnPage(m_pages.page(pageIndex), pageIndex, *m_metrics, m_folded);
}

bool Viewer::findText(const QString& text)
{
    m_searchText = text;
    m_folded = foldForSearch(text);
    m_match = TextMatch();
    if (m_folded.isEmpty()) {
        markPage();
        return false;
    }
    // m_current is 1-based and is 0 before any page shows. Item -1 makes every match on the start
    // page count as after the start.
    return findFrom(std::max(m_current - 1, 0), -1, 0, true);
}

bool Viewer::findNext()
{
    if (m_folded.isEmpty())
        return false;
    if (m_match.page < 0)
        return findFrom(std::max(m_current - 1, 0), -1, 0, true);
    // start + 1 skips the match in focus itself.
    return findFrom(m_match.page, m_match.item, m_match.start + 1, true);
}

bool Viewer::findPrevious()
{
    if (m_folded.isEmpty())
        return false;
    // Item INT_MAX makes every match on the start page count as before the start.
    if (m_match.page < 0)
        return findFrom(std::max(m_current - 1, 0), INT_MAX, 0, false);
    return findFrom(m_match.page, m_match.item, m_match.start - 1, false);
}

// From (item, start) of `page`, forward or backward over the pages made so far, wrapping once.
bool Viewer::findFrom(int page, int item, int start, bool forward)
{
    const int count = pageCount();
    for (int step = 0; step <= count && count > 0; ++step) {
        // The double modulo keeps negative steps in range. With 5 pages, starting at index 1 going
        // back 3 steps gives ((1-3)%5+5)%5 = 3.
        const int p = ((forward ? page + step : page - step) % count + count) % count;
        std::vector<TextMatch> matches = matchesOn(p);
        if (!forward)
            std::reverse(matches.begin(), matches.end());
        const bool startPage = step == 0;
        const bool wrapped = step == count; // the start page again, its other part
        for (const TextMatch& m : matches) {
            // Equal positions count as both after and before, so the start point itself can match
            // on the first pass.
            const bool after = m.item > item || (m.item == item && m.start >= start);
            const bool before = m.item < item || (m.item == item && m.start <= start);
            if (startPage && !(forward ? after : before))
                continue;
            // On the start page's second visit only the part skipped on the first pass is
            // searched.
            if (wrapped && (forward ? after : before))
                continue;
            m_match = m;
            // showPage already marks the page; on the same page the marks are redrawn so the focus
            // highlight moves.
            if (m.page + 1 != m_current)
                showPage(m.page + 1);
            else
                markPage();
            m_view->reveal(m.box);
            setStatus(QStringLiteral("Página %1 de %2").arg(m_current).arg(pageCount()));
            return true;
        }
    }
    m_match = TextMatch();
    markPage();
    setStatus(QStringLiteral("Texto não encontrado: %1").arg(m_searchText));
    return false;
}

void Viewer::markPage()
{
    m_pageMatches = matchesOn(m_current - 1);
    std::vector<QRect> boxes;
    int current = -1;
    for (const TextMatch& m : m_pageMatches) {
        // The index of the focused match among the boxes, or -1 when it is on another page.
        if (m.page == m_match.page && m.item == m_match.item && m.start == m_match.start)
            current = int(boxes.size());
        boxes.push_back(m.box);
    }
    m_view->setMarks(std::move(boxes), current);
}

void Viewer::zoomStep(int steps)
{
    // Must stay sorted for upper_bound and lower_bound.
    static constexpr int kSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400};
    int percent = zoomPercentage();
    for (; steps > 0; --steps) {
        // The first step above the current percentage; above 400 it stays 400. 110% becomes 125.
        const auto* next = std::upper_bound(std::begin(kSteps), std::end(kSteps), percent);
        percent = next == std::end(kSteps) ? kSteps[std::size(kSteps) - 1] : *next;
    }
    for (; steps < 0; ++steps) {
        // The step just below. For 110, lower_bound finds 125 and the one before it is 100; at 10
        // or below it stays 10.
        const auto* below = std::lower_bound(std::begin(kSteps), std::end(kSteps), percent);
        percent = below == std::begin(kSteps) ? kSteps[0] : *(below - 1);
    }
    setZoomPercentage(percent);
}

void Viewer::generationFinished(bool ok)
{
    m_generating = false;
    m_view->invalidate();
    m_thumbModel->reset();
    // The side panels appear only after a run that ended well and asked for them.
    const bool outline = ok && m_report && m_report->outlineEnabled();
    const bool thumbs = ok && m_report && m_report->thumbnailsEnabled();
    m_side->setTabEnabled(0, outline);
    m_side->setTabEnabled(1, thumbs);
    m_side->setCurrentIndex(outline ? 0 : 1);
    m_side->setVisible(outline || thumbs);
    if (outline)
        buildOutline();
    else
        m_outline->clear();
    // A page the user went to while the run went on stays in front.
    const int page = m_shownDuringRun ? m_current : 1;
    m_shownDuringRun = false;
    // With m_current at 0, showPage treats the page as changed: the view scrolls to the top and
    // pageChanged is emitted.
    m_current = 0;
    if (pageCount() > 0)
        showPage(page);
    else
        setStatus(ok ? QStringLiteral("Nenhuma página") : QString());
}

void Viewer::buildOutline()
{
    m_outline->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (int i = 0; i < m_pages.pageCount(); ++i) {
        for (const reporting::OutlineNode& node : m_pages.page(i).outline()) {
            // parents holds the last item at each level. Truncating it to node.level leaves the
            // item's ancestors, so levels 0, 1, 1, 0 put the second and third items under the
            // first and the fourth at the top.
            parents.resize(size_t(node.level));
            QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(m_outline)
                                                    : new QTreeWidgetItem(parents.back());
            item->setText(0, node.title);
            item->setData(0, kPageRole, i + 1);
            item->setData(0, kYRole, node.y);
            parents.push_back(item);
        }
    }
}

void Viewer::outlineClicked(QTreeWidgetItem* item)
{
    gotoPage(item->data(0, kPageRole).toInt());
    const double dpi = m_view->dpi();
    // The stored y is scaled by dpi / 2540. y = 5080 at 96 dpi gives 192 pixels, below the dead
    // space.
    const int y = qRound(item->data(0, kYRole).toInt() / 2540.0 * dpi);
    m_view->verticalScrollBar()->setValue(m_view->deadSpace() + y);
}

void Viewer::showPage(int pageNo)
{
    if (pageCount() == 0)
        return;
    // An out-of-range page goes to the nearest page.
    pageNo = std::clamp(pageNo, 1, pageCount());
    const bool changed = pageNo != m_current;
    m_current = pageNo;
    m_view->setPageIndex(pageNo - 1);
    applyZoom();
    // Staying on the same page keeps the scroll position.
    if (changed)
        m_view->verticalScrollBar()->setValue(0);
    setStatus(QStringLiteral("Página %1 de %2").arg(pageNo).arg(pageCount()));
    markPage();
    if (changed)
        emit pageChanged();
}

void Viewer::firstPage()
{
    showPage(1);
}

void Viewer::priorPage()
{
    showPage(m_current - 1);
}

void Viewer::nextPage()
{
    showPage(m_current + 1);
}

void Viewer::lastPage()
{
    showPage(pageCount());
}

void Viewer::gotoPage(int pageNo)
{
    showPage(pageNo);
}

void Viewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    applyZoom();
}

void Viewer::setZoomPercentage(int percent)
{
    m_percent = std::clamp(percent, 1, 1000);
    m_zoomSetting = ZoomSetting::Percentage;
    applyZoom();
}

int Viewer::zoomPercentage() const
{
    // Derived from the view's dpi, so it also reports the effective percentage under page width
    // and whole page. 144 dpi at a logical 96 gives 150.
    return qRound(m_view->dpi() * 100.0 / m_view->logicalDpiX());
}

void Viewer::applyZoom()
{
    const double screenDpi = m_view->logicalDpiX();
    double dpi = screenDpi * m_percent / 100.0;
    // The page's size at 96 dpi is the reference for fitting. It is empty when no page is shown,
    // and then the percentage applies.
    const QSize at96 = m_view->pagePixelsAt(96.0);
    if (m_zoomSetting != ZoomSetting::Percentage && !at96.isEmpty()) {
        // The room is the viewport less the dead space on both sides.
        const QSize room =
            m_view->maximumViewportSize() - QSize(2 * m_view->deadSpace(), 2 * m_view->deadSpace());
        double scale = double(room.width()) / at96.width();
        if (m_zoomSetting == ZoomSetting::WholePage) {
            scale = std::min(scale, double(room.height()) / at96.height());
        } else if (at96.height() * scale > room.height()) {
            // The page will need the vertical scroll bar: fit the width left beside it.
            const int bar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // Room 800, bar 16 and a page 816 wide at 96 dpi give scale 784/816, about 90.2 dpi.
            scale = double(room.width() - bar) / at96.width();
        }
        // The dpi never drops below 1, even when the room is smaller than the dead space.
        dpi = std::max(1.0, 96.0 * scale);
    }
    m_view->setDpi(dpi);
}

void Viewer::print()
{
    if (!m_report)
        throw reporting::ReportError(QStringLiteral("O visualizador não tem relatório."));
    // During a run the print only sets a flag, which generate acts on after the last page.
    if (m_generating) {
        m_printWhenDone = true;
        setStatus(QStringLiteral("A impressão começa quando todas as páginas estiverem prontas."));
        return;
    }
    // No pages yet, so the report is rendered into the viewer first.
    if (pageCount() == 0)
        m_report->printToDevices();
    printPages(*m_report, m_device->pageSetup(), m_pages);
}

} // namespace keldo::reportviewer
