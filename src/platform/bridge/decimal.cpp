#include "bridge/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace keldo::bridge {

namespace {

using i128 = __int128;

// Holds 10^0 to 10^38, computed at compile time. 10^38 is the largest power that fits in the
// signed 128-bit type, so p10 accepts only 0 to 38.
struct Pow10
{
    i128 value[39];
    constexpr Pow10() : value()
    {
        value[0] = 1;
        for (int i = 1; i < 39; ++i)
            value[i] = value[i - 1] * 10;
    }
};
constexpr Pow10 kPow10;

// n must be 0 to 38. scaleUp and roundTo check their counts before calling it.
i128 p10(int n)
{
    return kPow10.value[n];
}

// Every power of ten up to 1e22 is exact in a double, so multiplying or dividing by one of them
// rounds only once.
constexpr double kDoublePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

i128 absVal(i128 v)
{
    return v < 0 ? -v : v;
}

// Multiplies mant by 10^by with overflow checking. For example, mant 12 with by 3 gives 12000.
// Above 38 only zero can be scaled without overflowing.
bool scaleUp(i128 mant, int by, i128& out)
{
    if (by > 38)
        return mant == 0 ? (out = 0, true) : false;
    return !__builtin_mul_overflow(mant, p10(by), &out);
}

// Emits digits least significant first and then reverses them. The do-while writes "0" for zero,
// and 48 bytes cover the 39 digits of the largest value.
std::string digitsOf(i128 v)
{
    // v >= 0
    char buf[48];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    std::string s;
    while (n > 0)
        s += buf[--n];
    return s;
}

} // namespace

bool Decimal::fromDouble(double v, Decimal& out)
{
    if (!std::isfinite(v))
        return false;
    // The first scale s at which a whole number r gives back v (r / 10^s == v) gives the value
    // of the shortest decimal of v: any scale that works gives that same value, so the scale of
    // amounts (2) is tried right after whole numbers and 1 is never needed.
    if (std::fabs(v) < 9.0e15 && v == std::trunc(v)) {
        // Below 9e15 a whole double is an exact int64, so it is stored directly at scale 0.
        out = Decimal(static_cast<i128>(static_cast<std::int64_t>(v)), 0);
        return true;
    }
    // Example: for 499.99 at s = 2, t is near 49999, so r = 49999, and 49999 / 100 compares equal
    // to v, giving mantissa 49999 at scale 2.
    for (int s = 2; s <= 17; ++s) {
        const double t = v * kDoublePow10[s];
        // Past 9e15 the rounded product can no longer be trusted as an exact integer, so the
        // search stops and the text path below takes over.
        if (std::fabs(t) >= 9.0e15)
            break;
        const double r = std::nearbyint(t);
        if (r / kDoublePow10[s] == v) {
            out = Decimal(static_cast<i128>(static_cast<std::int64_t>(r)), s);
            return true;
        }
    }
    // Reached by values needing more than 17 decimals or of extreme magnitude (such as 1e-20).
    // to_chars writes the shortest round-trip text, which fromText then parses.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    if (res.ec != std::errc())
        return false;
    return fromText(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), out);
}

bool Decimal::fromText(std::string_view text, Decimal& out)
{
    // Trims spaces, tabs and line breaks from both ends before anything else is read.
    std::size_t p = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (p < text.size() && blank(text[p]))
        ++p;
    std::size_t end = text.size();
    while (end > p && blank(text[end - 1]))
        --end;
    text = text.substr(p, end - p);
    if (text.empty())
        return false;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        ++i;
    }
    i128 mant = 0;
    long long scale = 0;
    int significant = 0;
    long long exponent = 0; // integer digits beyond the precision kept
    bool point = false;
    bool sawDigit = false;
    // Reads digits and at most one point. A second point ends the loop and then fails the exponent
    // check below.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        sawDigit = true;
        // After 37 significant digits the mantissa stops growing. Further integer digits still
        // count, as one power of ten each, while further fraction digits are dropped without
        // rounding.
        if (significant >= 37) {
            if (!point)
                ++exponent;
            continue; // further fraction digits are below the precision kept
        }
        mant = mant * 10 + (c - '0');
        // Leading zeros, as in "0.005", leave mant at 0 and do not count toward the 37, although
        // after the point they still raise scale.
        if (mant != 0)
            ++significant;
        if (point)
            ++scale;
    }
    if (!sawDigit)
        return false;
    // Whatever follows the number must be an exponent that runs to the end. from_chars takes a
    // leading '-' but not '+', so the '+' is skipped by hand. "1e" and "1e5x" both fail.
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E')
            return false;
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '+')
            ++j;
        int e = 0;
        const auto r = std::from_chars(text.data() + j, text.data() + text.size(), e);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
            return false;
        exponent += e;
    }
    // Example: "1.5e3" reads mantissa 15 at scale 1 with exponent 3, giving scale -2. scaleUp then
    // gives 1500 at scale 0.
    scale -= exponent;
    if (scale < 0) {
        if (scale < -38 || !scaleUp(mant, static_cast<int>(-scale), mant))
            return false;
        scale = 0;
    }
    // A mantissa below 10^37 at a scale over 1000 is far under the 36 decimals kept, so the result
    // is zero without rounding.
    if (scale > 1000) {
        out = Decimal();
        return true;
    }
    Decimal d(negative ? -mant : mant, static_cast<int>(scale));
    // Rounds half away from zero to kMaxScale decimals, and fails only if that rounding overflows.
    if (!d.reduceScale(kMaxScale))
        return false;
    out = d;
    return true;
}

