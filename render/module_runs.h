// The dark modules of a grid as horizontal runs, the pieces of the one path that the vector
// pictures draw.
#pragma once

#include "tilemark/grid_view.hpp"

namespace tilemark {

// Calls run(x, y, length) for each maximal run of dark modules (cells non-zero) in row y of
// grid's width x height modules, rows top to bottom, runs left to right.
template <class RunVisitor>
void forEachDarkRun(GridView grid, RunVisitor&& run) {
    const int size = grid.width();
    for (int y = 0; y < grid.height(); ++y) {
        int x = 0;
        while (x < size) {
            if (!grid.dark(x, y)) {
                ++x;
                continue;
            }
            int length = 1;
            while (x + length < size && grid.dark(x + length, y))
                ++length;
            run(x, y, length);
            x += length;
        }
    }
}

}  // namespace tilemark
