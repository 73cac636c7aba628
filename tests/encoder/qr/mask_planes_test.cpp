// buildGrid on bit planes against the plain cell-by-cell build: same grid, same mask, for
// every version and level, automatic and forced masks, random codewords.
#include "encoder/qr/mask_planes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "encoder/qr/build_grid.h"
#include "encoder/qr/version_table.h"
#include "tests/reference/reference_score.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

constexpr unsigned kSeed = 777001;

TEST(BuildGrid, EqualsThePlainBuildForEveryVersionLevelAndMask) {
    std::cout << "seed " << kSeed << "\n";
    std::mt19937 rng(kSeed);
    auto fast = test::freshState();
    auto plain = test::freshState();
    for (int version = 1; version <= 40; ++version) {
        for (int level = 0; level < 4; ++level) {
            const int total = versionTable[version].totalCodewords;
            for (EncoderState* s : {fast.get(), plain.get()}) {
                s->version = version;
                s->size = 4 * version + 17;
                s->ecLevel = level;
                s->totalCodewords = total;
            }
            // Random codewords; one level per version gets all zeros or all ones instead.
            const int fill = level == version % 4 ? static_cast<int>(version % 3) : 2;
            for (int i = 0; i < total; ++i) {
                const std::uint8_t byte = fill == 0   ? 0x00
                                          : fill == 1 ? 0xFF
                                                      : static_cast<std::uint8_t>(rng());
                fast->codewords[i] = plain->codewords[i] = byte;
            }
            for (int mask = -1; mask < 8; ++mask) {
                // Leftovers of an earlier build must not matter.
                std::memset(fast->grid.cells, 0xA5, sizeof fast->grid.cells);
                fast->mask = plain->mask = mask;
                int scores[8];
                buildGrid(*fast);
                test::referenceBuildGrid(*plain, scores);
                ASSERT_EQ(fast->mask, plain->mask) << "version " << version << " level " << level;
                ASSERT_EQ(0,
                          std::memcmp(fast->grid.cells, plain->grid.cells, sizeof fast->grid.cells))
                    << "version " << version << " level " << level << " mask " << mask;
            }
        }
    }
}

}  // namespace
}  // namespace tilemark
