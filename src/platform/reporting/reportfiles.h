#pragma once
// The one way a report becomes files: a PDF file, or PNG pages numbered from the target's name
// (out.png gives out-001.png, out-002.png, ...), chosen by the target's suffix. The pages come
// either from a run of the report (generated into the file as they are made) or from pages a
// run has already made (the viewer's). The report command, the preview's "Salvar", the print
// dialog's PDF file and the device type "PDFFile" all write through here.
//
// Every file is written under a temporary name beside its target and put in place only when the
// whole run succeeded, so a failure (a database error, an unwritable folder, a full disk) leaves
// no partial file and the targets as they were. The pages of a PNG run replace those of an
// earlier run to the same name as one set (files::FileSetBeside): all of them, the earlier
// run's pages beyond the new count included, or none.
//
// Errors: ReportError for a target of another kind or a file the device cannot write,
// files::WriteError when the set of pages cannot be put in place; errors of the report's data
// pass through unchanged.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace keldo::reporting {

class Device;
class PageList;
class Report;
struct PageSetup;

// The files a report can be written to, by the target's suffix (case ignored).
enum class PageFileKind
{
    Pdf, // .pdf
    Png  // .png: one file per page
};
std::optional<PageFileKind> pageFileKind(const QString& target);

// Called with each page number as the page is done.
using PageProgress = std::function<void(int page)>;

// The pages numbered from `from` to `to` (0: no bound).
struct PageRange
{
    int from = 0;
    int to = 0;
};

struct PageFileOptions
{
    // The kind of file; unset: by the target's suffix (another suffix is a ReportError).
    std::optional<PageFileKind> kind;
    // A PDF file's pages; PNG pages are always the whole run.
    PageRange range;
    PageProgress progress;
};

// Generates `report` into the file(s) `target` names. Returns the files written, in page order.
QStringList writeReportFile(Report& report, const QString& target,
                            const PageFileOptions& options = {});
// Writes pages a run has already made, with that run's page set-up.
QStringList writePageFile(const PageList& pages, const PageSetup& setup, const QString& target,
                          const PageFileOptions& options = {});

// Sends the pages in `range` to `device` as a whole run.
void sendPages(const PageList& pages, const PageSetup& setup, Device& device, PageRange range = {});

// The numbered name of page `page` for the PNG target `target`.
QString pngPageName(const QString& target, int page);
// The pages of `target` there are now (anything under a page's name), in page order.
QStringList existingPngPages(const QString& target);

} // namespace keldo::reporting
