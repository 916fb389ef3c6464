#pragma once

#include <cstdint>

namespace morvantic::generate {

// A small pseudo-random source whose output depends on the seed alone, not on
// the standard library: the distributions of <random> differ between library
// versions, and a generated catalogue must be the same everywhere.
class RandomSource
{
public:
    explicit RandomSource(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        // SplitMix64.
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // 0 <= result < n, for n > 0. The bias of the multiply-shift is far below
    // anything a benchmark could notice.
    std::uint32_t below(std::uint32_t n) { return std::uint32_t(((next() >> 32) * n) >> 32); }

    // lo <= result <= hi.
    int between(int lo, int hi) { return lo + int(below(std::uint32_t(hi - lo + 1))); }

    // 0 <= result < 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t m_state;
};

} // namespace morvantic::generate
