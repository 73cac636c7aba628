/*
 * Parses the -o pattern once into a list of parts and then builds each record's file name from
 * that list. splitPattern fills the list and chooseNames judges it as a whole: either a number
 * field alone keeps names apart, or the names have to be compared. sanitiseName prepares what goes
 * into {name}, and expandPattern inserts it unchanged, so the cleaning has to come first.
 */
#include "tool/batch/batch_pattern.h"

#include <cstdio>

#include "text/utf8_codec.h"
#include "tool/messages/printable_text.h"
#include "tool/messages/shift_jis.h"
#include "tool/messages/utf8_text.h"

namespace tilemark::tool {

namespace {

constexpr std::size_t kMaxNameBytes = 200;  // leaves room in a 255-byte file name

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Both numbers differ between any two records of a batch, so either can keep names apart.
bool isNumber(const PatternPart& part) {
    return part.kind == PatternPart::Kind::kNumber || part.kind == PatternPart::Kind::kLine;
}

// Whether the number field at `at` can always be read back from a finished name: everything
// on one side of it is fixed text, and a non-digit (or the end) bounds it on the other. Two
// records' numbers differ, so their names then differ too, whatever else they hold.
bool readableNumber(const std::vector<PatternPart>& parts, std::size_t at) {
    // In "{name}{n}" the number is not readable: name "a1" with record 2 and name "a" with record
    // 12 both give "a12". In "{name}-{n}" the '-' bounds it, and nothing but fixed text follows.
    bool fixedBefore = true;
    for (std::size_t i = 0; i < at; ++i)
        fixedBefore = fixedBefore && parts[i].kind == PatternPart::Kind::kLiteral;
    bool fixedAfter = true;
    for (std::size_t i = at + 1; i < parts.size(); ++i)
        fixedAfter = fixedAfter && parts[i].kind == PatternPart::Kind::kLiteral;
    // front() and back() need literal parts that are not empty, which splitPattern sees to.
    const bool boundedAfter =
        at + 1 == parts.size() ||
        (parts[at + 1].kind == PatternPart::Kind::kLiteral && !isDigit(parts[at + 1].text.front()));
    const bool boundedBefore = at == 0 || (parts[at - 1].kind == PatternPart::Kind::kLiteral &&
                                           !isDigit(parts[at - 1].text.back()));
    return (fixedBefore && boundedAfter) || (fixedAfter && boundedBefore);
}

bool parseField(std::string_view field, PatternPart& part) {
    const std::size_t colon = field.find(':');
    // Without a colon, find() gives npos and the whole field is the key.
    const std::string_view key = field.substr(0, colon);
    // "name:05" does not match here and fails below, since a name takes no width.
    if (key == "name" && colon == std::string_view::npos) {
        part.kind = PatternPart::Kind::kName;
        return true;
    }
    if (key == "n") {
        part.kind = PatternPart::Kind::kNumber;
    } else if (key == "line") {
        part.kind = PatternPart::Kind::kLine;
    } else {
        return false;
    }
    if (colon == std::string_view::npos) return true;
    const std::string_view format = field.substr(colon + 1);
    // Exactly a '0' and one digit from 1 to 9: "05" gives width 5, while "5", "00" and "010" are
    // refused.
    if (format.size() != 2 || format[0] != '0' || format[1] < '1' || format[1] > '9') return false;
    part.width = format[1] - '0';
    return true;
}

// The pattern's literal text and fields, in order; false with `error` set at a malformed
// brace or field.
bool splitPattern(std::string_view pattern, BatchPattern& result, std::string& error) {
    std::string literal;
    // Gathers ordinary characters and doubled braces into one part, and stores no empty part.
    const auto endLiteral = [&] {
        if (!literal.empty()) result.parts.push_back({PatternPart::Kind::kLiteral, literal, 0});
        literal.clear();
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces are tested before single ones, or "{{" would open a field. "{{{n}}}" thus
        // gives a literal '{', the number and a literal '}'.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            literal += c;
            ++i;
            continue;
        }
        if (c == '}') {
            error = "the -o pattern has a '}' that closes nothing; write }} for a brace";
            return false;
        }
        if (c != '{') {
            literal += c;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        PatternPart part;
        if (close == std::string_view::npos ||
            !parseField(pattern.substr(i + 1, close - i - 1), part)) {
            // A field that never closes is quoted by its first 12 characters at most, to keep the
            // message short.
            const std::string_view shown =
                pattern.substr(i, close == std::string_view::npos ? 12 : close - i + 1);
            error = "the -o pattern has the unknown field '" + std::string(shown) +
                    "'; use {n}, {n:05}, {line}, {line:05} or {name}, and {{ or }} for a brace";
            return false;
        }
        // The text gathered so far stands before the field, so it has to be stored first.
        endLiteral();
        result.hasName = result.hasName || part.kind == PatternPart::Kind::kName;
        result.parts.push_back(part);
        // The loop's own step then moves past the closing brace.
        i = close;
    }
    endLiteral();
    return true;
}

// How the fields keep two records' names apart; false with `error` set when they may not.
bool chooseNames(bool tsv, BatchPattern& result, std::string& error) {
    if (result.hasName && !tsv) {
        error =
            "the -o pattern uses {name}, which only --batch-format tsv gives; use {n} or "
            "{line}, or give the records as name<TAB>text with --batch-format tsv";
        return false;
    }
    // One readable number is enough, and it is looked for before {name} is considered:
    // "{name}-{n}.png" needs no comparison of names.
    for (std::size_t i = 0; i < result.parts.size(); ++i) {
        if (isNumber(result.parts[i]) && readableNumber(result.parts, i)) {
            result.names = PatternNames::kDistinctByNumber;
            return true;
        }
    }
    if (result.hasName) {
        result.names = PatternNames::kCheckedByName;
        return true;
    }
    // Without {name}, a number can still be unreadable: in "{n}{line}" the two run together with
    // nothing to part them.
    bool hasNumber = false;
    for (const PatternPart& part : result.parts)
        hasNumber = hasNumber || isNumber(part);
    error = hasNumber ? "the -o pattern has no {n} or {line} kept apart from the other fields "
                        "by fixed text, so two records could get the same name; put a "
                        "character that is no digit between them (for example "
                        "-o '{name}-{n}.png')"
                      : "the -o pattern would give every record the same file name; put {n}, "
                        "{line} or {name} in it (for example -o 'label-{n:05}.png')";
    return false;
}

}  // namespace

bool parseBatchPattern(std::string_view pattern, bool tsv, BatchPattern& result,
                       std::string& error) {
    // Clears parts left by an earlier call, since splitPattern only appends. After a failure
    // `result` may be partly filled.
    result = {};
    return splitPattern(pattern, result, error) && chooseNames(tsv, result, error);
}

namespace {

// Characters that a file name would show otherwise than they are, or not at all.
bool unsafeInName(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || cp == '/' || cp == '\\' || isHiddenCharacter(cp);
}

}  // namespace

bool sanitiseName(std::string_view name, NameEncoding encoding, std::string& safe,
                  std::string& error) {
    if (name.empty()) {
        error = "the record's name is empty; give every record a name before the TAB";
        return false;
    }
    // Both encodings end up as UTF-8 here, so one loop can judge whole characters.
    std::string utf8;
    if (encoding == NameEncoding::kShiftJis) {
        if (!shiftJisToUtf8(name, utf8)) {
            error =
                "the record's name is not Shift_JIS text; give the names in Shift_JIS with "
                "--sjis";
            return false;
        }
    } else {
        if (!checkUtf8(name, error)) {
            error = "the record's name is not text: " + error;
            return false;
        }
        utf8.assign(name);
    }
    safe.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        // The loop relies on the text being well-formed by now: a length of 0 would leave `i`
        // where it is.
        const int n = text::decodeUtf8Char(utf8, i, cp);
        if (unsafeInName(cp)) {
            // One '_' replaces a whole character, whatever its length. Different names can become
            // equal this way: "a/b" and "a\b" both give "a_b".
            safe += '_';
        } else {
            safe.append(utf8, i, static_cast<std::size_t>(n));
        }
        i += static_cast<std::size_t>(n);
    }
    // Measured after the replacements, which can shorten a name: U+202E goes from three bytes to
    // one.
    if (safe.size() > kMaxNameBytes) {
        error = "the record's name has " + std::to_string(safe.size()) +
                " bytes as a UTF-8 file name; at most " + std::to_string(kMaxNameBytes) +
                " make a file name";
        return false;
    }
    // One byte replaces another, so the length checked above still holds.
    if (safe.front() == '.') safe.front() = '_';
    return true;
}

std::string expandPattern(const BatchPattern& pattern, long long number, long long line,
                          std::string_view safeName) {
    std::string out;
    for (const PatternPart& part : pattern.parts) {
        switch (part.kind) {
            case PatternPart::Kind::kLiteral:
                out += part.text;
                break;
            case PatternPart::Kind::kName:
                out += safeName;
                break;
            case PatternPart::Kind::kNumber:
            case PatternPart::Kind::kLine: {
                char digits[32];
                // The width is a minimum: with 5, 42 becomes "00042" and 123456 stays whole. Width
                // 0 pads nothing. The widest long long has 20 characters with its sign, so 32
                // bytes are enough.
                std::snprintf(digits, sizeof digits, "%0*lld", part.width,
                              part.kind == PatternPart::Kind::kNumber ? number : line);
                out += digits;
                break;
            }
        }
    }
    return out;
}

}  // namespace tilemark::tool
