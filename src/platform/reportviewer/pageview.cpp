#include "pageview.h"

#include "pagelist.h"
#include "pngdevice.h"

#include <QPainter>
#include <QScrollBar>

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
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent*)
{
    const QSize page = pagePixels();
    if (page.isEmpty())
        return;
    if (m_cacheIndex != m_index || m_cacheDpi != m_dpi) {
        m_cache = reporting::PngDevice::render(m_pages->page(m_index), m_pages->resources(), m_dpi,
                                               m_pageColor);
        m_cacheIndex = m_index;
        m_cacheDpi = m_dpi;
    }
    QPainter painter(viewport());
    // A page narrower than the view is centred; otherwise it follows the scroll bars.
    const int contentW = page.width() + 2 * m_deadSpace;
    const int x = contentW < viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                 : m_deadSpace - horizontalScrollBar()->value();
    const int y = m_deadSpace - verticalScrollBar()->value();
    painter.fillRect(QRect(QPoint(x + 4, y + 4), page), QColor(0, 0, 0, 60));
    painter.drawImage(QPoint(x, y), m_cache);
}

} // namespace keldo::reportviewer
