/*
 * Paints one page of a page list inside a scroll area, scaled from millimetres to pixels at the
 * chosen resolution and surrounded by dead space. Setters store their value, recompute the scroll
 * ranges from the page size plus twice the dead space, and ask for a repaint. paintEvent renders
 * the page image only when the index or resolution differs from the cached one. Marks are boxes in
 * 1/100 mm mapped into the viewport through pageOrigin, and reveal moves the scroll bars so that a
 * box comes into view.
 */
#include "reportviewer/pageview.h"

#include "reporting/pagelist.h"
#include "reporting/pngdevice.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

namespace keldo::reportviewer {

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    setBackgroundColor(QColor(128, 128, 128));
}

void PageView::setPages(const reporting::PageList* pages)
{
    m_pages = pages;
    invalidate();
}

void PageView::invalidate()
{
    // Dropping the cached index forces paintEvent to render again even when the index and
    // resolution are unchanged, which is needed after the page list itself changes.
    m_cache = QImage();
    m_cacheIndex = -1;
    updateScrollBars();
    viewport()->update();
}

void PageView::setPageIndex(int index)
{
    m_index = index;
    updateScrollBars();
    viewport()->update();
}

void PageView::setDpi(double dpi)
{
    if (dpi == m_dpi)
        return;
    m_dpi = dpi;
    updateScrollBars();
    viewport()->update();
}

void PageView::setDeadSpace(int pixels)
{
    m_deadSpace = pixels;
    updateScrollBars();
    viewport()->update();
}

void PageView::setBackgroundColor(const QColor& color)
{
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    viewport()->setPalette(p);
}

QSize PageView::pagePixelsAt(double dpi) const
{
    if (!m_pages || m_index < 0 || m_index >= m_pages->pageCount())
        return {};
    const reporting::Page& page = m_pages->page(m_index);
    // Millimetres go to inches, then to pixels: a 210 mm page at 96 dpi is 793.7, rounded to 794.
    return {qRound(page.widthMm() / 25.4 * dpi), qRound(page.heightMm() / 25.4 * dpi)};
}

QSize PageView::pagePixels() const
{
    return pagePixelsAt(m_dpi);
}

void PageView::updateScrollBars()
{
    const QSize page = pagePixels();
    const QSize view = viewport()->size();
    const int contentW = page.isEmpty() ? 0 : page.width() + 2 * m_deadSpace;
    const int contentH = page.isEmpty() ? 0 : page.height() + 2 * m_deadSpace;
    // The scroll range is the content beyond the view, never negative; the single step is a
    // twentieth of the view, and at least one pixel.
    horizontalScrollBar()->setRange(0, std::max(0, contentW - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
    verticalScrollBar()->setRange(0, std::max(0, contentH - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, view.height() / 20));
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    emit resized();
    updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    // The page's position is read from the scroll bars at paint time, so a repaint is all a scroll
    // needs.
    viewport()->update();
}

void PageView::setMarks(std::vector<QRect> boxes, int current)
{
    m_marks = std::move(boxes);
    m_currentMark = current;
    viewport()->update();
}

QPoint PageView::pageOrigin() const
{
    const QSize page = pagePixels();
    // A page narrower than the view is centred; otherwise it follows the scroll bars.
    const int contentW = page.width() + 2 * m_deadSpace;
    const int x = contentW < viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                 : m_deadSpace - horizontalScrollBar()->value();
    return {x, m_deadSpace - verticalScrollBar()->value()};
}

QRect PageView::viewportRect(const QRect& box) const
{
    // An inch is 2540 item units, so at 96 dpi 1000 units (10 mm) come to about 37.8 pixels; the
    // origin is floored and the size ceiled plus one, so partial pixels are covered.
    const double scale = m_dpi / 2540.0;
    const QPoint origin = pageOrigin();
    return QRect(origin.x() + qFloor(box.x() * scale), origin.y() + qFloor(box.y() * scale),
                 qCeil(box.width() * scale) + 1, qCeil(box.height() * scale) + 1);
}

void PageView::reveal(const QRect& box)
{
    const double scale = m_dpi / 2540.0;
    const int top = m_deadSpace + qRound(box.y() * scale);
    const int bottom = m_deadSpace + qRound(box.bottom() * scale);
    QScrollBar* v = verticalScrollBar();
    const int margin = viewport()->height() / 4;
    // Scrolls only when the box is partly out of view, and then places its top a quarter of the
    // view below the top edge.
    if (top < v->value() || bottom > v->value() + viewport()->height())
        v->setValue(top - margin);
    const int left = m_deadSpace + qRound(box.x() * scale);
    const int right = m_deadSpace + qRound(box.right() * scale);
    QScrollBar* h = horizontalScrollBar();
    if (left < h->value() || right > h->value() + viewport()->width())
        h->setValue(left - viewport()->width() / 4);
}

void PageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One notch is 120; touch pads send smaller amounts that add up.
    m_wheelAngle += event->angleDelta().y();
    // Integer division keeps the remainder for the next event: three deltas of 50 give one step
    // and leave 30; negative deltas work the same way toward zooming out.
    const int steps = m_wheelAngle / 120;
    m_wheelAngle -= steps * 120;
    if (steps != 0)
        emit zoomStepRequested(steps);
    event->accept();
}

void PageView::paintEvent(QPaintEvent*)
{
    const QSize page = pagePixels();
    // This covers both a missing page list and an index out of range, so m_pages is set past this
    // point.
    if (page.isEmpty())
        return;
    if (m_cacheIndex != m_index || m_cacheDpi != m_dpi) {
        m_cache = reporting::PngDevice::render(m_pages->page(m_index), m_pages->resources(), m_dpi,
                                               m_pageColor);
        m_cacheIndex = m_index;
        m_cacheDpi = m_dpi;
    }
    QPainter painter(viewport());
    const QPoint origin = pageOrigin();
    // A translucent black rectangle offset by 4 pixels serves as the page's shadow, drawn before
    // the page image covers most of it.
    painter.fillRect(QRect(origin + QPoint(4, 4), page), QColor(0, 0, 0, 60));
    painter.drawImage(origin, m_cache);
    // Found texts: a yellow marker over each, orange over the one in focus, as a reader's
    // highlighter (multiplied, so the text stays readable).
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (size_t i = 0; i < m_marks.size(); ++i) {
        const bool current = int(i) == m_currentMark;
        painter.fillRect(viewportRect(m_marks[i]),
                         current ? QColor(255, 150, 50) : QColor(255, 240, 90));
    }
}

} // namespace keldo::reportviewer
