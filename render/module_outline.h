// The outline of the dark modules: closed rectilinear loops along every border between a dark
// module and a light one (or the symbol's edge), so that one filled path shows the modules
// with no edge inside a dark area, where an anti-aliasing renderer would draw a seam.
#pragma once

#include <vector>

#include "tilemark/grid_view.hpp"

namespace tilemark {

// A corner between modules: x counted from the left, 0..width, y from the top, 0..height.
struct OutlineCorner {
    int x;
    int y;
};

// The loops of the dark modules (cells non-zero) of grid's width x height modules, each as its
// corners in order, the first not repeated at the end; consecutive corners differ in x or in
// y alone, in turn. Every loop runs clockwise around dark modules as seen with y downwards
// (so around a light hole the other way), and filled by the nonzero rule the loops cover
// exactly the dark modules.
std::vector<std::vector<OutlineCorner>> darkModuleOutline(GridView grid);

}  // namespace tilemark
