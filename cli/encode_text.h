// One text as a finished symbol: converted to Shift_JIS, checked, encoded with the options
// and, with --verify, read back. Single runs and every record of a batch go through it.
#pragma once

#include <optional>
#include <string>

#include "options.h"
#include "symbol_grid.h"
#include "tilemark/tilemark.hpp"

namespace tilemark::cli {

// The test seam of --verify: called on the finished symbol and the tool's copy of it just
// before the copy is read back.
using BeforeVerify = void (*)(const Symbol& symbol, SymbolGrid& copy);

// Encodes `input` (UTF-8, or Shift_JIS bytes with options.sjis; not empty) with `encoder`,
// leaving the encoder's result in `result`, the tool's copy of the grid in `symbol` and the
// text's Shift_JIS bytes in `sjis`. Returns 0, or the exit status (1: the text cannot be
// encoded or --verify failed) with `error` set to one line.
int encodeText(Encoder& encoder, SymbolGrid& symbol, std::optional<Result>& result,
               const Options& options, const std::string& input, std::string& sjis,
               std::string& error, BeforeVerify beforeVerify = nullptr);

}  // namespace tilemark::cli
