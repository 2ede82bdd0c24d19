#pragma once
// Components that draw: line with a weight in points, filled box, picture stretched into its
// frame (aspect kept, centred), and the check box (a small black square, ticked when checked).

#include "reporting/reportcomponent.h"

#include <QColor>
#include <QImage>

namespace keldo::reporting {

// A colour as the platform's layouts store it: a number 0x00BBGGRR (14145495 is light grey).
inline QColor colorFromTColor(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

class Line : public Component
{
public:
    // Where the line runs inside its frame.
    enum class Position
    {
        Top,
        Bottom,
        Left,
        Right
    };

    using Component::Component;
    void setPosition(Position position) { m_position = position; }
    void setWeight(double points) { m_weight = points; }
    double weight() const { return m_weight; }
    void setColor(const QColor& color) { m_color = color; }

    void place(PrintContext& context, double originX, double originY) override;

private:
    Position m_position = Position::Top;
    double m_weight = 0.75;
    QColor m_color = Qt::black;
};

class Shape : public Component
{
public:
    using Component::Component;
    void setBrushColor(const QColor& color) { m_brush = color; }
    // A pen of width 0 draws no border.
    void setPen(const QColor& color, double widthPoints);

    void place(PrintContext& context, double originX, double originY) override;

private:
    QColor m_brush = Qt::white;
    QColor m_pen = Qt::black;
    double m_penWidth = 0.75;
};

class Image : public Component
{
public:
    using Component::Component;
    void setPicture(const QImage& picture) { m_picture = picture; }
    const QImage& picture() const { return m_picture; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    void setCenter(bool center) { m_center = center; }
    void setMaintainAspectRatio(bool keep) { m_keepAspect = keep; }

    void place(PrintContext& context, double originX, double originY) override;

private:
    QImage m_picture;
    bool m_stretch = true;
    bool m_center = true;
    bool m_keepAspect = true;
};

class CheckBox : public Component
{
public:
    using Component::Component;
    void setChecked(bool checked) { m_checked = checked; }
    bool checked() const { return m_checked; }

    void place(PrintContext& context, double originX, double originY) override;

private:
    bool m_checked = false;
};

} // namespace keldo::reporting
