#pragma once
// The viewer's scroll box: shows one page of a page list at a resolution, centred with a
// margin of dead space, and the scroll bars to move over it. The page is drawn from the
// compact page list when shown; only the current page's picture is kept.

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>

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

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();

    const reporting::PageList* m_pages = nullptr;
    int m_index = -1;
    double m_dpi = 96.0;
    int m_deadSpace = 30;
    QColor m_pageColor = Qt::white;
    QImage m_cache;
    int m_cacheIndex = -1;
    double m_cacheDpi = 0.0;
};

} // namespace keldo::reportviewer
