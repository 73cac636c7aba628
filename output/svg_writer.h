// The SVG picture of a finished grid: a white square and one black path of the dark modules,
// drawn with crisp edges so that no renderer shows seams between neighbouring modules.
#pragma once

#include <string>

#include "encoder_state.h"

namespace tilemark {

// The SVG document of grid's size x size square (cells non-zero = dark) with `margin` light
// modules on every side. The viewBox counts modules; width and height are `cell` user units
// per module. Rows of dark modules become one rectangle per run.
std::string buildSvg(const ModuleGrid& grid, int size, int cell, int margin);

}  // namespace tilemark
