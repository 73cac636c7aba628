// The BMP picture of a finished grid: 24 bits per pixel, uncompressed, bottom-up rows, no
// colour table; by default pure white margin and light modules, pure black dark modules.
// Portable standard C++: no heap allocation, no I/O, no platform calls; the Windows program
// builds its saved file with the same function, so both files are byte for byte the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/picture_geometry.h"
#include "render/picture_style.h"
#include "tilemark/grid_view.hpp"

namespace tilemark {

inline constexpr int kBmpHeaderBytes = 54;  // 14-byte file header + 40-byte info header

// Bytes of one pixel row of a picture `width` pixels wide: 3 per pixel, raised to a multiple of 4.
constexpr long long bmpRowBytes(long long width) {
    return (3 * width + 3) / 4 * 4;
}

// Bytes of the whole file for a picture of `width` x `height` pixels, or a square of `side`.
constexpr long long bmpFileBytes(long long width, long long height) {
    return bmpRowBytes(width) * height + kBmpHeaderBytes;
}
constexpr long long bmpFileBytes(long long side) {
    return bmpFileBytes(side, side);
}

// Writes the BMP file of grid's width x height modules (cells non-zero = dark) into out[0 ..
// bmpFileBytes(pictureSide(width, cell, margin), pictureSide(height, cell, margin)) - 1] and
// returns that number of bytes, in style's colours (the dark painted over the light; a BMP
// has no alpha, so the light colour's alpha is ignored and callers refuse a translucent one)
// with style.dotsPerInch as pixels per metre (0 when none). Returns 0 and writes nothing when the
// width is not 11..177 or the height not 7..177 (rMQR R7x43, Micro QR M1 to version 40), cell is
// not 1..65535, margin is not 0..65535, the file would not fit the 32-bit size field, or `capacity`
// is smaller than the file.
std::size_t buildBmp(GridView grid, int cell, int margin, std::uint8_t* out, std::size_t capacity,
                     const PictureStyle& style = {});

}  // namespace tilemark
