// Where the last successful drawing put the symbol's square, in client pixels of the window.
#pragma once

namespace tilemark {

// The square always starts here in the main window's client area.
inline constexpr int kSymbolLeft = 90;
inline constexpr int kSymbolTop = 40;

// All zero until the first successful drawing; a failed drawing leaves it unchanged.
struct ImageRect {
    int x;
    int y;
    int width;   // cellSize * (size + 4): the symbol plus a two-module margin on each side
    int height;  // equal to width
};

}  // namespace tilemark
