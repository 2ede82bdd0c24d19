/*
 * Paints a page's items in order onto a QPainter, converting item units to pixels with dpi/2540
 * plus the offset. Font and text ink are only set when they change from what the last text item
 * set. That remembered ink is forgotten whenever a line, a box border or a checkbox sets its own
 * pen. QFonts are built on demand per font index and rebuilt when either the painted or the device
 * resolution changes.
 */
#include "reporting/pagepainter.h"

#include "reporting/page.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace keldo::reporting {

PagePainter::PagePainter(const Resources& resources) : m_resources(resources), m_metrics(resources)
{
}

const QFont& PagePainter::fontFor(int index, QPainter& painter, double dpi)
{
    // Point sizes are scaled from the device's own resolution to the one painted at.
    const int deviceDpi = painter.device()->logicalDpiY();
    // A change of either resolution invalidates every cached font size.
    if (dpi != m_fontDpi || deviceDpi != m_deviceDpi) {
        m_fonts.clear();
        m_fontDpi = dpi;
        m_deviceDpi = deviceDpi;
    }
    // Fonts are built for every index up to the one asked for, in order, so the vector position
    // equals the resource index. Example: a 10 pt font painted at 300 dpi on a device of 96
    // logical dpi becomes 31.25 pt, which the device draws as 41.7 px, the height 10 pt has at 300
    // dpi.
    while (int(m_fonts.size()) <= index) {
        const FontSpec& font = m_resources.font(int(m_fonts.size()));
        m_fonts.push_back(TextMetrics::toQFont(font, font.size * dpi / deviceDpi));
    }
    return m_fonts[size_t(index)];
}

void PagePainter::paint(QPainter& painter, const Page& page, double dpi, QPointF offset)
{
    // At 96 dpi, 2540 units (one inch) become 96 px.
    const double k = dpi / 2540.0; // item units (1/100 mm) to pixels
    auto px = [&](qint32 x) { return offset.x() + x * k; };
    auto py = [&](qint32 y) { return offset.y() + y * k; };
    const double ptToPx = dpi / 72.0;
    int currentFont = -1;
    QRgb currentInk = 0;
    bool inkSet = false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const PageItem& it : page.items()) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            if (it.resource != currentFont) {
                currentFont = it.resource;
                painter.setFont(fontFor(currentFont, painter, dpi));
            }
            if (!inkSet || currentInk != it.color) {
                painter.setPen(QColor::fromRgba(it.color));
                currentInk = it.color;
                inkSet = true;
            }
            // The item's y is the frame's top and the ascent is in millimetres, so the baseline is
            // computed in millimetres and converted with dpi/25.4.
            const double baseline = it.y / 100.0 + m_metrics.ascent(it.resource);
            // x comes from extra, the left edge the engine measured, not from the frame and
            // alignment.
            painter.drawText(QPointF(px(it.extra), offset.y() + baseline * dpi / 25.4),
                             page.text(it).toString());
            break;
        }
        case PageItem::Kind::Line: {
            // The pen weight is in hundredths of a point: 50 at 300 dpi gives 0.5 × 300/72 ≈ 2.08
            // px.
            QPen pen(QColor::fromRgba(it.color), it.extra / 100.0 * ptToPx, Qt::SolidLine,
                     Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(px(it.x), py(it.y)),
                             QPointF(px(it.x + it.w), py(it.y + it.h)));
            // The pen no longer carries the text ink, so the next text item must set it again.
            inkSet = false;
            break;
        }
        case PageItem::Kind::Box: {
            const QRectF r(px(it.x), py(it.y), it.w * k, it.h * k);
            // Alpha 0 in either colour means that part is not drawn.
            if (qAlpha(it.color) != 0)
                painter.fillRect(r, QColor::fromRgba(it.color));
            if (qAlpha(it.penColor) != 0) {
                painter.setPen(QPen(QColor::fromRgba(it.penColor), it.extra / 100.0 * ptToPx));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                inkSet = false;
            }
            break;
        }
        case PageItem::Kind::Picture:
            painter.drawImage(QRectF(px(it.x), py(it.y), it.w * k, it.h * k),
                              m_resources.picture(it.resource));
            break;
        case PageItem::Kind::CheckBox: {
            const QRectF r(px(it.x), py(it.y), it.w * k, it.h * k);
            // A fixed 0.25 mm black border, the same width the PDF device gives its checkboxes.
            painter.setPen(QPen(Qt::black, 0.25 * dpi / 25.4));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            if (it.extra) {
                QPainterPath tick;
                // The tick's three points are fractions of the box, the same fractions PdfDevice
                // uses.
                tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
                tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
                tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
                painter.setPen(
                    QPen(Qt::black, 0.4 * dpi / 25.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawPath(tick);
            }
            inkSet = false;
            break;
        }
        }
    }
}

} // namespace keldo::reporting
