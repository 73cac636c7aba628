// The bit-plane score against the plain reference, on thousands of grids of every size, with
// every way of counting bits that the processor running the test has.
#include "encoder/qr/score_bit_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "encoder/module_grid.h"
#include "encoder/qr/function_patterns.h"
#include "encoder/qr/mask_planes.h"
#include "encoder/qr/place_codewords.h"
#include "encoder/qr/score_mask.h"
#include "encoder/qr/version_table.h"
#include "tests/reference/grid_score.h"
#include "tests/reference/reference_function_patterns.h"
#include "tests/reference/reference_mask.h"
#include "tests/reference/reference_placement.h"
#include "tests/reference/reference_score.h"
#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

constexpr unsigned kSeed = 20261220;

// Every code a cell can hold while a symbol is built; half of them read dark.
constexpr std::uint8_t kDarkCodes[] = {kDarkFunction, kMaskedBit, kMaskedBit | kDataBit};
constexpr std::uint8_t kLightCodes[] = {kLightFunction, 0, kDataBit};

// Every way of counting bits that this processor runs, each forced in turn; the way the
// encoder picks by itself is among them.
std::vector<BitCount> waysHere() {
    std::vector<BitCount> ways;
    for (BitCount way : {BitCount::kPortable, BitCount::kPopcnt}) {
        if (canCountBits(way)) ways.push_back(way);
    }
    return ways;
}

std::string nameOf(BitCount way) {
    return way == BitCount::kPopcnt ? "popcnt" : "portable";
}

void expectSameParts(const MaskScore& fast, const MaskScore& plain, const std::string& what) {
    ASSERT_EQ(fast.runs, plain.runs) << what;
    ASSERT_EQ(fast.blocks, plain.blocks) << what;
    ASSERT_EQ(fast.finderLike, plain.finderLike) << what;
    ASSERT_EQ(fast.balance, plain.balance) << what;
    ASSERT_EQ(fast.lightCells, plain.lightCells) << what;
}

// The grid's dark cells as the two boards that the score reads.
void fillBoards(const EncoderState& state, BitBoard& columns, BitBoard& rows) {
    const int n = state.size;
    std::memset(&columns, 0, sizeof columns);
    std::memset(&rows, 0, sizeof rows);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            if (isDark(state.grid.at(x, y))) {
                columns.set(x, y);
                rows.set(y, x);
            }
        }
    }
}

// The encoder's own score and the score counted each way, against the plain reference.
void expectSameScore(const EncoderState& state, const std::string& what) {
    const MaskScore plain = test::referenceScoreParts(state);
    expectSameParts(scoreMaskParts(state), plain, what);
    BitBoard columns, rows;
    fillBoards(state, columns, rows);
    for (BitCount way : waysHere()) {
        expectSameParts(scoreBitBoardsCounting(way, columns, rows, state.size), plain,
                        what + " counted " + nameOf(way));
    }
}

// Fills the n x n square from dark(x, y), with a random code of the right colour per cell.
void paint(EncoderState& state, int n, std::mt19937& rng,
           const std::function<bool(int, int)>& dark) {
    std::memset(state.grid.cells, 0, sizeof state.grid.cells);
    state.size = n;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            state.grid.at(x, y) = dark(x, y) ? kDarkCodes[rng() % 3] : kLightCodes[rng() % 3];
        }
    }
}

TEST(ScoreBitBoards, MatchesTheReferenceOnRandomGridsOfEverySize) {
    std::cout << "seed " << kSeed << "\n";
    std::mt19937 rng(kSeed);
    auto state = test::freshState();
    for (int version = 1; version <= 40; ++version) {
        const int n = 4 * version + 17;
        // Densities from almost all light to almost all dark, so long runs and blocks occur.
        for (int density : {2, 10, 30, 40, 50, 50, 50, 50, 60, 70, 90, 98}) {
            paint(*state, n, rng,
                  [&](int, int) { return static_cast<int>(rng() % 100) < density; });
            expectSameScore(
                *state, "random n=" + std::to_string(n) + " density " + std::to_string(density));
        }
        // Runs of random lengths along rows or columns, lengths up to 12 so that every run
        // score and finder-like spacing turns up, also across the 64-cell word boundaries.
        for (int along = 0; along < 2; ++along) {
            for (int rep = 0; rep < 4; ++rep) {
                std::vector<std::vector<bool>> lines(n, std::vector<bool>(n));
                for (auto& line : lines) {
                    bool colour = rng() % 2;
                    for (int p = 0; p < n;) {
                        int len = 1 + static_cast<int>(rng() % 12);
                        for (int i = 0; i < len && p < n; ++i, ++p)
                            line[p] = colour;
                        colour = !colour;
                    }
                }
                paint(*state, n, rng,
                      [&](int x, int y) { return along ? lines[y][x] : lines[x][y]; });
                expectSameScore(*state, "runs n=" + std::to_string(n));
            }
        }
    }
}

