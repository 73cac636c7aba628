// How a picture is painted and how large it prints. Portable: no platform calls.
#pragma once

#include <cstdint>

#include "render/colour.h"

namespace tilemark {

inline constexpr int kMaxDotsPerInch = 10000;

// The light colour fills the whole square, margin included; the dark modules are painted
// over it.
struct PictureStyle {
    Colour dark = kBlack;
    Colour light = kWhite;
    // Pixels per inch, 1..kMaxDotsPerInch, or 0 for none: a PNG or BMP then records no size,
    // an SVG counts CSS pixels (1/96 inch) and an EPS or PDF points (1/72 inch).
    int dotsPerInch = 0;
};

// Black on opaque white: the colours of every picture before colours could be chosen.
inline bool isBlackOnWhite(const PictureStyle& style) {
    return style.dark == kBlack && style.light == kWhite;
}

// Pixels per metre of `dotsPerInch`, rounded to the nearest, as PNG and BMP record them.
constexpr std::uint32_t pixelsPerMetre(int dotsPerInch) {
    return static_cast<std::uint32_t>((static_cast<long long>(dotsPerInch) * 10000 + 127) / 254);
}

}  // namespace tilemark
