#include "eps_writer.h"

#include "module_outline.h"
#include "vector_units.h"

namespace tilemark {

namespace {

// DSC keeps lines to 255 characters; runs are written in lines of at most this many.
constexpr std::size_t kLineLimit = 200;

std::string rgb(Colour c) {
    return decimalText(c.red / 255.0) + " " + decimalText(c.green / 255.0) + " " +
           decimalText(c.blue / 255.0) + " setrgbcolor\n";
}

}  // namespace

std::string buildEps(const ModuleGrid& grid, int size, int cell, int margin,
                     const PictureStyle& style) {
    const int modules = size + 2 * margin;
    const Length sideLength =
        pixelLength(static_cast<long long>(modules) * cell, style.dotsPerInch, kPointsPerInch);
    const std::string side = lengthText(sideLength);
    const std::string box = std::to_string(wholeUnitsAbove(sideLength));
    const std::string unit = lengthText(pixelLength(cell, style.dotsPerInch, kPointsPerInch));
    const std::string count = std::to_string(modules);
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: tilemark\n%%BoundingBox: 0 0 " + box +
                      " " + box + "\n%%HiResBoundingBox: 0 0 " + side + " " + side +
                      "\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n"
                      "save\n4 dict begin\n"
                      // The outline's pieces: a loop's first corner, the lengths of its sides
                      // in turn across and down, and its end.
                      "/M {moveto} bind def\n/H {0 rlineto} bind def\n/V {0 exch rlineto} bind "
                      "def\n/Z {closepath} bind def\n";
    // Module units with y downwards, as the outline counts.
    eps += "0 " + side + " translate\n" + unit + " -" + unit + " scale\n";
    if (style.light.alpha != 0)
        eps += rgb(style.light) + "0 0 " + count + " " + count + " rectfill\n";
    // Over an opaque light colour a translucent dark one is a colour of its own.
    eps += rgb(paintOver(style.dark, style.light)) + "newpath\n";
    std::string line;
    for (const std::vector<OutlineCorner>& loop : darkModuleOutline(grid, size)) {
        line +=
            std::to_string(loop[0].x + margin) + " " + std::to_string(loop[0].y + margin) + " M";
        // The closing side is left to Z.
        for (std::size_t i = 1; i < loop.size(); ++i) {
            const bool across = loop[i].y == loop[i - 1].y;
            line += " " +
                    std::to_string(across ? loop[i].x - loop[i - 1].x : loop[i].y - loop[i - 1].y) +
                    (across ? " H" : " V");
            if (line.size() >= kLineLimit) {
                eps += line + "\n";
                line.clear();
            }
        }
        line += " Z";
        eps += line + "\n";
        line.clear();
    }
    eps += "fill\nend\nrestore\nshowpage\n%%EOF\n";
    return eps;
}

}  // namespace tilemark
