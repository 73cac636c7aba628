// The shift-register Reed-Solomon against the block division, for every block shape of the
// version table: without the product table, with it, and two blocks at once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "encoder/encoder_limits.h"
#include "encoder/qr/version_table.h"
#include "encoder/rs/reed_solomon.h"
#include "tests/reference/reference_reed_solomon.h"

namespace tilemark {
namespace {

// rsEncodeBlock gives the reference for each block. The direct, tabled and first paired results
// must equal it; the second paired result belongs to another block and has its own reference.
TEST(RsRemainder, EqualsRsEncodeBlockForEveryBlockShape) {
    constexpr unsigned kSeed = 5150;
    std::cout << "seed " << kSeed << "\n";
    std::mt19937 rng(kSeed);
    auto table = std::make_unique<RsProductTable>();
    // No block has -1 error correction codewords, so the first group always builds the table.
    int tableFor = -1;
    for (int version = 1; version <= 40; ++version) {
        for (int level = 0; level < 4; ++level) {
            for (const BlockGroup& group :
                 {versionTable[version].group1[level], versionTable[version].group2[level]}) {
                // An empty group means that all blocks of this version and level have one length.
                if (group.blocks == 0) continue;
                const int d = group.dataPerBlock, e = group.codewordsPerBlock - d;
                // The products depend only on e, so the table is kept until e changes. The comma
                // keeps both steps under the one if.
                if (tableFor != e) makeRsProducts(*table, e), tableFor = e;
                // All zeros, all 0xFF, then two random fills from the fixed seed, which repeat on
                // each run.
                for (int fill = 0; fill < 4; ++fill) {
                    std::uint8_t data[kMaxBlockCodewords] = {};
                    for (int i = 0; i < d; ++i) {
                        data[i] = fill == 0   ? 0
                                  : fill == 1 ? 0xFF
                                              : static_cast<std::uint8_t>(rng());
                    }
                    std::uint8_t work[kMaxBlockCodewords] = {};
                    // rsEncodeBlock overwrites its buffer, while `data` is still needed for the
                    // calls below.
                    std::memcpy(work, data, d);
                    rsEncodeBlock(work, d, e);
                    std::uint8_t direct[kMaxShiftRegisterEcc], tabled[kMaxShiftRegisterEcc];
                    rsRemainder(data, d, e, nullptr, direct);
                    rsRemainder(data, d, e, table.get(), tabled);
                    // The pair, with the block itself and its reverse as partner.
                    std::uint8_t reversed[kMaxBlockCodewords];
                    // For the two constant fills the reverse equals the block; only the random
                    // ones can show the two results of a pair being mixed up or swapped.
                    for (int i = 0; i < d; ++i)
                        reversed[i] = data[d - 1 - i];
                    std::uint8_t first[kMaxShiftRegisterEcc], second[kMaxShiftRegisterEcc];
                    std::uint8_t alone[kMaxShiftRegisterEcc];
                    rsRemainderPair(data, reversed, d, e, *table, first, second);
                    rsRemainder(reversed, d, e, nullptr, alone);
                    // Only the first e bytes are compared; the result buffers start uninitialised
                    // and are sized for the largest e.
                    for (int j = 0; j < e; ++j) {
                        ASSERT_EQ(direct[j], work[j]) << version << " " << level << " " << j;
                        ASSERT_EQ(tabled[j], work[j]) << version << " " << level << " " << j;
                        ASSERT_EQ(first[j], work[j]) << version << " " << level << " " << j;
                        ASSERT_EQ(second[j], alone[j]) << version << " " << level << " " << j;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tilemark
