#include "layoutoutput.h"

#include "interruptcleanup.h"
#include "pdfdevice.h"
#include "pngdevice.h"
#include "report.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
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

// A temporary file is private to its owner; the finished file gets the usual permissions.
// rename(2) replaces an existing target in one step.
void moveOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail(QStringLiteral("cannot write %1: %2").arg(to, qt_error_string(errno)));
}

QString folderOf(const QString& target)
{
    return QFileInfo(target).absolutePath();
}

} // namespace

QString pngPageName(const QString& target, int page)
{
    return reporting::PngDevice::pageFileName(target, page);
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
    QTemporaryDir pages(folderOf(target) + QStringLiteral("/.keldo-report-XXXXXX"));
    if (!pages.isValid())
        fail(QStringLiteral("cannot write %1: %2").arg(target, pages.errorString()));
    const int watch = files::removeNumberedFolderOnInterrupt(
        QFile::encodeName(pages.path()).toStdString(), ".png");
    const auto forget = qScopeGuard([watch] { files::forgetOnInterrupt(watch); });
    reporting::PngDevice png(pages.filePath(QStringLiteral("%1.png")));
    ProgressDevice device(png, progress);
    report.generate(device);
    QStringList written;
    for (int i = 0; i < png.files().size(); ++i) {
        const QString name = pngPageName(target, i + 1);
        moveOver(png.files()[i], name);
        written << name;
    }
    return written;
}

} // namespace keldo::cli
