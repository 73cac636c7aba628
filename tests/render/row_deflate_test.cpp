#include "render/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace tilemark {
namespace {

struct Shape {
    const char* name;
    std::size_t stride;
    int distinct;
    std::vector<RowRun> runs;
    // 0: rows of 0x00 and 0xFF stretches; -1: byte v one time in 2^(v + 1), so that the
    // best code would pass 15 bits; else random bytes below this
    int byteValues;
};

// zlib inflates the stream, checking its Adler-32, to exactly the rows the runs list.
TEST(RowDeflate, ZlibReadsBackTheRows) {
    const unsigned seed = 20261220;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const Shape shapes[] = {
        // Repeats of 258 bytes and one or two more, where a match cannot be cut evenly.
        {"repeats around 258", 43, 3, {{0, 7}, {1, 1}, {2, 2}, {0, 1}}, 0},
        {"one byte over", 259, 2, {{0, 2}, {1, 2}}, 0},
        {"two bytes over", 130, 2, {{0, 3}, {1, 1}}, 0},
        {"single rows", 17, 5, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, 0},
        // Every byte value: the literal code is as long as the format allows.
        {"all byte values", 512, 4, {{0, 1}, {1, 3}, {2, 1}, {3, 2}}, 256},
        {"codes longer than allowed", 30000, 4, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, -1},
        {"few values", 33, 6, {{0, 40}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {0, 40}}, 4},
        // The same row twice in a row, as two runs: the second is one match of the first.
        {"equal neighbours", 21, 2, {{0, 3}, {1, 2}, {1, 4}, {0, 3}}, 0},
        {"long margin", 9, 2, {{0, 30000}, {1, 9}, {0, 30000}}, 0},
        // Rows too long for a back-reference to the row above.
        {"beyond the window", 40000, 2, {{0, 2}, {1, 2}}, 0},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<std::uint8_t> rows(shape.stride * static_cast<std::size_t>(shape.distinct));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i % shape.stride == 0) {
                rows[i] = 0;  // a filter byte, as in a PNG
            } else if (shape.byteValues < 0) {
                rows[i] = static_cast<std::uint8_t>(std::countr_zero(random() | 0x80000000u));
            } else if (shape.byteValues > 0) {
                rows[i] = static_cast<std::uint8_t>(random() % shape.byteValues);
            } else {
                // Stretches of one colour with some mixed bytes between them.
                const unsigned r = random() % 8;
                rows[i] = r < 3 ? 0x00 : r < 6 ? 0xFF : static_cast<std::uint8_t>(random());
            }
        }
        std::vector<std::uint8_t> expected;
        for (const RowRun& run : shape.runs) {
            for (long long k = 0; k < run.count; ++k) {
                const auto start = rows.begin() + static_cast<long>(run.row * shape.stride);
                expected.insert(expected.end(), start, start + static_cast<long>(shape.stride));
            }
        }
        std::vector<std::uint32_t> tokens;
        std::vector<std::uint8_t> stream{0xAB};  // what the stream is appended to stays
        deflateRows(rows.data(), shape.stride, shape.runs.data(),
                    static_cast<int>(shape.runs.size()), tokens, stream);
        ASSERT_EQ(stream[0], 0xAB);
        std::vector<std::uint8_t> inflated(expected.size() + 16);
        uLongf length = static_cast<uLongf>(inflated.size());
        ASSERT_EQ(uncompress(inflated.data(), &length, stream.data() + 1,
                             static_cast<uLong>(stream.size() - 1)),
                  Z_OK);
        inflated.resize(length);
        EXPECT_TRUE(inflated == expected);
        // Repeated rows cost almost nothing: far less than a byte a repeated row.
        if (std::string(shape.name) == "long margin") {
            EXPECT_LT(stream.size(), expected.size() / 200);
        }
    }
}

// The check value of PNG chunks: every PNG's IEND value, and the CRC-32 check value of "123456789".
TEST(RowDeflate, Crc32OfAChunk) {
    const std::uint8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(crc32(0, iend, 4), 0xAE426082u);
    const std::uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc32(0, text, 9), 0xCBF43926u);
    EXPECT_EQ(crc32(crc32(0, text, 4), text + 4, 5), 0xCBF43926u);
}

}  // namespace
}  // namespace tilemark
