#include "tool/symbol_grid.h"

#include <span>

namespace tilemark::cli {

void copySymbol(const Symbol& symbol, SymbolGrid& copy) {
    copy.size = symbol.width();
    copy.height = symbol.height();
    copy.micro = symbol.symbology() == Symbology::microQr;
    copy.rmqr = symbol.symbology() == Symbology::rmqr;
    for (int y = 0; y < copy.height; ++y)
        symbol.row(y, std::span<std::uint8_t>(&copy.at(0, y), static_cast<std::size_t>(copy.size)));
}

}  // namespace tilemark::cli
