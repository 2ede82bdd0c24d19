#pragma once
// The one paint routine every device uses: draws a page onto a painter whose coordinates are
// device pixels at the given resolution, the sheet's top-left corner at the offset. Text
// starts where the engine measured it, so every device shows the same lines.

#include "reporting/textmetrics.h"

#include <QFont>
#include <QPointF>
#include <vector>

class QPainter;

namespace keldo::reporting {

class Page;
class Resources;

class PagePainter
{
public:
    explicit PagePainter(const Resources& resources);

    void paint(QPainter& painter, const Page& page, double dpi, QPointF offset = {});

private:
    const QFont& fontFor(int index, QPainter& painter, double dpi);

    const Resources& m_resources;
    TextMetrics m_metrics;
    std::vector<QFont> m_fonts;
    double m_fontDpi = 0.0;
    int m_deviceDpi = 0;
};

} // namespace keldo::reporting
