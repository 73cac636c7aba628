// Reed-Solomon generator polynomials g_n(x) = (x - 2^0)(x - 2^1)...(x - 2^(n-1)) of
// ISO/IEC 18004, computed at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/rs/galois_field.h"

namespace tilemark {

inline constexpr int kMaxGeneratorDegree = 68;

// For each n that has an entry, the exponents of the n coefficients after the leading 1,
// highest power first: exponents[n][j] = e with 2^e = c_(n-1-j).
struct GeneratorTable {
    std::array<bool, kMaxGeneratorDegree + 1> present;
    std::array<std::array<std::uint8_t, kMaxGeneratorDegree>, kMaxGeneratorDegree + 1> exponents;
};

constexpr bool hasGenerator(int n) {
    switch (n) {
        case 2:  // 2, 5, 6, 8 and 14 serve Micro QR only
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:  // 9 and 12 serve rMQR only
        case 10:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 20:
        case 22:
        case 24:
            return true;
        default:
            return n >= 26 && n <= kMaxGeneratorDegree && n % 2 == 0;
    }
}

// One product grown a factor at a time, each g_n kept where it has an entry: the compiler
// then multiplies once per factor instead of rebuilding every polynomial from 1.
constexpr GeneratorTable makeGeneratorTable() {
    GeneratorTable t{};
    // coeff[k] is the coefficient of x^k of the product so far; the factor (x - 2^(n-1))
    // makes it g_n.
    std::array<std::uint8_t, kMaxGeneratorDegree + 1> coeff{};
    coeff[0] = 1;
    for (int n = 1; n <= kMaxGeneratorDegree; ++n) {
        const std::uint8_t root = gfExp[n - 1];
        for (int k = n; k >= 1; --k) {
            coeff[k] = static_cast<std::uint8_t>(coeff[k - 1] ^ gfMultiply(coeff[k], root));
        }
        coeff[0] = gfMultiply(coeff[0], root);
        if (!hasGenerator(n)) continue;
        t.present[n] = true;
        for (int j = 0; j < n; ++j)
            t.exponents[n][j] = gfLog[coeff[n - 1 - j]];
    }
    return t;
}

inline constexpr GeneratorTable generatorExponents = makeGeneratorTable();

}  // namespace tilemark
