/*
 * Computes Reed-Solomon check bytes as the remainder of the data, taken as a polynomial over
 * GF(256), divided by a generator whose coefficients are stored as exponents. One route divides in
 * place in a caller's buffer; the others leave the data alone and keep only the remainder in a
 * shift register. The register is stepped either through a product table, which must have been
 * built for the same eccCount, or, without one, through logarithms.
 */
#include "encoder/reed_solomon.h"

#include <bit>
#include <cstring>

#include "encoder/galois_field.h"
#include "encoder/generator_polynomials.h"

namespace tilemark {

// Polynomial division one data codeword per step: the window shifts left, and a non-zero
// leading term subtracts lead * g(x) in the same sweep.
void rsEncodeBlock(std::uint8_t* work, int dataCount, int eccCount) {
    // The buffer holds dataCount data bytes followed by eccCount bytes that must be zero on entry.
    // The division destroys the data and leaves the remainder in the first eccCount bytes.
    const std::uint8_t* g = generatorExponents.exponents[eccCount].data();
    const int last = eccCount + dataCount - 1;
    for (int step = 0; step < dataCount; ++step) {
        std::uint8_t lead = work[0];
        int j = 0;
        if (lead != 0) {
            int l = gfLog[lead];
            for (; j < eccCount; ++j)
                work[j] = gfExp[(g[j] + l) % 255] ^ work[j + 1];
        }
        // j carries on from the sweep above, so this moves just the rest, or the whole window when
        // the lead was zero, which has no logarithm.
        for (; j < last; ++j)
            work[j] = work[j + 1];
    }
}

namespace {

// Every byte of x multiplied by 2 in GF(256).
inline std::uint64_t timesTwo(std::uint64_t x) {
    // The top bit of each byte is taken out before the shift so that it can't spill into the next
    // byte. It comes back as 0x1D in its own byte: 0x80 becomes 0x1D.
    const std::uint64_t high = (x >> 7) & 0x0101010101010101ull;
    return ((x & 0x7F7F7F7F7F7F7F7Full) << 1) ^ (high * 0x1D);
}

}  // namespace

void makeRsProducts(RsProductTable& table, int eccCount) {
    constexpr int kWords = kMaxShiftRegisterEcc / 8;
    const std::uint8_t* g = generatorExponents.exponents[eccCount].data();
    std::uint64_t row[kWords] = {};
    for (int j = 0; j < eccCount; ++j) {
        // Bytes from eccCount up stay zero in every row, so the register shifts in zeros above the
        // last check byte.
        row[j / 8] |= std::uint64_t{gfExp[g[j]]} << (8 * (j % 8));
    }
    for (int k = 0; k < kWords; ++k)
        table.rows[0][k] = 0;
    // Multiplying by f is linear in the bits of f: the rows of 1, 2, 4, ..., 128 by doubling,
    // every other row as the sum of the rows of its lowest bit and of the rest.
    for (int b = 0; b < 8; ++b) {
        for (int k = 0; k < kWords; ++k) {
            table.rows[1 << b][k] = row[k];
            row[k] = timesTwo(row[k]);
        }
    }
    // Going upwards, both parts are already filled: f = 6 has low = 2 and is row 2 ^ row 4.
    for (int f = 3; f < 256; ++f) {
        const int low = f & -f;
        if (low == f) continue;
        for (int k = 0; k < kWords; ++k)
            table.rows[f][k] = table.rows[low][k] ^ table.rows[f ^ low][k];
    }
}

void rsRemainder(const std::uint8_t* data, int dataCount, int eccCount, const RsProductTable* table,
                 std::uint8_t* ecc) {
    constexpr int kWords = kMaxShiftRegisterEcc / 8;
    if (table != nullptr) {
        // Remainder byte j sits in bits 8 (j mod 8) of word j / 8; a step moves every byte
        // one place down and adds the lead's row.
        std::uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0;
        for (int i = 0; i < dataCount; ++i) {
            // A zero lead picks row 0, all zeros, so the step becomes a plain shift without a
            // branch.
            const std::uint64_t* row = table->rows[(data[i] ^ r0) & 0xFF];
            // Each word takes in the low byte of the next one before that word is updated, so r0
            // to r3 must go in this order.
            r0 = ((r0 >> 8) | (r1 << 56)) ^ row[0];
            r1 = ((r1 >> 8) | (r2 << 56)) ^ row[1];
            r2 = ((r2 >> 8) | (r3 << 56)) ^ row[2];
            r3 = (r3 >> 8) ^ row[3];
        }
        const std::uint64_t r[kWords] = {r0, r1, r2, r3};
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(ecc, r, static_cast<std::size_t>(eccCount));
        } else {
            for (int j = 0; j < eccCount; ++j)
                ecc[j] = static_cast<std::uint8_t>(r[j / 8] >> (8 * (j % 8)));
        }
        return;
    }
    const std::uint8_t* g = generatorExponents.exponents[eccCount].data();
    // The extra last element stays zero and is what the top place takes in at each shift.
    std::uint8_t r[kMaxShiftRegisterEcc + 1] = {};
    for (int i = 0; i < dataCount; ++i) {
        const std::uint8_t lead = data[i] ^ r[0];
        if (lead == 0) {
            for (int j = 0; j < eccCount; ++j)
                r[j] = r[j + 1];
        } else {
            const int l = gfLog[lead];
            for (int j = 0; j < eccCount; ++j) {
                const int e = g[j] + l;
                // Both exponents are at most 254, so their sum is at most 508 and one subtraction
                // replaces the modulo: 200 + 100 gives 45.
                r[j] = r[j + 1] ^ gfExp[e >= 255 ? e - 255 : e];
            }
        }
    }
    for (int j = 0; j < eccCount; ++j)
        ecc[j] = r[j];
}

void rsRemainderPair(const std::uint8_t* dataA, const std::uint8_t* dataB, int dataCount,
                     int eccCount, const RsProductTable& table, std::uint8_t* eccA,
                     std::uint8_t* eccB) {
    std::uint64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
    std::uint64_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    for (int i = 0; i < dataCount; ++i) {
        // The two registers never mix; both blocks must have the same dataCount and eccCount
        // because they share the loop and the table.
        const std::uint64_t* rowA = table.rows[(dataA[i] ^ a0) & 0xFF];
        const std::uint64_t* rowB = table.rows[(dataB[i] ^ b0) & 0xFF];
        a0 = ((a0 >> 8) | (a1 << 56)) ^ rowA[0];
        b0 = ((b0 >> 8) | (b1 << 56)) ^ rowB[0];
        a1 = ((a1 >> 8) | (a2 << 56)) ^ rowA[1];
        b1 = ((b1 >> 8) | (b2 << 56)) ^ rowB[1];
        a2 = ((a2 >> 8) | (a3 << 56)) ^ rowA[2];
        b2 = ((b2 >> 8) | (b3 << 56)) ^ rowB[2];
        a3 = (a3 >> 8) ^ rowA[3];
        b3 = (b3 >> 8) ^ rowB[3];
    }
    const std::uint64_t ra[4] = {a0, a1, a2, a3};
    const std::uint64_t rb[4] = {b0, b1, b2, b3};
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(eccA, ra, static_cast<std::size_t>(eccCount));
        std::memcpy(eccB, rb, static_cast<std::size_t>(eccCount));
    } else {
        for (int j = 0; j < eccCount; ++j) {
            eccA[j] = static_cast<std::uint8_t>(ra[j / 8] >> (8 * (j % 8)));
            eccB[j] = static_cast<std::uint8_t>(rb[j / 8] >> (8 * (j % 8)));
        }
    }
}

}  // namespace tilemark
