#pragma once
// Files of pages a run has already made (the viewer's): the PDF the engine's PDF device writes
// and PNG pages, the same files the report command writes for the same run. Each file is written
// under a temporary name beside its target and moved over it only when every file of the set is
// complete, so a failure leaves the targets as they were and nothing behind. Errors are
// reporting::ReportError with a message for the user.

#include "device.h"

#include <QString>
#include <QStringList>

namespace keldo::reporting {
class Device;
class PageList;
struct PageSetup;
} // namespace keldo::reporting

namespace keldo::reportviewer {

// Passes on to `inner` only the pages numbered from `from` to `to` (0: no bound).
class PageRangeDevice : public reporting::Device
{
public:
    PageRangeDevice(reporting::Device& inner, int from, int to)
        : m_inner(inner), m_from(from), m_to(to)
    {
    }
    void startJob(const reporting::PageSetup& setup,
                  std::shared_ptr<reporting::Resources> resources) override
    {
        m_inner.startJob(setup, std::move(resources));
    }
    void receivePage(reporting::Page&& page) override;
    void endJob() override { m_inner.endJob(); }
    void abortJob() override { m_inner.abortJob(); }

private:
    reporting::Device& m_inner;
    int m_from;
    int m_to;
};

// The file a report is saved to unless the user says otherwise: its title (the document's, else
// its document name) with `suffix`, in the user's documents folder.
QString defaultFileName(const reporting::PageSetup& setup, const QString& suffix);

// Sends the pages numbered from `from` to `to` (0: no bound) to `device` as a whole run.
void sendPages(const reporting::PageList& pages, const reporting::PageSetup& setup,
               reporting::Device& device, int from = 0, int to = 0);
void savePdf(const reporting::PageList& pages, const reporting::PageSetup& setup,
             const QString& target, int from = 0, int to = 0);
// One PNG file per page, numbered from the target's name as keldo-report numbers them, put in
// place as one set (filesetbeside.h); returns the files, in page order. Throws ReportError.
QStringList savePngPages(const reporting::PageList& pages, const QString& target);

} // namespace keldo::reportviewer