TEST(ScoreBitBoards, MatchesTheReferenceOnPathologicalGrids) {
    std::mt19937 rng(kSeed + 1);
    auto state = test::freshState();
    // The finder-like picture with light gaps of g cells between copies, along rows or columns.
    auto finderTiles = [](int gap, bool rows) {
        return [gap, rows](int x, int y) {
            static const bool kPicture[7] = {true, false, true, true, true, false, true};
            const int p = rows ? x : y;
            const int period = 7 + gap;
            const int q = p % period;
            return q < 7 && kPicture[q];
        };
    };
    struct Pattern {
        const char* name;
        std::function<bool(int, int)> dark;
    };
    std::vector<Pattern> patterns = {
        {"all light", [](int, int) { return false; }},
        {"all dark", [](int, int) { return true; }},
        {"checkerboard", [](int x, int y) { return (x + y) % 2 == 0; }},
        {"2x2 checkerboard", [](int x, int y) { return (x / 2 + y / 2) % 2 == 0; }},
        {"diagonal", [](int x, int y) { return x == y; }},
        {"dark frame", [](int x, int y) { return x == 0 || y == 0; }},
    };
    for (int w = 1; w <= 12; ++w) {
        patterns.push_back({"row stripes", [w](int, int y) { return (y / w) % 2 == 0; }});
        patterns.push_back({"column stripes", [w](int x, int) { return (x / w) % 2 == 0; }});
    }
    for (int gap = 0; gap <= 9; ++gap) {
        patterns.push_back({"finder tiles in rows", finderTiles(gap, true)});
        patterns.push_back({"finder tiles in columns", finderTiles(gap, false)});
    }
    for (int version = 1; version <= 40; ++version) {
        const int n = 4 * version + 17;
        for (const Pattern& pattern : patterns) {
            paint(*state, n, rng, pattern.dark);
            expectSameScore(*state, std::string(pattern.name) + " n=" + std::to_string(n));
        }
        // One finder-like picture at every offset of one line: the ends and the word
        // boundaries of the line are where the windows cross.
        for (int p = 0; p + 7 <= n; ++p) {
            paint(*state, n, rng, [&](int x, int y) {
                static const bool kPicture[7] = {true, false, true, true, true, false, true};
                return y == n / 2 && x >= p && x < p + 7 && kPicture[x - p];
            });
            expectSameScore(*state, "one picture at " + std::to_string(p));
        }
    }
}

// Real symbols with every mask: the function planes hold the grid's function modules, and the
// candidates composed on bit planes read exactly as the grid that applyMask and
// writeFormatInfo leave, and score exactly as the reference.
TEST(MaskPlanes, FunctionsAndCandidatesEqualTheGridAndItsScoreForEveryVersionAndMask) {
    std::mt19937 rng(kSeed + 2);
    auto planes = test::freshState();
    auto cells = test::freshState();
    for (int version = 1; version <= 40; ++version) {
        const int level = version % 4;
        for (EncoderState* s : {planes.get(), cells.get()}) {
            s->version = version;
            s->size = 4 * version + 17;
            s->ecLevel = level;
            s->totalCodewords = versionTable[version].totalCodewords;
        }
        for (int i = 0; i < planes->totalCodewords; ++i) {
            planes->codewords[i] = cells->codewords[i] = static_cast<std::uint8_t>(rng());
        }
        const int n = planes->size;
        drawFunctionPlanes(*planes);
        placeCodewordBits(*planes);
        buildRowPlanes(*planes);

        std::memset(cells->grid.cells, 0, sizeof cells->grid.cells);
        drawFunctionPatterns(*cells);
        // The planes' function modules are exactly the grid's, colours included.
        for (int x = 0; x < n; ++x) {
            for (int y = 0; y < n; ++y) {
                const std::uint8_t cell = cells->grid.at(x, y);
                ASSERT_EQ(planes->planes.dataCellColumns.get(x, y), (cell & kFunctionBit) == 0)
                    << "version " << version << " at " << x << "," << y;
                ASSERT_EQ(planes->planes.darkFunctionColumns.get(x, y), cell == kDarkFunction)
                    << "version " << version << " at " << x << "," << y;
            }
        }
        placeCodewords(*cells);
        for (int m = 0; m < 8; ++m) {
            composeCandidate(*planes, m, true);
            applyMask(*cells, m);
            writeFormatInfo(*cells, m);
            for (int x = 0; x < n; ++x) {
                for (int y = 0; y < n; ++y) {
                    const bool dark = isDark(cells->grid.at(x, y));
                    ASSERT_EQ(planes->planes.darkColumns.get(x, y), dark)
                        << "version " << version << " mask " << m << " at " << x << "," << y;
                    ASSERT_EQ(planes->planes.darkRows.get(y, x), dark)
                        << "version " << version << " mask " << m << " at " << x << "," << y;
                }
            }
            const MaskScore plain = test::referenceScoreParts(*cells);
            const std::string what =
                "version " + std::to_string(version) + " mask " + std::to_string(m);
            expectSameParts(scoreBitBoards(planes->planes.darkColumns, planes->planes.darkRows, n),
                            plain, what);
            for (BitCount way : waysHere()) {
                expectSameParts(scoreBitBoardsCounting(way, planes->planes.darkColumns,
                                                       planes->planes.darkRows, n),
                                plain, what + " counted " + nameOf(way));
            }
        }
    }
}

TEST(TransposeBoard, SwapsLinesAndCellsForEverySize) {
    std::mt19937 rng(kSeed + 3);
    auto in = std::make_unique<BitBoard>();
    auto out = std::make_unique<BitBoard>();
    for (int n : {21, 63, 64, 65, 101, 127, 128, 129, 177}) {
        std::memset(in.get(), 0, sizeof *in);
        std::memset(out.get(), 0xFF, sizeof *out);
        for (int i = 0; i < n; ++i) {
            for (int p = 0; p < n; ++p) {
                if (rng() % 2) in->set(i, p);
            }
        }
        transposeBoard(*in, *out, n);
        for (int i = 0; i < n; ++i) {
            for (int p = 0; p < n; ++p)
                ASSERT_EQ(out->get(p, i), in->get(i, p)) << n;
        }
        for (int i = 1; i <= 4; ++i) {
            for (int k = 0; k < kLineWords; ++k) {
                EXPECT_EQ(out->line(-i)[k], 0u);
                EXPECT_EQ(out->line(n - 1 + i)[k], 0u);
            }
        }
    }
}

}  // namespace
}  // namespace tilemark
