#pragma once
// An output device: receives the pages of a run one by one, in order. A device that writes
// as it goes (PDF, printer, PNG) keeps no page after it has drawn it. abortJob() is called
// instead of endJob() when the run fails.

#include "reporting/page.h"
#include "reporting/pagesetup.h"

#include <memory>

namespace keldo::reporting {

class Device
{
public:
    virtual ~Device() = default;
    virtual void startJob(const PageSetup& setup, std::shared_ptr<Resources> resources) = 0;
    virtual void receivePage(Page&& page) = 0;
    virtual void endJob() = 0;
    virtual void abortJob() {}
    // The report the device was attached to is being destroyed.
    virtual void reportDestroyed() {}
};

} // namespace keldo::reporting
