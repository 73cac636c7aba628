// The EPS picture of a finished grid: a square of the light colour and one filled path of the
// dark modules, for print. PostScript paints opaquely: the only transparency it has is leaving
// a part unpainted, so a fully transparent light colour leaves the square unpainted. A dark
// colour over an opaque light one is painted as the colour they make; any other alpha is
// ignored (callers refuse a translucent light colour, or a translucent dark one over nothing).
#pragma once

#include <string>

#include "render/picture_style.h"
#include "tilemark/grid_view.hpp"

namespace tilemark {

// The EPS file (DSC 3.0, LanguageLevel 2) of grid's width x height modules (cells non-zero =
// dark) with `margin` light modules on every side. A module is `cell` points, or with
// style.dotsPerInch the length of `cell` pixels at that resolution. %%HiResBoundingBox holds
// the exact side; %%BoundingBox the same raised to whole points.
std::string buildEps(GridView grid, int cell, int margin, const PictureStyle& style = {});

}  // namespace tilemark
