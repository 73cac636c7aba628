/*
 * Mixes colours by their alpha and measures the luminance difference between them. symbolContrast
 * joins the two: it composes the light over the ground, then the dark over that result, and
 * subtracts the luminances.
 */
#include "render/colour.h"

#include <cmath>

namespace tilemark {

namespace {

// An sRGB channel value 0..255 as linear light 0..1.
double linearLight(std::uint8_t value) {
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::lround(value));
}

}  // namespace

Colour paintOver(Colour top, Colour bottom) {
    const double a = top.alpha / 255.0;
    const double b = bottom.alpha / 255.0 * (1 - a);
    const double alpha = a + b;
    // Two fully transparent colours have no weight to share, and mix would divide by zero.
    if (alpha == 0) return Colour{0, 0, 0, 0};
    const auto mix = [&](std::uint8_t t, std::uint8_t u) {
        return channel((t * a + u * b) / alpha);
    };
    return Colour{mix(top.red, bottom.red), mix(top.green, bottom.green),
                  mix(top.blue, bottom.blue), channel(alpha * 255)};
}

double relativeLuminance(Colour c) {
    return 0.2126 * linearLight(c.red) + 0.7152 * linearLight(c.green) +
           0.0722 * linearLight(c.blue);
}

double symbolContrast(Colour dark, Colour light, Colour ground) {
    // An opaque ground makes lightSeen opaque, so relativeLuminance can ignore alpha.
    ground.alpha = 255;
    const Colour lightSeen = paintOver(light, ground);
    return relativeLuminance(lightSeen) - relativeLuminance(paintOver(dark, lightSeen));
}

}  // namespace tilemark
