/*
 * add keeps the exact decimal sum until a term will not convert or the sum will not fit. From then
 * on it continues from that sum's double in m_fallback.
 */
#include "embedded/decimalsum.h"

namespace keldo::embedded {

void DecimalSum::add(double value)
{
    if (m_exactValid) {
        bridge::Decimal term;
        bridge::Decimal sum;
        if (bridge::Decimal::fromDouble(value, term) && bridge::Decimal::add(m_exact, term, sum)) {
            m_exact = sum;
            return;
        }
        m_exactValid = false;
        m_fallback = static_cast<long double>(m_exact.toDouble());
    }
    m_fallback += value;
}

double DecimalSum::value() const
{
    return m_exactValid ? m_exact.toDouble() : static_cast<double>(m_fallback);
}

} // namespace keldo::embedded
