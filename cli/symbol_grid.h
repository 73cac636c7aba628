// The tool's copy of a finished symbol's modules: the pictures are drawn from it and --verify
// reads it, so what is checked is what is written.
#pragma once

#include "encoder_state.h"
#include "tilemark/tilemark.hpp"

namespace tilemark::cli {

struct SymbolGrid {
    int size = 0;        // modules per side
    ModuleGrid grid;     // 1 = dark, 0 = light; only the size x size corner is used
    bool micro = false;  // a Micro QR symbol, read with its own quiet zone
};

// Copies the symbol's modules, row by row through the public view.
void copySymbol(const Symbol& symbol, SymbolGrid& copy);

}  // namespace tilemark::cli
