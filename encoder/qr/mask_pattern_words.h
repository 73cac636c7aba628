// The eight mask patterns as 64-bit words of a line, for composing masked bit planes.
// A pattern repeats every 6 columns and every 12 rows, so a few words per mask cover the grid.
#pragma once

#include <cstdint>

#include "encoder/qr/bit_board.h"
#include "encoder/qr/mask_condition.h"

namespace tilemark {

struct MaskPatternWords {
    // column[m][x mod 6][k]: bit y (word k holds rows 64k ..) set where mask m inverts (x, y).
    std::uint64_t column[8][6][kLineWords];
    // row[m][y mod 12][k]: bit x set where mask m inverts (x, y).
    std::uint64_t row[8][12][kLineWords];
};

constexpr MaskPatternWords makeMaskPatternWords() {
    MaskPatternWords t{};
    for (int m = 0; m < 8; ++m) {
        for (int p = 0; p < kLineWords * 64; ++p) {
            const std::uint64_t bit = std::uint64_t{1} << (p & 63);
            for (int x = 0; x < 6; ++x) {
                if (maskCondition(m, p, x)) t.column[m][x][p >> 6] |= bit;
            }
            for (int y = 0; y < 12; ++y) {
                if (maskCondition(m, y, p)) t.row[m][y][p >> 6] |= bit;
            }
        }
    }
    return t;
}

inline constexpr MaskPatternWords maskPatternWords = makeMaskPatternWords();

}  // namespace tilemark
