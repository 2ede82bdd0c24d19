#pragma once
// The report viewer widget ("Screen" device): attached to a report, it receives the pages
// the report renders (Report::printToDevices) as a compact page list and shows one page at
// a time in a scroll box, with paging, zoom, status text, printing, and, when the report asks
// for them, an outline panel and page thumbnails. Page numbers are 1-based; a page number
// out of range goes to the nearest page. Failures of rendering and printing are exceptions
// for the caller.
//
// A long run does not keep the user waiting: once it has taken a moment, the first page is
// shown and the window is painted and answers the user (paging, zoom, scrolling) between pages
// while the rest are made. Printing asked for meanwhile starts when the last page is in; hiding
// the viewer, or the window's own stop condition (setStopCondition), stops the run.
//
// Finding: findText() takes the text to look for (accents and case ignored, see pagesearch.h)
// and goes to its first match from the page shown; findNext() and findPrevious() move between
// matches across the pages made so far, wrapping at the ends, the page following. Every match on
// the page shown is marked. Pages that arrive later are searched as they come. Zoom steps
// (zoomIn, zoomOut, and Ctrl with the wheel) go through a fixed list of percentages.

#include "reporting/pagelist.h"
#include "reportviewer/pagesearch.h"

#include "reporting/reporterror.h"

#include <QColor>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractScrollArea;
class QListView;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace keldo::reporting {
class PageListDevice;
struct PageSetup;
class Report;
} // namespace keldo::reporting

namespace keldo::reportviewer {

// Thrown out of a run the viewer stopped (its window closed while pages were being made).
class GenerationStopped : public reporting::ReportError
{
public:
    GenerationStopped() : ReportError(QStringLiteral("Geração das páginas interrompida.")) {}
};

class PageView;
class ThumbnailModel;

class Viewer : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomSetting
    {
        PageWidth,
        WholePage,
        Percentage
    };

    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    void setReport(reporting::Report* report);
    reporting::Report* report() const { return m_report; }
    const reporting::PageList& pages() const { return m_pages; }
    int pageCount() const { return m_pages.pageCount(); }
    int absolutePageNo() const { return m_current; }
    const QString& status() const { return m_status; }

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int pageNo);
    // Runs the report into the viewer (its devices, as Report::printToDevices does). Returns
    // false when the run was stopped or one is already running; then prints if printing was
    // asked for during the run.
    bool generate();
    bool generating() const { return m_generating; }
    // Asked whenever the run has answered the user; true stops it (a modal window that was
    // closed meanwhile, for instance).
    void setStopCondition(std::function<bool()> condition)
    {
        m_stopCondition = std::move(condition);
    }
    // Prints the pages shown (rendering them first if needed) through the report's print
    // dialog, with the page range, to a printer or to the PDF file the dialog chose (see
    // printing.h). During a run, the printing waits for its end.
    void print();

    // Runs `action` once the run in progress has ended (now when none runs): false when the run
    // was stopped, and then the action is dropped.
    void whenGenerated(std::function<void()> action);
    // The page setup of the last run (the device's copy, with the document's information).
    const reporting::PageSetup& pageSetup() const;

    // Looks for `text` from the top of the page shown; true when found. An empty text clears
    // the marks.
    bool findText(const QString& text);
    bool findNext();
    bool findPrevious();
    const QString& searchText() const { return m_searchText; }
    // The match in focus (page -1: none).
    const TextMatch& currentMatch() const { return m_match; }
    // The matches marked on the page shown.
    const std::vector<TextMatch>& pageMatches() const { return m_pageMatches; }

    void zoomIn() { zoomStep(1); }
    void zoomOut() { zoomStep(-1); }
    void zoomStep(int steps);

    void setZoomSetting(ZoomSetting setting);
    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomPercentage(int percent);
    // The percentage in effect (also under page width and whole page).
    int zoomPercentage() const;

    // The scroll box: its vertical and horizontal scroll bars (position = value(), the range
    // in the platform's sense = maximum() + pageStep(), increment = singleStep()) and its
    // client height (viewport()->height()).
    QAbstractScrollArea* scrollBox() const;

    void setDeadSpace(int pixels);
    void setPageColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    QTreeWidget* outlineTree() const { return m_outline; }
    QListView* thumbnailList() const { return m_thumbnails; }
    bool sidePanelVisible() const;

signals:
    void pageChanged();
    void statusChanged();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void pageArrived(int number);
    void setStatus(const QString& text);
    void showPage(int pageNo);
    void applyZoom();
    void generationFinished(bool ok);
    void buildOutline();
    void outlineClicked(QTreeWidgetItem* item);
    bool findFrom(int page, int item, int start, bool forward);
    std::vector<TextMatch> matchesOn(int pageIndex);
    void markPage();
    void runPendingActions(bool ok);

    reporting::Report* m_report = nullptr;
    reporting::PageList m_pages;
    std::unique_ptr<reporting::PageListDevice> m_device;
    int m_current = 0;
    QString m_status;
    // The run in progress: since when the user was last answered, whether a page was shown
    // before the end, and what was asked for meanwhile.
    bool m_generating = false;
    QElapsedTimer m_sinceAnswered;
    bool m_shownDuringRun = false;
    bool m_stopRequested = false;
    bool m_printWhenDone = false;
    std::function<bool()> m_stopCondition;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_percent = 100;
    std::vector<std::function<void()>> m_whenGenerated;
    QString m_searchText;
    QString m_folded;
    TextMatch m_match;
    std::vector<TextMatch> m_pageMatches;
    std::unique_ptr<reporting::TextMetrics> m_metrics;
    const reporting::Resources* m_metricsFor = nullptr;

    QSplitter* m_splitter = nullptr;
    QTabWidget* m_side = nullptr;
    QTreeWidget* m_outline = nullptr;
    QListView* m_thumbnails = nullptr;
    ThumbnailModel* m_thumbModel = nullptr;
    PageView* m_view = nullptr;
};

// The platform's name for the viewer, as the module's windows use it.
using TppViewer = Viewer;

} // namespace keldo::reportviewer
