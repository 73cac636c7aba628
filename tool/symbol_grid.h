// The tool's copy of a finished symbol's modules: the pictures are drawn from it and --verify
// reads it, so what is checked is what is written.
#pragma once

#include <cstdint>

#include "tilemark/grid_view.hpp"
#include "tilemark/tilemark.hpp"

namespace tilemark::tool {

struct SymbolGrid {
    int size = 0;    // modules per row
    int height = 0;  // rows: size but in rMQR
    // Row by row, GridView::kMaxSize modules a row: cells[y * kMaxSize + x], 1 = dark, 0 =
    // light; only the size x height corner is used.
    std::uint8_t cells[GridView::kMaxSize * GridView::kMaxSize];
    bool micro = false;  // a Micro QR symbol, read with its own quiet zone

    std::uint8_t& at(int x, int y) { return cells[y * GridView::kMaxSize + x]; }
    GridView view() const { return GridView(cells, size, height, 1, GridView::kMaxSize); }
};

// Copies the symbol's modules, row by row through the public view.
void copySymbol(const Symbol& symbol, SymbolGrid& copy);

}  // namespace tilemark::tool
