#pragma once
// Shows the hourglass (wait) cursor for its lifetime and restores the previous cursor on every
// path out of the scope, exceptions included. Guards nest.

namespace keldo::toolkit {

class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace keldo::toolkit
