/*
 * startJob rejects a pattern without "%1" and keeps the job's resources. receivePage puts the page
 * number in place of the last "%1", draws the page through the static render and saves it as PNG.
 * files() then lists every file written in the job. render sizes the image from the page's
 * millimetres at the given resolution and fills it with the paper colour before PagePainter draws.
 */
#include "reporting/pngdevice.h"

#include "reporting/pagepainter.h"
#include "reporting/reporterror.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace keldo::reporting {

PngDevice::PngDevice(QString filePattern, int dpi) : m_pattern(std::move(filePattern)), m_dpi(dpi)
{
}

void PngDevice::startJob(const PageSetup&, std::shared_ptr<Resources> resources)
{
    if (!m_pattern.contains(QLatin1String("%1")))
        throw ReportError(
            QStringLiteral("O nome das páginas PNG não indica o número da página: '") + m_pattern +
            QLatin1Char('\''));
    m_resources = std::move(resources);
    // Cleared per job, so files() lists only the latest job's pages.
    m_files.clear();
}

QImage PngDevice::render(const Page& page, const Resources& resources, double dpi,
                         const QColor& paper)
{
    // Millimetres to pixels: a 210 mm wide page at 150 dpi gives 210 / 25.4 * 150 = 1240.16,
    // rounded to 1240 pixels.
    const QSize size(qRound(page.widthMm() / 25.4 * dpi), qRound(page.heightMm() / 25.4 * dpi));
    QImage image(size, QImage::Format_RGB32);
    // Dots per metre, so the saved PNG carries the resolution: 150 / 0.0254 = 5905.5, rounded to
    // 5906.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage's pixels are not initialised, so the paper colour must cover the whole image
    // before anything is painted.
    image.fill(paper);
    QPainter painter(&image);
    PagePainter(resources).paint(painter, page, dpi);
    return image;
}

void PngDevice::receivePage(Page&& page)
{
    // Only the last "%1" is the number: a '%' in a folder's name stays as it is.
    QString file = m_pattern;
    if (const qsizetype at = file.lastIndexOf(QLatin1String("%1")); at >= 0)
        file.replace(at, 2, QString::number(page.number()));
    if (!render(page, *m_resources, m_dpi).save(file, "PNG"))
        throw ReportError(QStringLiteral("Não foi possível gravar a imagem '%1'.").arg(file));
    m_files << file;
}

} // namespace keldo::reporting
