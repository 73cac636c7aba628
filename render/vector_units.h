// Numbers of the vector pictures (SVG, EPS, PDF): lengths in the format's own unit, kept as
// exact fractions, and decimals written the same way whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace tilemark {

inline constexpr int kPointsPerInch = 72;

// A length as numerator / denominator units, denominator > 0.
struct Length {
    long long numerator;
    long long denominator;
};

// The length of `pixels` pixels: `pixels` units when dotsPerInch is 0, otherwise the pixels
// at dotsPerInch in a unit of which unitsPerInch make an inch.
Length pixelLength(long long pixels, int dotsPerInch, int unitsPerInch);

// The length in decimals, exact when it has at most six, else cut after the sixth (so that a
// renderer that rounds a size up never gains a pixel); no trailing zeros: "34.8", "145".
std::string lengthText(Length length);

// The length raised to whole units.
long long wholeUnitsAbove(Length length);

// `value` with at most `places` decimals, rounded, with no trailing zeros and no point when
// it is whole: "0.50196", "1".
std::string decimalText(double value, int places = 5);

// Appends each piece to `out` in turn: no temporaries, and no "literal" + string, which
// GCC 12 at -O3 wrongly reports as an overlapping copy (-Wrestrict).
template <class... Pieces>
void appendText(std::string& out, const Pieces&... pieces) {
    (out.append(std::string_view(pieces)), ...);
}

}  // namespace tilemark
