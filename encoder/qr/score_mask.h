// The penalty score that chooses the mask; higher is worse.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// The four rules of a score, and the light-cell count that rule 4 is computed from.
struct MaskScore {
    int runs;        // rule 1: runs of five or more of one colour, L - 2 each
    int blocks;      // rule 2: 3 per 2 x 2 block of one colour, overlapping counted
    int finderLike;  // rule 3: 40 per dark-light-dark-dark-dark-light-dark with a light side
    int balance;     // rule 4: 10 per 5 % step of the light share away from 50 %
    int lightCells;
    int total() const { return runs + blocks + finderLike + balance; }
};

}  // namespace tilemark
