#include "output/svg_writer.h"

#include "output/module_runs.h"
#include "output/vector_units.h"

namespace tilemark {

namespace {

// The fill attributes of a colour: black and white in their short forms.
std::string fill(Colour c) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string text = " fill=\"#";
    if (c.red == c.green && c.green == c.blue && (c.red == 0 || c.red == 255)) {
        text += c.red == 0 ? "000" : "fff";
    } else {
        for (std::uint8_t v : {c.red, c.green, c.blue}) {
            text += kHex[v >> 4];
            text += kHex[v & 15];
        }
    }
    text += '"';
    if (c.alpha != 255) text += " fill-opacity=\"" + decimalText(c.alpha / 255.0) + "\"";
    return text;
}

}  // namespace

std::string buildSvg(const ModuleGrid& grid, int size, int cell, int margin,
                     const PictureStyle& style) {
    const int modules = size + 2 * margin;
    const std::string count = std::to_string(modules);
    // Printed sizes in points, whose decimals end for the common resolutions (1/300 inch is
    // 0.24 points).
    const long long pixels = static_cast<long long>(modules) * cell;
    const std::string side =
        style.dotsPerInch == 0
            ? std::to_string(pixels)
            : lengthText(pixelLength(pixels, style.dotsPerInch, kPointsPerInch)) + "pt";
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + count + " " + count + "\">\n";
    if (style.light.alpha != 0) {
        svg +=
            "<rect width=\"" + count + "\" height=\"" + count + "\"" + fill(style.light) + "/>\n";
    }
    svg += "<path shape-rendering=\"crispEdges\"" + fill(style.dark) + " d=\"";
    forEachDarkRun(grid, size, [&](int x, int y, int length) {
        const std::string len = std::to_string(length);
        svg += "M" + std::to_string(x + margin) + "," + std::to_string(y + margin) + "h" + len +
               "v1h-" + len + "z";
    });
    svg += "\"/>\n</svg>\n";
    return svg;
}

}  // namespace tilemark
