#include "layoutoutput.h"

#include "filesetbeside.h"
#include "pdfdevice.h"
#include "pngdevice.h"
#include "report.h"

#include <QFileInfo>

#include <stdexcept>

namespace keldo::cli {

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Passes each page on to the device that draws it and then reports it done; no page is copied.
class ProgressDevice : public reporting::Device
{
public:
    ProgressDevice(reporting::Device& inner, const PageProgress& progress)
        : m_inner(inner), m_progress(progress)
    {
    }
    void startJob(const reporting::PageSetup& setup,
                  std::shared_ptr<reporting::Resources> resources) override
    {
        m_inner.startJob(setup, std::move(resources));
    }
    void receivePage(reporting::Page&& page) override
    {
        const int number = page.number();
        m_inner.receivePage(std::move(page));
        if (m_progress)
            m_progress(number);
    }
    void endJob() override { m_inner.endJob(); }
    void abortJob() override { m_inner.abortJob(); }

private:
    reporting::Device& m_inner;
    const PageProgress& m_progress;
};

std::string encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The pages of FILE.png are FILE-001.png, FILE-002.png, ...: "FILE-" and ".png", in the folder
// as the target names it.
std::string pageStem(const QString& target)
{
    const QFileInfo info(target);
    return encoded(target.left(target.size() - info.fileName().size()) + info.completeBaseName() +
                   u'-');
}

std::string pageSuffix(const QString& target)
{
    return encoded(u'.' + QFileInfo(target).suffix());
}

} // namespace

QString pngPageName(const QString& target, int page)
{
    return QFile::decodeName(
        files::FileSetBeside::memberName(pageStem(target), pageSuffix(target), page).c_str());
}

QStringList existingPngPages(const QString& target)
{
    QStringList pages;
    for (const std::string& name :
         files::FileSetBeside::existingMembers(pageStem(target), pageSuffix(target)))
        pages << QFile::decodeName(name.c_str());
    return pages;
}

void writePdf(reporting::TppReport& report, const QString& target, const PageProgress& progress)
{
    // The device writes beside the target and moves its file over it when complete.
    pdf::PdfDevice pdf(target);
    ProgressDevice device(pdf, progress);
    report.generate(device);
}

QStringList writePngs(reporting::TppReport& report, const QString& target,
                      const PageProgress& progress)
{
    const std::string suffix = pageSuffix(target);
    files::FileSetBeside pages(encoded(target), pageStem(target), suffix);
    reporting::PngDevice png(QFile::decodeName(pages.folder().c_str()) + QStringLiteral("/%1") +
                             QFile::decodeName(suffix.c_str()));
    ProgressDevice device(png, progress);
    report.generate(device);
    const int count = int(png.files().size());
    for (int n = 1; n <= count; ++n)
        if (encoded(png.files()[n - 1]) != pages.staged(n))
            fail(QStringLiteral("cannot write %1: page %2 was not written where it belongs")
                     .arg(target)
                     .arg(n));
    pages.commit(count);
    QStringList written;
    for (int n = 1; n <= count; ++n)
        written << pngPageName(target, n);
    return written;
}

} // namespace keldo::cli
