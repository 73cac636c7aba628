// The SVG picture of a finished grid: a square of the light colour and one path of the dark
// modules, drawn with crisp edges so that no renderer shows seams between neighbouring modules.
#pragma once

#include <string>

#include "render/picture_style.h"
#include "tilemark/grid_view.hpp"

namespace tilemark {

// The SVG document of grid's width x height modules (cells non-zero = dark) with `margin` light
// modules on every side. The viewBox counts modules; width and height are `cell` user units
// (CSS pixels) per module, or with style.dotsPerInch the points that `cell` pixels per module
// make at that resolution. Rows of dark modules become one rectangle per run. A fully
// transparent light colour leaves the square unpainted; other alpha becomes fill-opacity.
std::string buildSvg(GridView grid, int cell, int margin, const PictureStyle& style = {});

}  // namespace tilemark
