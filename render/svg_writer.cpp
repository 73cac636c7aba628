#include "render/svg_writer.h"

#include "render/module_runs.h"
#include "render/vector_units.h"

// Text is appended piece by piece: no temporaries, and no "literal" + string, which GCC 12 at
// -O3 wrongly reports as an overlapping copy (-Wrestrict).
namespace tilemark {

namespace {

// The fill attributes of a colour: black and white in their short forms.
void appendFill(std::string& svg, Colour c) {
    constexpr char kHex[] = "0123456789abcdef";
    svg += " fill=\"#";
    if (c.red == c.green && c.green == c.blue && (c.red == 0 || c.red == 255)) {
        svg += c.red == 0 ? "000" : "fff";
    } else {
        for (std::uint8_t v : {c.red, c.green, c.blue}) {
            svg += kHex[v >> 4];
            svg += kHex[v & 15];
        }
    }
    svg += '"';
    if (c.alpha != 255) {
        svg += " fill-opacity=\"";
        svg += decimalText(c.alpha / 255.0);
        svg += '"';
    }
}

}  // namespace

std::string buildSvg(GridView grid, int cell, int margin, const PictureStyle& style) {
    const std::string columns = std::to_string(grid.width() + 2 * margin);
    const std::string rows = std::to_string(grid.height() + 2 * margin);
    // Printed sizes in points, whose decimals end for the common resolutions (1/300 inch is
    // 0.24 points).
    const auto printed = [&](int modules) {
        const long long pixels = static_cast<long long>(modules + 2 * margin) * cell;
        if (style.dotsPerInch == 0) return std::to_string(pixels);
        std::string length = lengthText(pixelLength(pixels, style.dotsPerInch, kPointsPerInch));
        length += "pt";
        return length;
    };
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    svg += printed(grid.width());
    svg += "\" height=\"";
    svg += printed(grid.height());
    svg += "\" viewBox=\"0 0 ";
    svg += columns;
    svg += ' ';
    svg += rows;
    svg += "\">\n";
    if (style.light.alpha != 0) {
        svg += "<rect width=\"";
        svg += columns;
        svg += "\" height=\"";
        svg += rows;
        svg += '"';
        appendFill(svg, style.light);
        svg += "/>\n";
    }
    svg += "<path shape-rendering=\"crispEdges\"";
    appendFill(svg, style.dark);
    svg += " d=\"";
    forEachDarkRun(grid, [&](int x, int y, int length) {
        const std::string len = std::to_string(length);
        svg += 'M';
        svg += std::to_string(x + margin);
        svg += ',';
        svg += std::to_string(y + margin);
        svg += 'h';
        svg += len;
        svg += "v1h-";
        svg += len;
        svg += 'z';
    });
    svg += "\"/>\n</svg>\n";
    return svg;
}

}  // namespace tilemark
