#include "layoutoutput.h"

#include "pdfdevice.h"
#include "interruptcleanup.h"
#include "pngdevice.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/stat.h>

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
void giveUsualPermissions(const QString& file)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(QFile::encodeName(file).constData(), 0666 & ~mask) != 0)
        fail(QStringLiteral("cannot write %1: %2").arg(file, qt_error_string(errno)));
}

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

TemporaryBeside::TemporaryBeside(const QString& target) : m_target(target)
{
    QTemporaryFile file(folderOf(target) + QStringLiteral("/.keldo-report-XXXXXX.") +
                        QFileInfo(target).suffix());
    file.setAutoRemove(false);
    if (!file.open())
        fail(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
    m_name = file.fileName();
    m_watch = embedded::removeOnInterrupt(QFile::encodeName(m_name).toStdString());
}

TemporaryBeside::~TemporaryBeside()
{
    if (!m_committed)
        QFile::remove(m_name);
    embedded::forgetOnInterrupt(m_watch);
}

void TemporaryBeside::commit()
{
    giveUsualPermissions(m_name);
    moveOver(m_name, m_target);
    m_committed = true;
}

QString pngPageName(const QString& target, int page)
{
    const QFileInfo info(target);
    const QString base = info.completeBaseName();
    return QDir(info.path())
        .filePath(QStringLiteral("%1-%2.%3")
                      .arg(base)
                      .arg(page, 3, 10, QLatin1Char('0'))
                      .arg(info.suffix()));
}

void writePdf(reporting::TppReport& report, const QString& target, const PageProgress& progress)
{
    TemporaryBeside temporary(target);
    reporting::PdfDevice pdf(temporary.fileName());
    ProgressDevice device(pdf, progress);
    report.generate(device);
    // The PDF writer reports no failed write; an empty or missing file is one.
    if (QFileInfo(temporary.fileName()).size() <= 0)
        fail(QStringLiteral("cannot write %1: the PDF came out empty").arg(target));
    temporary.commit();
}

QStringList writePngs(reporting::TppReport& report, const QString& target,
                      const PageProgress& progress)
{
    QTemporaryDir pages(folderOf(target) + QStringLiteral("/.keldo-report-XXXXXX"));
    if (!pages.isValid())
        fail(QStringLiteral("cannot write %1: %2").arg(target, pages.errorString()));
    const int watch = embedded::removeNumberedFolderOnInterrupt(
        QFile::encodeName(pages.path()).toStdString(), ".png");
    const auto forget = qScopeGuard([watch] { embedded::forgetOnInterrupt(watch); });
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
