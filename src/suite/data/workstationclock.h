#pragma once
// The workstation's clock as the module reads it, replaceable so that tests can put the
// workstation at any moment (around New Year, hours away from the database server). Process-wide;
// user-interface thread only.

#include "format/tdatetime.h"

#include <functional>

namespace keldo::data {

using LocalClock = std::function<keldo::format::TDateTime()>;

// The workstation's current date and time.
keldo::format::TDateTime localNow();
// Installs a clock (null: the system clock again) and returns the one installed before.
LocalClock setLocalClock(LocalClock clock);

} // namespace keldo::data
