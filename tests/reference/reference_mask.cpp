/*
 * Derives the masked bit of each non-function cell from its data bit, which stays untouched, so
 * masks can follow one another.
 */
#include "tests/reference/reference_mask.h"

#include "encoder/qr/mask_condition.h"

#include "encoder/module_grid.h"

namespace tilemark {

void applyMask(EncoderState& state, int m) {
    const int n = state.size;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            std::uint8_t& cell = state.grid.at(j, i);
            if (cell & kFunctionBit) continue;
            // i is the row and j the column.
            const bool bit = ((cell & kDataBit) != 0) != maskCondition(m, i, j);
            cell = static_cast<std::uint8_t>((cell & ~kMaskedBit) | (bit ? kMaskedBit : 0));
        }
    }
}

}  // namespace tilemark
