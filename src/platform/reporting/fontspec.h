#pragma once
// A font as a layout names it: family, size in points, style and colour. Value type.

#include <QColor>
#include <QHashFunctions>
#include <QString>

namespace keldo::reporting {

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec& o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic &&
               underline == o.underline && color == o.color;
    }
};

inline size_t qHash(const FontSpec& f, size_t seed = 0)
{
    return qHashMulti(seed, f.family, f.size, f.bold, f.italic, f.underline, f.color.rgba());
}

} // namespace keldo::reporting
