// The PNG picture of a finished grid: one bit per pixel greyscale, white margin and light
// modules, black dark modules; the same pixels as the BMP picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoder_state.h"

namespace tilemark {

// Replaces `out` with the PNG file of grid's size x size square (cells non-zero = dark),
// `cell` pixels per module and `margin` light modules on every side. Returns false with
// `error` set when size, cell or margin is out of range (11..177: Micro QR M1 to version
// 40; 1..65535; 0..65535) or the encoder library fails; `out` is then empty.
bool buildPng(const ModuleGrid& grid, int size, int cell, int margin,
              std::vector<std::uint8_t>& out, std::string& error);

}  // namespace tilemark
