// Numbers of the vector pictures (SVG, EPS, PDF): the length of a module in the format's own
// unit, and decimals written the same way whatever the locale.
#pragma once

#include <string>

namespace tilemark {

inline constexpr int kCssPixelsPerInch = 96;
inline constexpr int kPointsPerInch = 72;

// Units of one module at `cell` pixels per module: `cell` itself when dotsPerInch is 0,
// otherwise cell pixels at dotsPerInch, in a unit of which unitsPerInch make an inch.
double unitsPerModule(int cell, int dotsPerInch, int unitsPerInch);

// `value` with at most `places` decimals, rounded, with no trailing zeros and no point when
// it is whole: "1.2", "0.50196", "145".
std::string decimalText(double value, int places = 5);

}  // namespace tilemark
