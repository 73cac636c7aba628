// The eight data mask patterns as conditions on a module's row and column.
#pragma once

#include "encoder/encoder_state.h"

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

}  // namespace tilemark
