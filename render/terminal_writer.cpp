#include "render/terminal_writer.h"

namespace tilemark {

namespace {

// Whether a character draws module (x, y) of the picture with its margin; positions outside
// the picture are never drawn.
struct Ink {
    GridView grid;
    int margin;
    TerminalColours colours;

    int columns() const { return grid.width() + 2 * margin; }
    int rows() const { return grid.height() + 2 * margin; }

    bool at(int px, int py) const {
        if (px < 0 || py < 0 || px >= columns() || py >= rows()) return false;
        const int x = px - margin;
        const int y = py - margin;
        const bool dark =
            x >= 0 && y >= 0 && x < grid.width() && y < grid.height() && grid.dark(x, y);
        return colours == TerminalColours::kDarkOnLight ? dark : !dark;
    }
};

}  // namespace

std::string buildUtf8Picture(GridView grid, int margin, TerminalColours colours) {
    const Ink ink{grid, margin, colours};
    std::string text;
    for (int py = 0; py < ink.rows(); py += 2) {
        for (int px = 0; px < ink.columns(); ++px) {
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
    const Ink ink{grid, margin, colours};
    std::string text;
    for (int py = 0; py < ink.rows(); ++py) {
        for (int px = 0; px < ink.columns(); ++px)
            text += ink.at(px, py) ? "##" : "  ";
        text += '\n';
    }
    return text;
}

}  // namespace tilemark
