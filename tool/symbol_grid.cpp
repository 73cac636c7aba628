#include "tool/symbol_grid.h"

#include <span>

namespace tilemark::cli {

void copySymbol(const Symbol& symbol, SymbolGrid& copy) {
    copy.size = symbol.size();
    copy.micro = symbol.symbology() == Symbology::microQr;
    for (int y = 0; y < copy.size; ++y)
        symbol.row(y, std::span<std::uint8_t>(&copy.at(0, y), static_cast<std::size_t>(copy.size)));
}

}  // namespace tilemark::cli
