/*
 * Builds the whole picture as one string, with a white square under a single path. Each row is
 * scanned left to right, and every unbroken run of dark modules adds one closed rectangle to the
 * path.
 */
#include "svg_writer.h"

namespace tilemark {

std::string buildSvg(const ModuleGrid& grid, int size, int cell, int margin) {
    const std::string modules = std::to_string(size + 2 * margin);
    // Widened before multiplying, so a large cell cannot overflow int. Size 21, margin 4 and cell
    // 10 give 29 modules and a side of 290.
    const std::string side = std::to_string(static_cast<long long>(size + 2 * margin) * cell);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + modules + " " + modules +
        "\">\n"
        "<rect width=\"" +
        modules + "\" height=\"" + modules +
        "\" fill=\"#fff\"/>\n"
        "<path shape-rendering=\"crispEdges\" fill=\"#000\" d=\"";
    for (int y = 0; y < size; ++y) {
        int x = 0;
        while (x < size) {
            if (grid.at(x, y) == 0) {
                ++x;
                continue;
            }
            int run = 1;
            while (x + run < size && grid.at(x + run, y) != 0)
                ++run;
            // Appended piece by piece: no temporaries, and no "literal" + string, which GCC 12
            // at -O3 wrongly reports as an overlapping copy (-Wrestrict).
            const std::string len = std::to_string(run);
            // A run of 3 at x 2, y 0 with margin 4 becomes "M6,4h3v1h-3z": right, down one, back
            // left, close.
            svg += 'M';
            svg += std::to_string(x + margin);
            svg += ',';
            svg += std::to_string(y + margin);
            svg += 'h';
            svg += len;
            svg += "v1h-";
            svg += len;
            svg += 'z';
            x += run;
        }
    }
    svg += "\"/>\n</svg>\n";
    return svg;
}

}  // namespace tilemark
