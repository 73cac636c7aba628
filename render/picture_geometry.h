// The size of a symbol's picture, shared by every picture writer and by the programs that place
// or allocate a picture. Portable: no platform calls.
#pragma once

namespace tilemark {

// Side in pixels of the square picture of a size x size symbol with `margin` light modules on
// every side and `cell` pixels per module: (size + 2 * margin) * cell; with the width or the
// height of a rectangular symbol, that side of its picture. No range checks.
constexpr long long pictureSide(int size, int cell, int margin) {
    return (static_cast<long long>(size) + 2LL * margin) * cell;
}

}  // namespace tilemark
