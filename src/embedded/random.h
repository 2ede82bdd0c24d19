#pragma once
// A small deterministic generator (SplitMix64): the same seed gives the same data set on every
// platform and standard library, which the standard distributions do not promise.

#include <cstdint>

namespace keldo::embedded {

class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound (bound > 0); the slight modulo bias does not matter for test data.
    long long below(long long bound) { return static_cast<long long>(next() % bound); }
    long long between(long long low, long long high) { return low + below(high - low + 1); }
    bool chance(int numerator, int denominator) { return below(denominator) < numerator; }

private:
    std::uint64_t m_state;
};

} // namespace keldo::embedded
