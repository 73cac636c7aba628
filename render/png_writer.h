// The PNG picture of a finished symbol, one bit per pixel: greyscale for black on white, else two
// palette entries with their alpha; the same pixels as the BMP picture. The work is done per
// module row: its pixel row is drawn and compressed once, and its repeats cost one
// back-reference each (render/row_deflate.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/picture_style.h"
#include "tilemark/grid_view.hpp"

namespace tilemark {

// Replaces `out` with the PNG file of grid's width x height modules, `cell` pixels per module
// and `margin` light modules on every side, in style's colours (the dark modules painted over
// the light colour) and with a pHYs chunk of style.dotsPerInch when it is not 0. Returns false
// with `error` set when the width, height, cell or margin is out of range (11..177 and 7..177:
// rMQR R7x43, Micro QR M1 to version 40; 1..65535; 0..65535), the picture would pass 1 GiB
// before compression, or memory runs out; `out` is then empty. Safe to call from several
// threads at once.
bool buildPng(GridView grid, int cell, int margin, std::vector<std::uint8_t>& out,
              std::string& error, const PictureStyle& style = {});

}  // namespace tilemark