// When the mantissa is at most 2^53 and the scale at most 22, both operands are exact doubles and
// one IEEE division is correctly rounded. Otherwise text such as "-12345e-40" is built and strtod
// does the rounding.
double Decimal::toDouble() const
{
    const i128 a = absVal(m_mant);
    if (a <= (i128(1) << 53) && m_scale <= 22)
        return static_cast<double>(static_cast<std::int64_t>(m_mant)) / kDoublePow10[m_scale];
    std::string s = m_mant < 0 ? "-" : "";
    s += digitsOf(a);
    s += "e-" + std::to_string(m_scale);
    return std::strtod(s.c_str(), nullptr);
}

bool Decimal::isInteger() const
{
    // A value is whole when the mantissa is divisible by 10^scale. For example, 1500 at scale 2
    // passes and 1505 at scale 2 fails.
    return m_scale == 0 || m_mant % p10(m_scale) == 0;
}

bool Decimal::toInt64(std::int64_t& out) const
{
    if (!isInteger())
        return false;
    // The isInteger check above makes this division exact.
    const i128 v = m_mant / p10(m_scale);
    if (v > INT64_MAX || v < INT64_MIN)
        return false;
    out = static_cast<std::int64_t>(v);
    return true;
}

// Strips trailing zeros while a scale remains, so 1500 at scale 3 becomes 15 at scale 1. Zero
// always ends at scale 0.
void Decimal::normalize()
{
    if (m_mant == 0) {
        m_scale = 0;
        return;
    }
    while (m_scale > 0 && m_mant % 10 == 0) {
        m_mant /= 10;
        --m_scale;
    }
}

// Only ever lowers the scale. A value already within maxScale is left as it is.
bool Decimal::reduceScale(int maxScale)
{
    if (m_scale <= maxScale)
        return true;
    Decimal r;
    if (!roundTo(maxScale, false, r))
        return false;
    *this = r;
    return true;
}

// Examples: 5 at scale 2 gives ".05", -125 at scale 1 gives "-12.5", and 1500 at scale 2
// normalizes to "15" with no point.
std::string Decimal::toText() const
{
    Decimal d = *this;
    d.normalize();
    std::string digits = digitsOf(absVal(d.m_mant));
    std::string out = d.m_mant < 0 ? "-" : "";
    if (d.m_scale == 0)
        return out + digits;
    if (static_cast<int>(digits.size()) <= d.m_scale)
        return out + "." + std::string(d.m_scale - digits.size(), '0') + digits;
    return out + digits.substr(0, digits.size() - d.m_scale) + "." +
           digits.substr(digits.size() - d.m_scale);
}

// Aligns both mantissas to the larger scale. For example, 1.5 (15, scale 1) plus 0.25 (25, scale
// 2) gives 150 + 25 = 175 at scale 2.
bool Decimal::add(const Decimal& a, const Decimal& b, Decimal& out)
{
    i128 x = a.m_mant, y = b.m_mant;
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    if (a.m_scale < scale && !scaleUp(x, scale - a.m_scale, x))
        return false;
    if (b.m_scale < scale && !scaleUp(y, scale - b.m_scale, y))
        return false;
    i128 sum;
    if (__builtin_add_overflow(x, y, &sum))
        return false;
    out = Decimal(sum, scale);
    return true;
}

bool Decimal::sub(const Decimal& a, const Decimal& b, Decimal& out)
{
    return add(a, b.negated(), out);
}

