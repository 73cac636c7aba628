#include "tool/symbol_grid.h"

namespace tilemark::cli {

void copySymbol(const Symbol& symbol, SymbolGrid& copy) {
    copy.size = symbol.size();
    copy.micro = symbol.symbology() == Symbology::microQr;
    const GridView grid = symbol.grid();
    for (int y = 0; y < copy.size; ++y)
        grid.row(y, &copy.at(0, y));
}

}  // namespace tilemark::cli
