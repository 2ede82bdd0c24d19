#pragma once
// Exact decimal numbers for the Oracle NUMBER arithmetic of the bridge: a 128-bit scaled
// integer (value = mantissa / 10^scale). Doubles read from SQLite are taken as the shortest
// decimal that converts back to them (what Oracle stored), results go back as the nearest double.
// Operations return false on overflow; the caller then falls back to floating point.

#include <cstdint>
#include <string>
#include <string_view>

namespace keldo::bridge {

class Decimal
{
public:
    static constexpr int kMaxScale = 36;

    Decimal() = default;
    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
    static bool fromDouble(double v, Decimal& out);
    // Oracle number text: blanks, sign, digits, optional point and exponent.
    static bool fromText(std::string_view text, Decimal& out);

    double toDouble() const;
    bool toInt64(std::int64_t& out) const;
    bool isZero() const { return m_mant == 0; }
    int sign() const { return m_mant < 0 ? -1 : (m_mant > 0 ? 1 : 0); }
    bool isInteger() const;
    // Oracle's text for a number: no trailing zeros, no leading zero before the point (".5").
    std::string toText() const;

    static bool add(const Decimal& a, const Decimal& b, Decimal& out);
    static bool sub(const Decimal& a, const Decimal& b, Decimal& out);
    static bool mul(const Decimal& a, const Decimal& b, Decimal& out);
    // b must not be zero; the quotient is rounded to about 36 significant digits.
    static bool div(const Decimal& a, const Decimal& b, Decimal& out);
    static bool mod(const Decimal& a, const Decimal& b, Decimal& out);
    // Rounds (half away from zero) or truncates to `digits` decimals (negative: tens, ...).
    bool roundTo(int digits, bool truncate, Decimal& out) const;
    Decimal negated() const { return Decimal(-m_mant, m_scale); }

private:
    Decimal(__int128 mant, int scale) : m_mant(mant), m_scale(scale) {}
    void normalize();
    bool reduceScale(int maxScale);

    __int128 m_mant = 0;
    int m_scale = 0;
};

// Arithmetic on amounts held as doubles, done as the statements do it: each operand taken at its
// shortest decimal form, the result worked out exactly and returned as the nearest double, so
// that 500.00 - 499.99 gives 0.01 and not 0.009999999999990905. Floating point when an operand
// or the result does not fit; decimalDivide by zero is floating point too (an infinity or NaN).
double decimalAdd(double a, double b);
double decimalSubtract(double a, double b);
double decimalDivide(double a, double b);

} // namespace keldo::bridge
