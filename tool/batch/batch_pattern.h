// The -o pattern of batch mode: how each record's file is named, and whether the names of two
// records can be the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tilemark::tool {

// One piece of a pattern: literal text, or a field filled from the record.
struct PatternPart {
    enum class Kind { kLiteral, kNumber, kLine, kName };
    Kind kind = Kind::kLiteral;
    std::string text;  // kLiteral only
    int width = 0;     // kNumber, kLine: at least this many digits, zero-padded ("{n:05}")
};

// How a pattern keeps names apart.
enum class PatternNames {
    kDistinctByNumber,  // a number field sits where it can always be read back: never equal
    kCheckedByName,     // {name} tells records apart: the files' names must be compared
};

struct BatchPattern {
    std::vector<PatternPart> parts;
    PatternNames names = PatternNames::kDistinctByNumber;
    bool hasName = false;
};

// Parses `pattern`: literal text with the fields {n} (the record number), {line} (its line in
// the input), {n:0W} and {line:0W} (zero-padded to W digits, 1..9) and {name} (the record's
// name, TSV input only); "{{" and "}}" stand for braces. Returns false with `error` set (one
// line, what is wrong and what is allowed) when the pattern is malformed, uses {name} without
// TSV input, or would give every record the same name.
bool parseBatchPattern(std::string_view pattern, bool tsv, BatchPattern& result,
                       std::string& error);

// How the bytes of a record's name are to be read: UTF-8, or Shift_JIS with --sjis.
enum class NameEncoding { kUtf8, kShiftJis };

// A record's name made safe as one UTF-8 file name, character by character in its own
// encoding: '/', '\\', control characters and the invisible characters that hide or turn
// text around (those printable() shows as U+XXXX: C1 controls, U+202E, ...) become '_',
// and so does a leading '.' (no hidden files, no "." or ".."); a Shift_JIS name is converted
// to UTF-8, so that a trail byte 0x5C stays part of its character. Returns false with `error`
// set when the name is empty, is not valid UTF-8 (or Shift_JIS), or is longer than a file
// name may be.
bool sanitiseName(std::string_view name, NameEncoding encoding, std::string& safe,
                  std::string& error);

// The file name of one record. `safeName` is sanitiseName's result (unused without {name}).
std::string expandPattern(const BatchPattern& pattern, long long number, long long line,
                          std::string_view safeName);

}  // namespace tilemark::tool
