// Reed-Solomon error correction of one block.
#pragma once

#include <cstdint>

namespace tilemark {

inline constexpr int kMaxShiftRegisterEcc = 32;  // the version table needs at most 30

// lead x generator for every lead byte, the generator of one eccCount: byte j of row f is the
// term that a leading f adds to the remainder's codeword j.
struct RsProductTable {
    std::uint64_t rows[256][kMaxShiftRegisterEcc / 8];
};

// Fills the table for eccCount (at most 32, with a generator polynomial).
void makeRsProducts(RsProductTable& table, int eccCount);

// The error-correction codewords of one block, the remainder of the data times x^eccCount divided
// by the generator, into ecc[0 .. eccCount - 1]: a shift register over the remainder, one data
// codeword per step. With a table for this eccCount each step is one row lookup; without (nullptr)
// it multiplies through the logarithm tables.
void rsRemainder(const std::uint8_t* data, int dataCount, int eccCount, const RsProductTable* table,
                 std::uint8_t* ecc);

// rsRemainder with a table for two blocks of the same shape at once: the two registers do
// not wait on each other, so the processor overlaps their steps.
void rsRemainderPair(const std::uint8_t* dataA, const std::uint8_t* dataB, int dataCount,
                     int eccCount, const RsProductTable& table, std::uint8_t* eccA,
                     std::uint8_t* eccB);

}  // namespace tilemark
