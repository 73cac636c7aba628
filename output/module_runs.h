// The dark modules of a grid as horizontal runs, the pieces of the one path that the vector
// pictures draw.
#pragma once

#include "encoder_state.h"

namespace tilemark {

// Calls run(x, y, length) for each maximal run of dark modules (cells non-zero) in row y of
// grid's size x size square, rows top to bottom, runs left to right.
template <class RunVisitor>
void forEachDarkRun(const ModuleGrid& grid, int size, RunVisitor&& run) {
    for (int y = 0; y < size; ++y) {
        int x = 0;
        while (x < size) {
            if (grid.at(x, y) == 0) {
                ++x;
                continue;
            }
            int length = 1;
            while (x + length < size && grid.at(x + length, y) != 0)
                ++length;
            run(x, y, length);
            x += length;
        }
    }
}

}  // namespace tilemark
