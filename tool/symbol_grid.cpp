/*
 * Copies a finished symbol's dimensions, Micro QR flag and modules into a SymbolGrid that no
 * longer needs the Symbol.
 */
#include "tool/symbol_grid.h"

namespace tilemark::tool {

// Row y is written from cells[y * kMaxSize], so cells beyond the symbol's width and height keep
// whatever they held before.
void copySymbol(const Symbol& symbol, SymbolGrid& copy) {
    copy.size = symbol.width();
    copy.height = symbol.height();
    copy.micro = symbol.symbology() == Symbology::microQr;
    const GridView grid = symbol.grid();
    for (int y = 0; y < copy.height; ++y)
        grid.row(y, &copy.at(0, y));
}

}  // namespace tilemark::tool
