// Colours as a picture paints them and as a scanner tells them apart. The relative luminance
// of an sRGB colour (IEC 61966-2-1, the weights of ITU-R BT.709) stands for the reflectance
// that a barcode verifier measures; symbol contrast is the light reflectance less the dark
// one, as ISO/IEC 15415 grades printed symbols. Portable: no I/O, no allocation.
#pragma once

#include <cstdint>

namespace tilemark {

// An sRGB colour with alpha: 0 is fully transparent, 255 opaque.
struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;

    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0, 255};
inline constexpr Colour kWhite{255, 255, 255, 255};

// Symbol contrast of ISO/IEC 15415 grade C, the lowest grade that application standards
// commonly accept; below grade D (0.20) a verifier fails the symbol outright.
inline constexpr double kMinSymbolContrast = 0.40;

// `top` painted over `bottom` (source over, composed in sRGB values as viewers and printers
// compose them), each channel rounded to the nearest value.
Colour paintOver(Colour top, Colour bottom);

// 0 for black to 1 for white; alpha is ignored.
double relativeLuminance(Colour colour);

// The contrast of a picture whose light colour fills the square and whose dark modules are
// painted over it, the whole laid on the opaque `ground`: the light luminance less the dark
// one, negative for a reversed symbol.
double symbolContrast(Colour dark, Colour light, Colour ground);

}  // namespace tilemark
