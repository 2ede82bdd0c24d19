#pragma once
// The viewer's scroll box: shows one page of a page list at a resolution, centred with a
// margin of dead space, and the scroll bars to move over it. The page is drawn from the
// compact page list when shown; only the current page's picture is kept. Found texts are marked
// over the page (setMarks), the current one more strongly; Ctrl with the wheel asks for zoom.

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QRect>

#include <vector>

namespace keldo::reporting {
class PageList;
}

namespace keldo::reportviewer {

class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPages(const reporting::PageList* pages);
    // 0-based; -1 shows no page.
    void setPageIndex(int index);
    int pageIndex() const { return m_index; }
    void setDpi(double dpi);
    double dpi() const { return m_dpi; }
    void setDeadSpace(int pixels);
    int deadSpace() const { return m_deadSpace; }
    void setPageColor(const QColor& color) { m_pageColor = color; }
    void setBackgroundColor(const QColor& color);
    // The page's size in pixels at the current resolution (empty without a page).
    QSize pagePixels() const;
    QSize pagePixelsAt(double dpi) const;
    void invalidate();
    // Boxes on the shown page in item units (1/100 mm); `current` is the index of the one in
    // focus (-1: none).
    void setMarks(std::vector<QRect> boxes, int current);
    const std::vector<QRect>& marks() const { return m_marks; }
    // Where a box of the page lies in the viewport now.
    QRect viewportRect(const QRect& box) const;
    // Scrolls so that `box` (item units) is in view.
    void reveal(const QRect& box);

signals:
    void resized();
    // Ctrl and the wheel: steps towards a larger (positive) or smaller view.
    void zoomStepRequested(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateScrollBars();
    QPoint pageOrigin() const;

    const reporting::PageList* m_pages = nullptr;
    int m_index = -1;
    double m_dpi = 96.0;
    int m_deadSpace = 30;
    QColor m_pageColor = Qt::white;
    QImage m_cache;
    int m_cacheIndex = -1;
    double m_cacheDpi = 0.0;
    std::vector<QRect> m_marks;
    int m_currentMark = -1;
    int m_wheelAngle = 0;
};

} // namespace keldo::reportviewer
