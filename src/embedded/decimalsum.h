#pragma once
// Sums of amounts the way the suite's database adds NUMBER values: each double is taken at its
// shortest decimal form ("0.1", "1200.1") and the digits are added exactly with the bridge's
// decimal, so 1200.10 + 1000.10 + 1000.20 gives 3200.40 and compares equal to an amount stored
// as 3200.40. Once a value is too large or too fine for the exact path, the sum goes on in long
// double arithmetic.

#include "bridge/decimal.h"

namespace keldo::embedded {

class DecimalSum
{
public:
    void add(double value);
    void subtract(double value) { add(-value); }
    // The nearest double of the exact sum; 0 when nothing was added.
    double value() const;

private:
    bridge::Decimal m_exact;
    long double m_fallback = 0;
    bool m_exactValid = true;
};

} // namespace keldo::embedded
