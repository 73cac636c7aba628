// GF(256) modulo x^8 + x^4 + x^3 + x^2 + 1 (0x11D) with primitive element 2, as the
// exponent and logarithm tables computed at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace tilemark {

struct GaloisTables {
    std::array<std::uint8_t, 256> exp;  // exp[i] = 2^i; exp[255] = exp[0] = 1
    std::array<std::uint8_t, 256> log;  // log[x] = i with 2^i = x, for x = 1..255; log[0] = 0
};

constexpr GaloisTables makeGaloisTables() {
    GaloisTables t{};
    unsigned x = 1;
    for (int i = 0; i < 256; ++i) {
        t.exp[i] = static_cast<std::uint8_t>(x);
        if (i < 255) t.log[x] = static_cast<std::uint8_t>(i);
        x <<= 1;
        if (x & 0x100) x ^= 0x11D;
    }
    return t;
}

inline constexpr GaloisTables galoisTables = makeGaloisTables();
inline constexpr const std::array<std::uint8_t, 256>& gfExp = galoisTables.exp;
inline constexpr const std::array<std::uint8_t, 256>& gfLog = galoisTables.log;

constexpr std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0) return 0;
    return gfExp[(gfLog[a] + gfLog[b]) % 255];
}

}  // namespace tilemark
