// The -o pattern of batch mode: how each record's file is named, and whether the names of two
// records can be the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tilemark::cli {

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

// A record's name made safe as one file name: '/', '\\' and control characters become '_',
// and so does a leading '.' (no hidden files, no "." or ".."). Returns false with `error` set
// when the name is empty or longer than a file name may be.
bool sanitiseName(std::string_view name, std::string& safe, std::string& error);

// The file name of one record. `safeName` is sanitiseName's result (unused without {name}).
std::string expandPattern(const BatchPattern& pattern, long long number, long long line,
                          std::string_view safeName);

}  // namespace tilemark::cli
