/*
 * Scales layout units to pixels in integer arithmetic, with one rounding rule for both origin and
 * module size.
 */
#include "windows/symbol_layout.h"

namespace tilemark {

namespace {

int validDpi(int dpi) {
    return dpi < 1 ? kLayoutDpi : dpi;
}

}  // namespace

int scaleToDpi(int value, int dpi) {
    // Adding half the divisor rounds halves up: 5 at 144 DPI is (720 + 48) / 96 = 8.
    return (value * validDpi(dpi) + kLayoutDpi / 2) / kLayoutDpi;
}

int modulePixels(int cellSize, int dpi) {
    const int pixels = scaleToDpi(cellSize, dpi);
    return pixels < 1 ? 1 : pixels;
}

SymbolPlace placeSymbol(int cellSize, int dpi) {
    return SymbolPlace{scaleToDpi(kSymbolLeft, dpi), scaleToDpi(kSymbolTop, dpi),
                       modulePixels(cellSize, dpi)};
}

}  // namespace tilemark
