// The finished grid as plain text, the form golden grids are kept in.
#pragma once

#include <string>

#include "encoder_state.h"

namespace tilemark {

// One line per row, row 0 first, '#' for a dark cell and '.' for a light one, no margin; every
// line ends in '\n'.
std::string buildGridText(const ModuleGrid& grid, int size);

}  // namespace tilemark
