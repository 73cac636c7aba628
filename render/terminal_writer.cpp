/*
 * Turns a grid into lines of text by way of one byte per character column. For each picture row,
 * inkRow decides which modules are drawn, margin and colour choice included, and the two builders
 * map those bytes to characters. The UTF-8 builder packs two picture rows into one character,
 * while the ASCII builder takes one row and doubles each column. Both settle the margin before
 * they size their buffers, because inkRow writes width plus two margins bytes without checking the
 * space.
 */
#include "render/terminal_writer.h"

#include <cstdint>
#include <cstring>

namespace tilemark {

namespace {

constexpr int kMaxMargin = 0xFFFF;

// Whether each character of picture row py (margin included) draws its module: width plus
// both margins bytes, 1 = drawn. A row outside the picture draws nothing.
void inkRow(GridView grid, int margin, TerminalColours colours, int py, std::uint8_t* out) {
    const int width = grid.width();
    const int columns = width + 2 * margin;
    const std::uint8_t drawnDark = colours == TerminalColours::kDarkOnLight ? 1 : 0;
    // The UTF-8 builder asks for rows in pairs: 21 modules with margin 2 make 25 rows, so its last
    // pair is rows 24 and 25, and row 25 is blank.
    if (py >= grid.height() + 2 * margin) {
        std::memset(out, 0, static_cast<std::size_t>(columns));
        return;
    }
    const int y = py - margin;
    if (y < 0 || y >= grid.height()) {
        // The margin counts as light, so it is drawn exactly when the characters stand for light
        // modules.
        std::memset(out, drawnDark ^ 1, static_cast<std::size_t>(columns));
        return;
    }
    std::memset(out, drawnDark ^ 1, static_cast<std::size_t>(margin));
    grid.row(y, out + margin);
    // For kLightOnDark the XOR with 1 swaps dark and light; for kDarkOnLight it is 0 and the row
    // stays as read.
    for (int x = 0; x < width; ++x)
        out[margin + x] ^= drawnDark ^ 1;
    std::memset(out + margin + width, drawnDark ^ 1, static_cast<std::size_t>(margin));
}

}  // namespace

std::string buildUtf8Picture(GridView grid, int margin, TerminalColours colours) {
    // A margin outside 0 to 65535 is dropped, not clamped to the nearest limit.
    if (margin < 0 || margin > kMaxMargin) margin = 0;
    const int side = grid.width() + 2 * margin;
    const int rows = grid.height() + 2 * margin;
    std::string upper(static_cast<std::size_t>(side), '\0'), lower = upper;
    std::string line(3 * static_cast<std::size_t>(side) + 1, '\0');
    std::string text;
    for (int py = 0; py < rows; py += 2) {
        inkRow(grid, margin, colours, py, reinterpret_cast<std::uint8_t*>(upper.data()));
        inkRow(grid, margin, colours, py + 1, reinterpret_cast<std::uint8_t*>(lower.data()));
        char* p = line.data();
        for (int px = 0; px < side; ++px) {
            // Full block U+2588, upper half U+2580, lower half U+2584, or a space.
            const int both =
                upper[static_cast<std::size_t>(px)] << 1 | lower[static_cast<std::size_t>(px)];
            // The upper row is bit 1 and the lower bit 0: 3 is the full block, 2 the upper half, 1
            // the lower half.
            if (both == 0) {
                *p++ = ' ';
                continue;
            }
            *p++ = '\xE2';
            *p++ = '\x96';
            *p++ = both == 3 ? '\x88' : both == 2 ? '\x80' : '\x84';
        }
        *p++ = '\n';
        // A space takes one byte and a block three, so the length of a line varies with its
        // content.
        text.append(line.data(), static_cast<std::size_t>(p - line.data()));
    }
    return text;
}

std::string buildAsciiPicture(GridView grid, int margin, TerminalColours colours) {
    if (margin < 0 || margin > kMaxMargin) margin = 0;
    const int side = grid.width() + 2 * margin;
    const int rows = grid.height() + 2 * margin;
    const std::size_t line = 2 * static_cast<std::size_t>(side) + 1;
    // The newlines are in place from the start: with 25 columns a line has 51 characters, and the
    // loop overwrites the first 50.
    std::string text(line * static_cast<std::size_t>(rows), '\n');
    std::string ink(static_cast<std::size_t>(side), '\0');
    for (int py = 0; py < rows; ++py) {
        inkRow(grid, margin, colours, py, reinterpret_cast<std::uint8_t*>(ink.data()));
        char* p = text.data() + static_cast<std::size_t>(py) * line;
        for (int px = 0; px < side; ++px) {
            const char c = ink[static_cast<std::size_t>(px)] != 0 ? '#' : ' ';
            p[2 * px] = c;
            p[2 * px + 1] = c;
        }
    }
    return text;
}

}  // namespace tilemark
