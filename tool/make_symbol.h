// One text as a finished symbol: put into its character set, checked, encoded with the options
// and, with --verify, read back. Single runs and every record of a batch go through it.
#pragma once

#include <optional>
#include <string>

#include "tilemark/tilemark.hpp"
#include "tool/messages/text_encoding.h"
#include "tool/options/options.h"
#include "tool/symbol_grid.h"

namespace tilemark::tool {

// The test seam of --verify: called on the finished symbol and the tool's copy of it just
// before the copy is drawn and read back.
using BeforeVerify = void (*)(const Symbol& symbol, SymbolGrid& copy);

// Puts `input` (as for makeSymbol) into its character set for the options, with the plan
// --optimize asks for. Returns false with `error` set to one line when the text has no form
// in that set, is empty, or needs an ECI that --micro cannot give.
bool encodeInput(const Options& options, std::string input, EncodedText& encoded,
                 std::string& error);

// Makes the symbol of `input` (UTF-8 without a byte-order mark, or Shift_JIS bytes with
// options.sjis; not empty) with `encoder`, leaving the encoder's result in `result`, the
// tool's copy of the grid in `symbol` and the bytes as stored in `encoded`. Returns 0, or the
// exit status (1: the text cannot be encoded) with `error` set to one line.
int makeSymbol(Encoder& encoder, SymbolGrid& symbol, std::optional<Result>& result,
               EncodedText& encoded, const Options& options, std::string input, std::string& error,
               BeforeVerify beforeVerify = nullptr);

// Why the encoder refused a request the tool checked, as one line: the encoder had no memory
// for its state, or else a fault of tilemark's own.
std::string encoderFault(const Error& e);

// --verify on the finished picture of `symbol` (see verifyPicture): true when it reads back
// as `stored`, else false with `error` set to one line.
bool verifyWritten(const std::string& picture, const SymbolGrid& symbol, const Options& options,
                   const std::string& stored, std::string& error);

// The --info notes on characters of the text that readers may show as others ("note:" lines,
// each ending in '\n'); empty when there is none. They are about the text, whichever symbols
// hold it.
std::string textNotes(const EncodedText& encoded);

// The --info note on the first character in a byte segment of the encoder's last symbol, made
// of `encoded`, whose character set readers must guess (no ECI); empty when there is none.
// Taken before anything else is encoded.
std::string guessedByteSegmentNote(const Encoder& encoder, const EncodedText& encoded, bool micro);

// What --info reports on stderr about a made symbol.
std::string symbolReport(Encoder& encoder, const Symbol& symbol, const Options& options,
                         const EncodedText& encoded);

}  // namespace tilemark::tool
