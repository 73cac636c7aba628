// Where the window puts the symbol and how large it draws a module, at the DPI the window is
// shown at. The layout is given in 96-DPI units and scaled like the rest of the window.
// Portable: no platform calls.
#pragma once

namespace tilemark {

// The DPI at which one layout unit is one pixel.
inline constexpr int kLayoutDpi = 96;

// Top-left corner of the symbol's square in the main window's client area, in layout units.
inline constexpr int kSymbolLeft = 90;
inline constexpr int kSymbolTop = 40;

// The symbol's square on screen, in client pixels.
struct SymbolPlace {
    int left;
    int top;
    int modulePixels;  // side of one module; the margin is two of these
};

// `value` layout units in pixels at `dpi`, to the nearest pixel (halves up). A dpi below 1
// counts as kLayoutDpi. value and dpi up to 65535.
int scaleToDpi(int value, int dpi);

// Pixels per module on screen for `cellSize` pixels per module at 96 DPI: the whole number
// nearest to cellSize * dpi / 96 (halves up), at least 1, so that modules stay crisp. A dpi
// below 1 counts as kLayoutDpi. cellSize 1..20, dpi up to 65535.
int modulePixels(int cellSize, int dpi);

// The scaled origin and module size for a symbol of `cellSize` at `dpi`.
SymbolPlace placeSymbol(int cellSize, int dpi);

}  // namespace tilemark
