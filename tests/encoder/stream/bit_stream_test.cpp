/*
 * Checks where appendBits puts bits and which position it returns; that position goes into the
 * next call, so a failure of -1 carries through a chain.
 */
#include "encoder/stream/bit_stream.h"

#include <gtest/gtest.h>

#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

TEST(AppendBits, WritesMostSignificantBitFirstAcrossBytes) {
    auto state = test::freshState();
    BitBuffer& bits = state->dataBits;
    int pos = appendBits(bits, 0, 0b0001, 4);
    pos = appendBits(bits, pos, 8, 10);
    pos = appendBits(bits, pos, 0x1FFFF, 16);  // only the low 16 bits count
    // The stream is 0001, 0000001000 and sixteen ones, which leaves the last two bits of the
    // fourth byte zero.
    EXPECT_EQ(pos, 30);
    EXPECT_EQ(test::bytesOf(bits.bytes, 4), (std::vector<int>{0x10, 0x23, 0xFF, 0xFC}));
}

TEST(AppendBits, StopsExactlyAtTheBufferEndAndStaysFailed) {
    auto state = test::freshState();
    BitBuffer& bits = state->dataBits;
    EXPECT_EQ(appendBits(bits, 23640, 0xFF, 8), 23648);
    EXPECT_EQ(bits.bytes[2955], 0xFF);
    // Clearing the byte lets the next check show that a refused write, here ending at bit 23649 of
    // 23648, leaves no partial bits.
    bits.bytes[2955] = 0;
    EXPECT_EQ(appendBits(bits, 23641, 0xFF, 8), -1);
    EXPECT_EQ(bits.bytes[2955], 0);
    EXPECT_EQ(appendBits(bits, -1, 0xFF, 8), -1);
    EXPECT_EQ(appendBits(bits, -1, 0, 0), -1);
    EXPECT_EQ(appendBits(bits, 23648, 0, 0), 23648);
}

}  // namespace
}  // namespace tilemark
