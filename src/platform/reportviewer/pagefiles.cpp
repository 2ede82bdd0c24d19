#include "pagefiles.h"

#include "besidetarget.h"
#include "pagelist.h"
#include "pdfdevice.h"
#include "pngdevice.h"
#include "reporterror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace keldo::reportviewer {

void PageRangeDevice::receivePage(reporting::Page&& page)
{
    const int number = page.number();
    if ((m_from > 0 && number < m_from) || (m_to > 0 && number > m_to))
        return;
    m_inner.receivePage(std::move(page));
}

QString defaultFileName(const reporting::PageSetup& setup, const QString& suffix)
{
    QString title = setup.info.title.isEmpty() ? setup.documentName : setup.info.title;
    // Characters a file name cannot hold, or should not on the user's other systems.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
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
            reporting::Page copy = pages.page(i);
            device.receivePage(std::move(copy));
        }
    } catch (...) {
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
    auto cannotWrite = [](const QString& file) {
        return reporting::ReportError(
            QStringLiteral("Não foi possível gravar a imagem '%1'.").arg(file));
    };
    std::vector<std::unique_ptr<files::TemporaryBeside>> written;
    QStringList names;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QString name = reporting::PngDevice::pageFileName(target, i + 1);
        try {
            written.push_back(
                std::make_unique<files::TemporaryBeside>(QFile::encodeName(name).toStdString()));
        } catch (const files::WriteError&) {
            throw cannotWrite(name);
        }
        const QImage image = reporting::PngDevice::render(pages.page(i), pages.resources(),
                                                          reporting::PngDevice::kDefaultDpi);
        if (!image.save(QFile::decodeName(written.back()->path().c_str()), "PNG"))
            throw cannotWrite(name);
        names << name;
    }
    for (size_t i = 0; i < written.size(); ++i) {
        try {
            written[i]->commit();
        } catch (const files::WriteError&) {
            throw cannotWrite(names[int(i)]);
        }
    }
    return names;
}

} // namespace keldo::reportviewer
