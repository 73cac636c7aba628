// The finished grid as plain text, the form golden grids are kept in.
#pragma once

#include <string>

#include "tilemark/grid_view.hpp"

namespace tilemark {

// One line per row, row 0 first, '#' for a dark cell and '.' for a light one, no margin; every
// line ends in '\n'.
std::string buildGridText(GridView grid);

}  // namespace tilemark
