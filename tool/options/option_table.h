// The tool's options as one table: each option's names, its values, the words its messages use,
// its --help line and its manual paragraph. The parser, the messages, --help and the manual
// page are all made from it; an option is added by adding a row (and storing its value in
// the parser).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tilemark::tool {

enum class OptionId {
    kLevel,
    kVersion,
    kStrictVersion,
    kMask,
    kCell,
    kMargin,
    kType,
    kOutput,
    kReadFrom,
    kInvert,
    kForeground,
    kBackground,
    kDpi,
    kInvertColours,
    kEncoding,
    kEci,
    kEciNumber,
    kSegment,
    kGs1,
    kAim,
    kAppendIndex,
    kAppendCount,
    kAppendParity,
    kOptimize,
    kSjis,
    kInfo,
    kVerify,
    kMicro,
    kRmqr,
    kRmqrHeight,
    kSplit,
    kBatch,
    kBatchFormat,
    kJobs,
    kShard,
    kSync,
    kNoSync,
    kHelp,
    kShowVersion,
};

enum class ValueKind {
    kNone,    // a flag: "--info"
    kNumber,  // plain decimal digits in [low, high]
    kChoice,  // one of `choices`, in either case; the value is its index
    kText,    // any non-empty text
    kColour,  // RRGGBB or RRGGBBAA in hexadecimal digits
};

struct OptionSpec {
    OptionId id;
    char shortName;        // 0 when there is none
    const char* longName;  // without the leading "--"
    ValueKind kind;
    const char* subject;  // the value as messages name it: "symbol version"; nullptr for flags
    int low = 0;          // kNumber: the allowed range
    int high = 0;
    std::span<const char* const> choices = {};  // kChoice: the words, in index order
    // kNumber, kText, kColour: the placeholder, "N", "FILE"; kChoice: when given, the synopsis
    // shows it and the help lists the choices after its text
    const char* valueName = nullptr;
    const char* hint = nullptr;  // kText: what may be given, "a file name or ..."
    // The --help text, lines joined by '\n' (the tool indents and aligns them).
    const char* help = "";
    // The manual page's paragraph, roff; "{range}" is "low to high".
    const char* manual = "";
};

// The picture types of -t, in the order of `PictureType`.
inline constexpr const char* kPictureTypeNames[] = {"bmp", "png",  "svg",   "eps",
                                                    "pdf", "utf8", "ascii", "grid"};

// The character sets of --encoding, in the order of `TextEncoding`; after them come the IANA
// names of characterSets(), choice kTextEncodingNames.size() + k being set k.
inline constexpr const char* kTextEncodingNames[] = {"auto", "sjis", "utf8", "latin1"};

// Every option, in the order --help and the manual page list them.
std::span<const OptionSpec> optionTable();

// The option called --`name` or -`name`, or nullptr. Names match exactly.
const OptionSpec* findLongOption(std::string_view name);
const OptionSpec* findShortOption(char name);

// The --help lines that list a kChoice option's words when it has a valueName: the words
// joined by ", ", in lines of at most `width` characters.
std::string choiceLines(const OptionSpec& option, std::size_t width);

// "L, M, Q or H", "1..40", "a file name or - for standard output": what the value may be.
std::string allowedValues(const OptionSpec& option);

// What "needs a value" says: "a number 1..64", "L, M, Q or H".
std::string valueHint(const OptionSpec& option);

// The option as --help shows it: "-l, --level L|M|Q|H", "    --info".
std::string optionSynopsis(const OptionSpec& option);

// The OPTIONS entries of the manual page: a .TP paragraph for each option.
std::string manualOptionList();

}  // namespace tilemark::tool
