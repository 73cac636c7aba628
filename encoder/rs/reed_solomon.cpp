#include "encoder/rs/reed_solomon.h"

#include <bit>
#include <cstring>

#include "encoder/rs/galois_field.h"
#include "encoder/rs/generator_polynomials.h"

namespace tilemark {

namespace {

// Every byte of x multiplied by 2 in GF(256).
inline std::uint64_t timesTwo(std::uint64_t x) {
    const std::uint64_t high = (x >> 7) & 0x0101010101010101ull;
    return ((x & 0x7F7F7F7F7F7F7F7Full) << 1) ^ (high * 0x1D);
}

}  // namespace

void makeRsProducts(RsProductTable& table, int eccCount) {
    constexpr int kWords = kMaxShiftRegisterEcc / 8;
    const std::uint8_t* g = generatorExponents.exponents[eccCount].data();
    std::uint64_t row[kWords] = {};
    for (int j = 0; j < eccCount; ++j) {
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
    for (int f = 3; f < 256; ++f) {
        const int low = f & -f;
        if (low == f) continue;
        for (int k = 0; k < kWords; ++k)
            table.rows[f][k] = table.rows[low][k] ^ table.rows[f ^ low][k];
    }
}

namespace {

// The remainder of one block with a table: byte j sits in bits 8 (j mod 8) of word j / 8.
struct RemainderRegister {
    std::uint64_t w0 = 0, w1 = 0, w2 = 0, w3 = 0;

    // Moves every byte one place down and adds the row of the lead.
    void step(std::uint8_t in, const RsProductTable& table) {
        const std::uint64_t* row = table.rows[(in ^ w0) & 0xFF];
        w0 = ((w0 >> 8) | (w1 << 56)) ^ row[0];
        w1 = ((w1 >> 8) | (w2 << 56)) ^ row[1];
        w2 = ((w2 >> 8) | (w3 << 56)) ^ row[2];
        w3 = (w3 >> 8) ^ row[3];
    }

    void store(std::uint8_t* ecc, int eccCount) const {
        const std::uint64_t r[4] = {w0, w1, w2, w3};
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(ecc, r, static_cast<std::size_t>(eccCount));
        } else {
            for (int j = 0; j < eccCount; ++j)
                ecc[j] = static_cast<std::uint8_t>(r[j / 8] >> (8 * (j % 8)));
        }
    }
};
static_assert(kMaxShiftRegisterEcc / 8 == 4);

}  // namespace

void rsRemainder(const std::uint8_t* data, int dataCount, int eccCount, const RsProductTable* table,
                 std::uint8_t* ecc) {
    if (table != nullptr) {
        RemainderRegister r;
        for (int i = 0; i < dataCount; ++i)
            r.step(data[i], *table);
        r.store(ecc, eccCount);
        return;
    }
    const std::uint8_t* g = generatorExponents.exponents[eccCount].data();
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
                r[j] = r[j + 1] ^ gfExp[e >= 255 ? e - 255 : e];
            }
        }
    }
    for (int j = 0; j < eccCount; ++j)
        ecc[j] = r[j];
}

// The two registers do not wait on each other, so their steps overlap.
void rsRemainderPair(const std::uint8_t* dataA, const std::uint8_t* dataB, int dataCount,
                     int eccCount, const RsProductTable& table, std::uint8_t* eccA,
                     std::uint8_t* eccB) {
    RemainderRegister a, b;
    for (int i = 0; i < dataCount; ++i) {
        a.step(dataA[i], table);
        b.step(dataB[i], table);
    }
    a.store(eccA, eccCount);
    b.store(eccB, eccCount);
}

}  // namespace tilemark
