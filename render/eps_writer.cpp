#include "render/eps_writer.h"

#include "render/module_outline.h"
#include "render/vector_units.h"

namespace tilemark {

namespace {

// DSC keeps lines to 255 characters; the outline is written in lines of about this many.
constexpr std::size_t kLineLimit = 200;

void appendColour(std::string& eps, Colour c) {
    appendText(eps, decimalText(c.red / 255.0), " ", decimalText(c.green / 255.0), " ",
               decimalText(c.blue / 255.0), " setrgbcolor\n");
}

}  // namespace

std::string buildEps(GridView grid, int cell, int margin, const PictureStyle& style) {
    const int columns = grid.width() + 2 * margin, rows = grid.height() + 2 * margin;
    const Length widthLength =
        pixelLength(static_cast<long long>(columns) * cell, style.dotsPerInch, kPointsPerInch);
    const Length heightLength =
        pixelLength(static_cast<long long>(rows) * cell, style.dotsPerInch, kPointsPerInch);
    const std::string width = lengthText(widthLength), side = lengthText(heightLength);
    const std::string unit = lengthText(pixelLength(cell, style.dotsPerInch, kPointsPerInch));
    std::string eps;
    appendText(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: tilemark\n%%BoundingBox: 0 0 ",
               std::to_string(wholeUnitsAbove(widthLength)), " ",
               std::to_string(wholeUnitsAbove(heightLength)), "\n%%HiResBoundingBox: 0 0 ", width,
               " ", side, "\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\nsave\n4 dict begin\n");
    // The outline's pieces: a loop's first corner, the lengths of its sides in turn across
    // and down, and its end.
    eps +=
        "/M {moveto} bind def\n/H {0 rlineto} bind def\n/V {0 exch rlineto} bind def\n"
        "/Z {closepath} bind def\n";
    // Module units with y downwards, as the outline counts.
    appendText(eps, "0 ", side, " translate\n", unit, " -", unit, " scale\n");
    if (style.light.alpha != 0) {
        appendColour(eps, style.light);
        appendText(eps, "0 0 ", std::to_string(columns), " ", std::to_string(rows), " rectfill\n");
    }
    // Over an opaque light colour a translucent dark one is a colour of its own.
    appendColour(eps, paintOver(style.dark, style.light));
    eps += "newpath\n";
    std::size_t lineStart = eps.size();
    for (const std::vector<OutlineCorner>& loop : darkModuleOutline(grid)) {
        appendText(eps, std::to_string(loop[0].x + margin), " ", std::to_string(loop[0].y + margin),
                   " M");
        // The closing side is left to Z.
        for (std::size_t i = 1; i < loop.size(); ++i) {
            const bool across = loop[i].y == loop[i - 1].y;
            const int length = across ? loop[i].x - loop[i - 1].x : loop[i].y - loop[i - 1].y;
            appendText(eps, " ", std::to_string(length), across ? " H" : " V");
            if (eps.size() - lineStart >= kLineLimit) {
                eps += '\n';
                lineStart = eps.size();
            }
        }
        eps += " Z\n";
        lineStart = eps.size();
    }
    eps += "fill\nend\nrestore\nshowpage\n%%EOF\n";
    return eps;
}

}  // namespace tilemark
