#pragma once
// Collects the pages of a run into a PageList (the screen device, tests, the command line).
// The list is cleared when a run starts; a failed run leaves the pages made so far.

#include "reporting/device.h"
#include "reporting/pagelist.h"

#include <functional>

namespace keldo::reporting {

class PageListDevice : public Device
{
public:
    explicit PageListDevice(PageList& pages) : m_pages(pages) {}

    void startJob(const PageSetup& setup, std::shared_ptr<Resources> resources) override;
    void receivePage(Page&& page) override;
    void endJob() override;
    void abortJob() override;
    void reportDestroyed() override
    {
        if (onReportDestroyed)
            onReportDestroyed();
    }

    // Progress: a page arrived (its number); the run ended (true) or failed (false).
    std::function<void(int)> onPage;
    std::function<void(bool)> onFinished;
    std::function<void()> onReportDestroyed;

    const PageSetup& pageSetup() const { return m_setup; }

private:
    PageList& m_pages;
    PageSetup m_setup;
};

} // namespace keldo::reporting
