/*
 * Copies a finished symbol's side length, kind and modules into a SymbolGrid, through a row buffer
 * sized for kMaxModules modules.
 */
#include "symbol_grid.h"

#include <cstdint>

namespace tilemark::cli {

void copySymbol(const Symbol& symbol, SymbolGrid& copy) {
    copy.size = symbol.size();
    copy.micro = symbol.symbology() == Symbology::microQr;
    std::uint8_t row[kMaxModules];
    for (int y = 0; y < copy.size; ++y) {
        symbol.row(y, row);
        for (int x = 0; x < copy.size; ++x)
            copy.grid.at(x, y) = row[x];
    }
}

}  // namespace tilemark::cli
