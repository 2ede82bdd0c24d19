#pragma once
// Text measured once, at a fixed resolution, so that every device shows the same lines and
// positions: widths, ascent and line height in millimetres, and word wrapping. Fonts are
// resolved through fontconfig; the layouts' "Arial" and "MS Sans Serif" land on Liberation Sans.

#include "reporting/fontspec.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

namespace keldo::reporting {

class Resources;

class TextMetrics
{
public:
    static constexpr int kResolution = 1200; // dots per inch used for every measurement

    explicit TextMetrics(const Resources& resources);
    ~TextMetrics();

    double width(int font, QStringView text) const;
    double ascent(int font) const;
    double lineHeight(int font) const;
    // Breaks at blanks only (no character wrap): a word wider than the width stays whole on its
    // own line. Line breaks in the text start new lines; empty lines are kept.
    QStringList wrap(int font, const QString& text, double widthMm) const;
    // The text when it fits the width; otherwise its longest beginning that fits with an
    // ellipsis after it (whole characters, blanks before the ellipsis dropped).
    QString clip(int font, const QString& text, double widthMm) const;

    // The Qt font for a layout font at the given point size (substitutions installed).
    static QFont toQFont(const FontSpec& layoutFont, double pointSize);

private:
    struct Entry;
    Entry& entry(int font) const;

    const Resources& m_resources;
    mutable std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace keldo::reporting
