#include "render/terminal_writer.h"

namespace tilemark {

namespace {

// Whether a character draws module (x, y) of the picture with its margin; positions outside
// the picture are never drawn.
struct Ink {
    GridView grid;
    int size;
    int margin;
    TerminalColours colours;

    bool at(int px, int py) const {
        const int side = size + 2 * margin;
        if (px < 0 || py < 0 || px >= side || py >= side) return false;
        const int x = px - margin;
        const int y = py - margin;
        const bool dark = x >= 0 && y >= 0 && x < size && y < size && grid.dark(x, y);
        return colours == TerminalColours::kDarkOnLight ? dark : !dark;
    }
};

}  // namespace

std::string buildUtf8Picture(GridView grid, int margin, TerminalColours colours) {
    const int size = grid.size();
    const Ink ink{grid, size, margin, colours};
    const int side = size + 2 * margin;
    std::string text;
    for (int py = 0; py < side; py += 2) {
        for (int px = 0; px < side; ++px) {
            const bool upper = ink.at(px, py);
            const bool lower = ink.at(px, py + 1);
            if (upper && lower) {
                text += "\u2588";
            } else if (upper) {
                text += "\u2580";
            } else if (lower) {
                text += "\u2584";
            } else {
                text += ' ';
            }
        }
        text += '\n';
    }
    return text;
}

std::string buildAsciiPicture(GridView grid, int margin, TerminalColours colours) {
    const int size = grid.size();
    const Ink ink{grid, size, margin, colours};
    const int side = size + 2 * margin;
    std::string text;
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px)
            text += ink.at(px, py) ? "##" : "  ";
        text += '\n';
    }
    return text;
}

}  // namespace tilemark
