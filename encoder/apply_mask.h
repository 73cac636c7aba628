// The eight data mask patterns.
#pragma once

#include "encoder_state.h"

namespace tilemark {

// Whether mask pattern m (0..7) inverts the module of row i, column j.
constexpr bool maskCondition(int m, int i, int j) {
    switch (m) {
        case 0:
            return (i + j) % 2 == 0;
        case 1:
            return i % 2 == 0;
        case 2:
            return j % 3 == 0;
        case 3:
            return (i + j) % 3 == 0;
        case 4:
            return (i / 2 + j / 3) % 2 == 0;
        case 5:
            return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:
            return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default:
            return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
    }
}

// Sets bit 0x01 of every data cell to its unmasked bit 0x02 XOR the condition of mask m;
// independent of any mask applied before.
void applyMask(EncoderState& state, int m);

}  // namespace tilemark
