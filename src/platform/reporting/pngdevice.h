#pragma once
// Writes each page as a PNG file (for the command line and for looking at pages in tests).
// The file name pattern holds "%1" (its last one) for the page number; pages are drawn on white at
// the given resolution. A file that cannot be written is a ReportError.

#include "reporting/device.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace keldo::reporting {

class PngDevice : public Device
{
public:
    explicit PngDevice(QString filePattern, int dpi = kDefaultDpi);

    void startJob(const PageSetup& setup, std::shared_ptr<Resources> resources) override;
    void receivePage(Page&& page) override;
    void endJob() override {}

    const QStringList& files() const { return m_files; }
    // The resolution pages are drawn at unless told otherwise.
    static constexpr int kDefaultDpi = 150;
    // Draws one page into an image at the resolution (also used by the viewer's thumbnails).
    static QImage render(const Page& page, const Resources& resources, double dpi,
                         const QColor& paper = Qt::white);

private:
    QString m_pattern;
    int m_dpi;
    std::shared_ptr<Resources> m_resources;
    QStringList m_files;
};

} // namespace keldo::reporting
