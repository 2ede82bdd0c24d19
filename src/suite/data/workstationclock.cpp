/*
 * A function-local static holds the installed clock. localNow calls it when one is set and falls
 * back to the system clock otherwise.
 */
#include "data/workstationclock.h"

#include <utility>

namespace keldo::data {

namespace {

LocalClock& installed()
{
    static LocalClock clock;
    return clock;
}

} // namespace

keldo::format::TDateTime localNow()
{
    const LocalClock& clock = installed();
    return clock ? clock() : keldo::format::Now();
}

LocalClock setLocalClock(LocalClock clock)
{
    return std::exchange(installed(), std::move(clock));
}

} // namespace keldo::data
