#include "decimalsum.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace keldo::embedded {

namespace {

constexpr int kMaxScale = 24;
// Well inside the range of __int128 (about 1.7e38), so one more addition cannot overflow.
const __int128 kLimit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;

bool multiplyByPowerOfTen(__int128& value, int power)
{
    for (int i = 0; i < power; ++i) {
        if (value > kLimit / 10 || value < -kLimit / 10)
            return false;
        value *= 10;
    }
    return true;
}

} // namespace

std::optional<DecimalSum::Exact> DecimalSum::toExact(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return std::nullopt;
    const char* p = buffer;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    Exact exact;
    bool afterPoint = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        exact.mantissa = exact.mantissa * 10 + (*p - '0');
        if (afterPoint)
            ++exact.scale;
    }
    if (p < end && *p == 'e')
        exact.scale -= std::atoi(p + 1);
    if (exact.scale < 0) {
        if (!multiplyByPowerOfTen(exact.mantissa, -exact.scale))
            return std::nullopt;
        exact.scale = 0;
    }
    if (exact.scale > kMaxScale)
        return std::nullopt;
    if (negative)
        exact.mantissa = -exact.mantissa;
    return exact;
}

bool DecimalSum::rescale(int scale)
{
    if (scale <= m_exact.scale)
        return true;
    if (!multiplyByPowerOfTen(m_exact.mantissa, scale - m_exact.scale))
        return false;
    m_exact.scale = scale;
    return true;
}

void DecimalSum::add(double value)
{
    m_fallback += value;
    if (!m_exactValid)
        return;
    std::optional<Exact> term = toExact(value);
    if (!term || !rescale(term->scale) ||
        !multiplyByPowerOfTen(term->mantissa, m_exact.scale - term->scale)) {
        m_exactValid = false;
        return;
    }
    m_exact.mantissa += term->mantissa;
    if (m_exact.mantissa > kLimit || m_exact.mantissa < -kLimit)
        m_exactValid = false;
}

double DecimalSum::value() const
{
    if (!m_exactValid)
        return static_cast<double>(m_fallback);
    __int128 magnitude = m_exact.mantissa < 0 ? -m_exact.mantissa : m_exact.mantissa;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text =
        (m_exact.mantissa < 0 ? "-" : "") + digits + "e-" + std::to_string(m_exact.scale);
    return std::strtod(text.c_str(), nullptr);
}

} // namespace keldo::embedded
