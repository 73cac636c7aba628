// The PNG picture of a finished symbol, one bit per pixel: greyscale for black on white, else two
// palette entries with their alpha; the same pixels as the BMP picture. The work is done per
// module row: each pixel row is made once per module row and copied for the others, and the
// whole picture goes through one call of a fast compressor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encoder_state.h"
#include "picture_style.h"

namespace tilemark {

// A square symbol's modules as rows of bits, read in place: module (x, y) is bit 7 - x % 8 of
// byte x / 8 of row y, 1 = dark; rows start `stride` bytes apart. Bits past `size` are ignored.
struct ModuleBitRows {
    int size = 0;  // modules per side
    const std::uint8_t* bits = nullptr;
    std::size_t stride = 0;

    const std::uint8_t* row(int y) const { return bits + static_cast<std::size_t>(y) * stride; }
};

// Bytes of one row of ModuleBitRows for `size` modules.
constexpr std::size_t moduleRowBytes(int size) {
    return (static_cast<std::size_t>(size) + 7) / 8;
}

// Replaces `out` with the PNG file of the symbol, `cell` pixels per module and `margin` light
// modules on every side, in style's colours (the dark modules painted over the light colour) and
// with a pHYs chunk of style.dotsPerInch when it is not 0. Returns false with `error` set when
// size, cell or margin is out of range (11..177: Micro QR M1 to version 40; 1..65535;
// 0..65535), the picture would pass 1 GiB before compression, or memory runs out; `out` is
// then empty. Safe to call from several threads at once; each keeps its compressor.
bool buildPng(const ModuleBitRows& symbol, int cell, int margin, std::vector<std::uint8_t>& out,
              std::string& error, const PictureStyle& style = {});

// The same for the cells of a grid (non-zero = dark), packed into rows of bits first.
bool buildPng(const ModuleGrid& grid, int size, int cell, int margin,
              std::vector<std::uint8_t>& out, std::string& error, const PictureStyle& style = {});

}  // namespace tilemark
