/*
 * Writes pages that a run has already laid out to a device, to a PDF or to a set of PNG files, and
 * filters them by page number. sendPages drives any device through startJob, one receivePage per
 * kept page and endJob, or calls abortJob if anything throws; savePdf takes that path into a PDF
 * device. savePngPages renders each page itself and stages the images in a file set that is
 * committed at the end. PageRangeDevice applies the same number filter to pages that arrive from
 * elsewhere.
 */
#include "pagefiles.h"

#include "besidetarget.h"
#include "filesetbeside.h"
#include "pagelist.h"
#include "pdfdevice.h"
#include "pngdevice.h"
#include "reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace keldo::reportviewer {

void PageRangeDevice::receivePage(reporting::Page&& page)
{
    const int number = page.number();
    // A bound of 0 or less is open, so from 3 and to 0 passes page 3 onward; pages are judged by
    // their number, not by their place in the run.
    if ((m_from > 0 && number < m_from) || (m_to > 0 && number > m_to))
        return;
    m_inner.receivePage(std::move(page));
}

QString defaultFileName(const reporting::PageSetup& setup, const QString& suffix)
{
    QString title = setup.info.title.isEmpty() ? setup.documentName : setup.info.title;
    // Characters a file name cannot hold, or should not on the user's other systems.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    // Each unsafe character becomes a dash, so "Jan/Fev" gives "Jan-Fev"; a title that is empty
    // after trimming falls back to the fixed name.
    title = title.replace(unsafe, QStringLiteral("-")).trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Relatório");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(title + QLatin1Char('.') + suffix);
}

void sendPages(const reporting::PageList& pages, const reporting::PageSetup& setup,
               reporting::Device& device, int from, int to)
{
    device.startJob(setup, pages.sharedResources());
    try {
        for (int i = 0; i < pages.pageCount(); ++i) {
            const int number = pages.page(i).number();
            if ((from > 0 && number < from) || (to > 0 && number > to))
                continue;
            // receivePage takes an rvalue, so a local Page is made from the list's page and moved
            // in, leaving the list as it was.
            reporting::Page copy = pages.page(i);
            device.receivePage(std::move(copy));
        }
    } catch (...) {
        // The device is told that the run failed before the exception goes on; endJob is reached
        // only after every page has been sent.
        device.abortJob();
        throw;
    }
    device.endJob();
}

void savePdf(const reporting::PageList& pages, const reporting::PageSetup& setup,
             const QString& target, int from, int to)
{
    // The device writes beside the target and moves its file over it when complete.
    pdf::PdfDevice device(target);
    sendPages(pages, setup, device, from, to);
}

QStringList savePngPages(const reporting::PageList& pages, const QString& target)
{
    // The names and the replacement of keldo-report's pages: FILE-001.png, FILE-002.png, ... in
    // the target's folder, replacing every page of an earlier save to that name (those beyond
    // the new count included) all together, or none.
    const QFileInfo info(target);
    const auto encoded = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
    // The stem is the target's folder part plus its base name and a dash, and the suffix keeps the
    // dot: "/tmp/out.png" gives "/tmp/out-" and ".png".
    const std::string stem = encoded(target.left(target.size() - info.fileName().size()) +
                                     info.completeBaseName() + QLatin1Char('-'));
    const std::string suffix = encoded(QLatin1Char('.') + info.suffix());
    QStringList names;
    try {
        files::FileSetBeside set(encoded(target), stem, suffix);
        for (int i = 0; i < pages.pageCount(); ++i) {
            const QImage image = reporting::PngDevice::render(pages.page(i), pages.resources(),
                                                              reporting::PngDevice::kDefaultDpi);
            if (!image.save(QFile::decodeName(set.staged(i + 1).c_str()), "PNG"))
                throw reporting::ReportError(
                    QStringLiteral("Não foi possível gravar a imagem '%1'.")
                        .arg(QFile::decodeName(set.member(i + 1).c_str())));
            names << QFile::decodeName(set.member(i + 1).c_str());
        }
        // Commit is given the page count and happens only after every image was saved; any earlier
        // throw skips it.
        set.commit(int(pages.pageCount()));
    } catch (const files::WriteError& e) {
        throw reporting::ReportError(QString::fromLocal8Bit(e.what()));
    }
    return names;
}

} // namespace keldo::reportviewer
