/*
 * Turns a run of pages into files. writeFiles picks PDF or PNG from the options or the target's
 * suffix, wraps the drawing device in a progress reporter (and, for PDF, a page-range filter), and
 * lets a caller-supplied function feed it, either a report run or pages already made. PNG pages
 * are staged through files::FileSetBeside, checked against the names the set expects, and
 * committed together, while PDF output relies on PdfDevice to move its file into place. sendPages
 * drives any device through startJob, receivePage and endJob, aborting the job on any exception.
 */
#include "reporting/reportfiles.h"

#include "files/filesetbeside.h"
#include "reporting/device.h"
#include "reporting/pagelist.h"
#include "reporting/pdfdevice.h"
#include "reporting/pngdevice.h"
#include "reporting/report.h"
#include "reporting/reporterror.h"

#include <QFile>
#include <QFileInfo>

namespace keldo::reporting {

namespace {

// Passes on to `inner` only the pages in `range`.
class PageRangeDevice : public Device
{
public:
    PageRangeDevice(Device& inner, PageRange range) : m_inner(inner), m_range(range) {}
    void startJob(const PageSetup& setup, std::shared_ptr<Resources> resources) override
    {
        m_inner.startJob(setup, std::move(resources));
    }
    void receivePage(Page&& page) override
    {
        const int number = page.number();
        // A bound of 0 or less is open: with from 3 and to 0, pages 1 and 2 are dropped and page 3
        // onward pass.
        if ((m_range.from > 0 && number < m_range.from) || (m_range.to > 0 && number > m_range.to))
            return;
        m_inner.receivePage(std::move(page));
    }
    void endJob() override { m_inner.endJob(); }
    void abortJob() override { m_inner.abortJob(); }

private:
    Device& m_inner;
    PageRange m_range;
};

// Passes each page on to the device that draws it and then reports it done; no page is copied.
class ProgressDevice : public Device
{
public:
    ProgressDevice(Device& inner, const PageProgress& progress)
        : m_inner(inner), m_progress(progress)
    {
    }
    void startJob(const PageSetup& setup, std::shared_ptr<Resources> resources) override
    {
        m_inner.startJob(setup, std::move(resources));
    }
    void receivePage(Page&& page) override
    {
        const int number = page.number();
        // The number is read before the page is moved away, and progress is reported only after
        // the inner device returns, so a page whose drawing throws is never reported.
        m_inner.receivePage(std::move(page));
        if (m_progress)
            m_progress(number);
    }
    void endJob() override { m_inner.endJob(); }
    void abortJob() override { m_inner.abortJob(); }

private:
    Device& m_inner;
    // Held by reference, so the options must outlive this device, as they do within writeFiles.
    const PageProgress& m_progress;
};

std::string encoded(const QString& path)
{
    // QFile::encodeName gives the local 8-bit file-system form the files layer works with.
    return QFile::encodeName(path).toStdString();
}

// The pages of FILE.png are FILE-001.png, FILE-002.png, ...: "FILE-" and ".png", in the folder
// as the target names it.
std::string pageStem(const QString& target)
{
    const QFileInfo info(target);
    // Keeps the folder part exactly as the target writes it: for dir/out.png the stem is dir/out-.
    return encoded(target.left(target.size() - info.fileName().size()) + info.completeBaseName() +
                   u'-');
}

std::string pageSuffix(const QString& target)
{
    return encoded(u'.' + QFileInfo(target).suffix());
}

// Runs `send` (which feeds a device a whole run of pages) into the file(s) `target` names.
QStringList writeFiles(const QString& target, const PageFileOptions& options,
                       const std::function<void(Device&)>& send)
{
    // An explicit kind overrides the suffix, so a target with another suffix can still be written
    // when the kind is given.
    const std::optional<PageFileKind> kind = options.kind ? options.kind : pageFileKind(target);
    if (!kind)
        throw ReportError(
            QStringLiteral("Formato de arquivo desconhecido: '%1' (use .pdf ou .png).")
                .arg(target));
    if (*kind == PageFileKind::Pdf) {
        // The device writes beside the target and moves its file over it when complete.
        PdfDevice pdf(target);
        PageRangeDevice pages(pdf, options.range);
        // Progress wraps the range filter, so it is reported for every page sent, including pages
        // the filter drops.
        ProgressDevice counted(pages, options.progress);
        send(counted);
        return {target};
    }
    const std::string suffix = pageSuffix(target);
    files::FileSetBeside set(encoded(target), pageStem(target), suffix);
    // The PNG device writes into the set's staging folder under a pattern of %1 followed by the
    // target's suffix.
    PngDevice png(QFile::decodeName(set.folder().c_str()) + QStringLiteral("/%1") +
                  QFile::decodeName(suffix.c_str()));
    ProgressDevice counted(png, options.progress);
    send(counted);
    // Each file the device wrote must match, in order, the name the set stages for that page
    // number; a mismatch throws before the commit, so nothing is put in place.
    const int count = int(png.files().size());
    for (int n = 1; n <= count; ++n)
        if (encoded(png.files()[n - 1]) != set.staged(n))
            throw ReportError(
                QStringLiteral("Não foi possível gravar '%1': a página %2 não foi gravada no "
                               "lugar devido.")
                    .arg(target)
                    .arg(n));
    // Puts the staged pages in place as one set; it is never reached if send or the name check
    // threw.
    set.commit(count);
    QStringList written;
    // The returned names are the final targets, built the same way existingPngPages finds them.
    for (int n = 1; n <= count; ++n)
        written << pngPageName(target, n);
    return written;
}

} // namespace

std::optional<PageFileKind> pageFileKind(const QString& target)
{
    // Case is ignored, so Out.PDF is a PDF; no suffix or any other suffix gives nullopt.
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return PageFileKind::Pdf;
    if (suffix == QLatin1String("png"))
        return PageFileKind::Png;
    return std::nullopt;
}

QStringList writeReportFile(Report& report, const QString& target, const PageFileOptions& options)
{
    // The lambda captures by reference and runs only within this call.
    return writeFiles(target, options, [&](Device& device) { report.generate(device); });
}

QStringList writePageFile(const PageList& pages, const PageSetup& setup, const QString& target,
                          const PageFileOptions& options)
{
    return writeFiles(target, options, [&](Device& device) { sendPages(pages, setup, device); });
}

void sendPages(const PageList& pages, const PageSetup& setup, Device& device, PageRange range)
{
    // The job starts before the loop, so an empty list or an empty range still gives a started and
    // ended job with no pages.
    device.startJob(setup, pages.sharedResources());
    try {
        for (int i = 0; i < pages.pageCount(); ++i) {
            const int number = pages.page(i).number();
            // Pages are filtered by their own number, not their position i, with the same
            // open-bound rule as PageRangeDevice.
            if ((range.from > 0 && number < range.from) || (range.to > 0 && number > range.to))
                continue;
            // receivePage takes the page by rvalue, so each is copied first to leave the list
            // intact.
            Page copy = pages.page(i);
            device.receivePage(std::move(copy));
        }
    } catch (...) {
        // Any exception aborts the job and is rethrown; endJob runs only after every page was
        // received.
        device.abortJob();
        throw;
    }
    device.endJob();
}

QString pngPageName(const QString& target, int page)
{
    // Uses the same stem and suffix as the writer, so the name matches the file the commit put in
    // place.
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

} // namespace keldo::reporting
