/*
 * Turns the drawing components into page items on the current page, converting millimetre
 * positions and sizes to page units. Each place() adds one item at the band origin plus the
 * component's offset; a picture that is empty or has no size adds nothing.
 */
#include "reporting/graphiccomponents.h"

#include "reporting/printcontext.h"

#include <algorithm>

namespace keldo::reporting {

void Line::place(PrintContext& context, double originX, double originY)
{
    const double x = originX + left(), y = originY + top();
    PageItem item;
    item.kind = PageItem::Kind::Line;
    // A horizontal line sets only its width, a vertical line only its height.
    switch (m_position) {
    case Position::Top:
        item.x = toUnits(x), item.y = toUnits(y), item.w = toUnits(width());
        break;
    case Position::Bottom:
        item.x = toUnits(x), item.y = toUnits(y + height()), item.w = toUnits(width());
        break;
    case Position::Left:
        item.x = toUnits(x), item.y = toUnits(y), item.h = toUnits(height());
        break;
    case Position::Right:
        item.x = toUnits(x + width()), item.y = toUnits(y), item.h = toUnits(height());
        break;
    }
    item.extra = toUnits(m_weight);
    item.color = m_color.rgba();
    context.page().add(item);
}

void Shape::setPen(const QColor& color, double widthPoints)
{
    m_pen = color;
    m_penWidth = widthPoints;
}

void Shape::place(PrintContext& context, double originX, double originY)
{
    PageItem item;
    item.kind = PageItem::Kind::Box;
    item.x = toUnits(originX + left());
    item.y = toUnits(originY + top());
    item.w = toUnits(width());
    item.h = toUnits(height());
    item.color = m_brush.rgba();
    // With no pen width the pen colour is 0, which is fully transparent.
    item.penColor = m_penWidth > 0 ? m_pen.rgba() : 0;
    item.extra = toUnits(m_penWidth);
    context.page().add(item);
}

void Image::place(PrintContext& context, double originX, double originY)
{
    if (m_picture.isNull() || m_picture.width() <= 0 || m_picture.height() <= 0)
        return;
    double w = width(), h = height();
    if (!m_stretch) {
        // Unstretched pictures print at 96 dots per inch, clipped to the frame.
        w = std::min(w, m_picture.width() * 25.4 / 96.0);
        h = std::min(h, m_picture.height() * 25.4 / 96.0);
    } else if (m_keepAspect) {
        // The smaller ratio keeps the whole picture inside the frame: 200×100 pixels in a 50×50 mm
        // frame become 50×25 mm.
        const double scale = std::min(width() / m_picture.width(), height() / m_picture.height());
        w = m_picture.width() * scale;
        h = m_picture.height() * scale;
    }
    double x = originX + left(), y = originY + top();
    // Centring uses the frame size, so a clipped or scaled picture sits in the middle of its
    // frame.
    if (m_center) {
        x += (width() - w) / 2.0;
        y += (height() - h) / 2.0;
    }
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    // Each picture is stored once in the shared resources, and the item refers to it by index.
    item.resource = quint16(context.resources().pictureIndex(m_picture));
    item.x = toUnits(x);
    item.y = toUnits(y);
    item.w = toUnits(w);
    item.h = toUnits(h);
    context.page().add(item);
}

void CheckBox::place(PrintContext& context, double originX, double originY)
{
    // A square of 3.5 mm at most, at the left of the frame and centred vertically.
    const double side = std::min({3.5, width() > 0 ? width() : 3.5, height() > 0 ? height() : 3.5});
    PageItem item;
    item.kind = PageItem::Kind::CheckBox;
    item.x = toUnits(originX + left());
    item.y = toUnits(originY + top() + (std::max(height(), side) - side) / 2.0);
    item.w = toUnits(side);
    item.h = toUnits(side);
    item.extra = m_checked ? 1 : 0;
    item.color = QColor(Qt::black).rgba();
    context.page().add(item);
}

} // namespace keldo::reporting
