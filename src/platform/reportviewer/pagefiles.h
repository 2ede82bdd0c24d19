#pragma once
// Files of pages a run has already made (the viewer's): the PDF the engine's PDF device writes
// and PNG pages, the same files the report command writes for the same run. Each file is written
// under a temporary name beside its target and moved over it only when every file of the set is
// complete, so a failure leaves the targets as they were and nothing behind. Errors are
// reporting::ReportError with a message for the user.

#include <QString>
#include <QStringList>

namespace keldo::reporting {
class Device;
class PageList;
struct PageSetup;
} // namespace keldo::reporting

namespace keldo::reportviewer {

// Sends the pages numbered from `from` to `to` (0: no bound) to `device` as a whole run.
void sendPages(const reporting::PageList& pages, const reporting::PageSetup& setup,
               reporting::Device& device, int from = 0, int to = 0);
void savePdf(const reporting::PageList& pages, const reporting::PageSetup& setup,
             const QString& target, int from = 0, int to = 0);
// One PNG file per page, numbered from the target's name; returns the files, in page order.
QStringList savePngPages(const reporting::PageList& pages, const QString& target);

} // namespace keldo::reportviewer
