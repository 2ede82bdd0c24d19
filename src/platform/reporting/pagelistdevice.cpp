/*
 * Hands the engine's job calls to a PageList and optional callbacks: a job start clears the list
 * and installs the run's resources, and each page is appended before onPage receives its number.
 */
#include "reporting/pagelistdevice.h"

namespace keldo::reporting {

void PageListDevice::startJob(const PageSetup& setup, std::shared_ptr<Resources> resources)
{
    m_setup = setup;
    m_pages.clear();
    m_pages.setResources(std::move(resources));
}

void PageListDevice::receivePage(Page&& page)
{
    const int number = page.number();
    m_pages.append(std::move(page));
    if (onPage)
        onPage(number);
}

void PageListDevice::endJob()
{
    if (onFinished)
        onFinished(true);
}

void PageListDevice::abortJob()
{
    if (onFinished)
        onFinished(false);
}

} // namespace keldo::reporting
