// The PDF picture of a finished grid: one page the size of the symbol with its margin, a
// square of the light colour and one filled path of the dark modules, for print. Alpha
// becomes the fill opacity of the page's graphics states (PDF 1.4 transparency); a fully
// transparent light colour leaves the square unpainted.
#pragma once

#include <string>

#include "render/picture_style.h"
#include "tilemark/grid_view.hpp"

namespace tilemark {

// The sides a PDF page may have, in points (ISO 32000-1, Annex C).
inline constexpr int kMinPdfPagePoints = 3;
inline constexpr int kMaxPdfPagePoints = 14400;

// The side in points of the PDF page of `modules` modules with `margin` light ones on each
// side, as buildPdf makes it.
double pdfPagePoints(int modules, int cell, int margin, const PictureStyle& style = {});

// Why the PDF page of a grid of width x height modules would be outside PDF's limits, with
// what would bring it inside; empty when it is inside.
std::string pdfPageProblem(int width, int height, int cell, int margin,
                           const PictureStyle& style = {});

// Replaces `out` with the PDF file of grid's width x height modules (cells non-zero = dark) with
// `margin` light modules on every side. A module is `cell` points, or with style.dotsPerInch
// the length of `cell` pixels at that resolution; the MediaBox is exactly the picture. The
// page's content is compressed with zlib. Returns false with `error` set when the page
// would be outside PDF's limits (kMinPdfPagePoints to kMaxPdfPagePoints a side) or zlib
// fails; `out` is then empty. The same arguments always give the same bytes (no dates, no ids).
bool buildPdf(GridView grid, int cell, int margin, std::string& out, std::string& error,
              const PictureStyle& style = {});

}  // namespace tilemark