// The mantissas are multiplied and the scales added. On overflow, trailing zeros are stripped and
// the multiplication retried, since 1.00 × x needs only mantissa 1. The result is then rounded to
// kMaxScale.
bool Decimal::mul(const Decimal& a, const Decimal& b, Decimal& out)
{
    i128 product;
    if (__builtin_mul_overflow(a.m_mant, b.m_mant, &product)) {
        Decimal x = a, y = b;
        x.normalize();
        y.normalize();
        if (__builtin_mul_overflow(x.m_mant, y.m_mant, &product))
            return false;
        out = Decimal(product, x.m_scale + y.m_scale);
    } else {
        out = Decimal(product, a.m_scale + b.m_scale);
    }
    return out.reduceScale(kMaxScale);
}

// Pads the numerator with up to 40 zeros until it reaches 10^37, so the integer quotient carries
// about 37 digits, and k counts the zeros added. For example, 1/3 becomes 10^37 / 3, which is 37
// threes at scale 37, and reduceScale rounds that to 36 threes.
bool Decimal::div(const Decimal& a, const Decimal& b, Decimal& out)
{
    if (b.m_mant == 0)
        return false;
    i128 num = a.m_mant;
    const i128 den = b.m_mant;
    int k = 0;
    const i128 limit = p10(37);
    while (k < 40 && absVal(num) < limit) {
        num *= 10;
        ++k;
    }
    i128 q = num / den;
    const i128 rem = absVal(num % den);
    // The test rem >= |den| - rem means 2·rem >= |den| without doubling. The tie goes away from
    // zero, in the direction given by the operand signs.
    if (rem != 0 && rem >= absVal(den) - rem)
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    int scale = a.m_scale - b.m_scale + k;
    // A negative scale, which happens when b has more decimals than a supplies, is folded into the
    // mantissa so that stored scales are never negative.
    if (scale < 0) {
        if (!scaleUp(q, -scale, q))
            return false;
        scale = 0;
    }
    Decimal d(q, scale);
    if (!d.reduceScale(kMaxScale))
        return false;
    d.normalize();
    out = d;
    return true;
}

bool Decimal::mod(const Decimal& a, const Decimal& b, Decimal& out)
{
    // A zero divisor returns the dividend unchanged.
    if (b.m_mant == 0) {
        out = a;
        return true;
    }
    i128 x = a.m_mant, y = b.m_mant;
    const int scale = a.m_scale > b.m_scale ? a.m_scale : b.m_scale;
    if (a.m_scale < scale && !scaleUp(x, scale - a.m_scale, x))
        return false;
    if (b.m_scale < scale && !scaleUp(y, scale - b.m_scale, y))
        return false;
    // A divisor mantissa of -1 always leaves remainder 0, so it is set directly instead of
    // computing %. Example: -7 mod 3 gives -1.
    out = Decimal(y == -1 ? 0 : x % y, scale); // sign of the dividend, as Oracle's MOD
    return true;
}

// Example: 1.25 (125, scale 2) to 1 decimal gives diff 1, q 12 and r 5. Since 5 >= 10 - 5, q
// becomes 13, which is 1.3. With truncate set, the result is 1.2.
bool Decimal::roundTo(int digits, bool truncate, Decimal& out) const
{
    if (digits >= m_scale) {
        out = *this;
        return true;
    }
    const int diff = m_scale - digits;
    // With diff over 38 the unit is over 10^38 and the mantissa lies under half of it, so both
    // rounding and truncation give zero.
    if (diff > 38) {
        out = Decimal();
        return true;
    }
    const i128 unit = p10(diff);
    i128 q = m_mant / unit;
    const i128 r = absVal(m_mant % unit);
    if (!truncate && r >= unit - r)
        q += m_mant < 0 ? -1 : 1;
    // Negative digits round to tens, hundreds and so on, then scale back up. For example, 125 to
    // -1 gives q 13, which becomes 130 at scale 0.
    if (digits >= 0) {
        out = Decimal(q, digits);
        return true;
    }
    i128 v;
    if (!scaleUp(q, -digits, v))
        return false;
    out = Decimal(v, 0);
    return true;
}

double decimalAdd(double a, double b)
{
    Decimal x, y, sum;
    // If a conversion or the exact sum overflows, the plain floating-point sum is returned
    // instead.
    if (Decimal::fromDouble(a, x) && Decimal::fromDouble(b, y) && Decimal::add(x, y, sum))
        return sum.toDouble();
    return a + b;
}

double decimalSubtract(double a, double b)
{
    // Negating a double is exact, so subtraction is addition of -b.
    return decimalAdd(a, -b);
}

double decimalDivide(double a, double b)
{
    Decimal x, y, quotient;
    // b is tested first so that a zero divisor skips the decimal path and yields a / b, an
    // infinity or NaN.
    if (b != 0 && Decimal::fromDouble(a, x) && Decimal::fromDouble(b, y) &&
        Decimal::div(x, y, quotient))
        return quotient.toDouble();
    return a / b;
}

} // namespace keldo::bridge
