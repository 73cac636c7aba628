// The command line of the tool: exact option names, checked values, one message per mistake.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/picture_style.h"
#include "tool/messages/character_sets.h"
#include "tool/messages/text_encoding.h"

namespace tilemark::tool {

// --seg: one segment with its own ECI; the text as given (UTF-8).
struct SegmentOption {
    int eci;  // 0..999999, or -1 ("none", first segment only)
    std::string text;
};

enum class PictureType { kBmp, kPng, kSvg, kEps, kPdf, kUtf8, kAscii, kGrid };

// A request as the command line gives it, every value already in range.
struct Options {
    int ecLevel = 0;  // 0..3 = L, M, Q, H
    int version = 0;  // 0 = smallest that holds the text, else 1..40 (Micro QR: 1..4 = M1..M4)
                      // (rMQR: 1..32)
    bool strictVersion = false;
    int mask = -1;  // -1 = chosen by penalty score, else 0..7
    int cell = 5;   // pixels (bmp, png, or with --dpi any type) or units (svg, eps, pdf) per module
    int margin = 4;  // light modules on every side, 0..16
    PictureType type = PictureType::kUtf8;
    std::string output = "-";              // "-" = standard output
    std::optional<std::string> text;       // absent = read standard input or inputFile
    std::optional<std::string> inputFile;  // -r: the text is this file's content
    bool sjis = false;
    TextEncoding encoding = TextEncoding::kAuto;
    bool eci = false;  // an ECI header also for the character sets readers assume without one
    const CharacterSet* characterSet = nullptr;  // --encoding NAME (encoding is then kNamed)
    int eciNumber = -1;                          // --eci-number: over the bytes as given
    std::vector<SegmentOption> segments;         // --seg, in order
    bool gs1 = false;                            // the text is bracketed GS1 element strings
    int aim = -1;         // --aim: the application indicator byte (0..99, letter + 100)
    int appendIndex = 0;  // --sa-index I: 1..16; 0 = not given
    int appendCount = 0;
    int appendParity = -1;
    bool optimize = false;  // the shortest segmentation instead of the window's plan
    bool info = false;
    bool verify = false;  // read the finished symbol back before anything is written
    bool invert = false;
    bool micro = false;  // a Micro QR symbol (M1..M4)
    bool rmqr = false;   // an rMQR symbol: version 1..32 (R7x43..R17x139), level M or H
    int rmqrHeight = 0;  // rMQR without a version: 0 = any, else the rows, 7..17 and odd
    int split = 0;       // Structured Append: 0 = one symbol, -1 = as few as hold the text, 2..16
    // Batch mode: one picture per line of this file ("-" = standard input), `output` being
    // the pattern of the file names.
    std::optional<std::string> batch;
    bool tsv = false;  // the lines are name<TAB>text
    int jobs = 0;      // records encoded at once; 0 = one per processor
    // --shard K/N: only the records whose number is K modulo N (1 <= K <= N); 1/1 takes all.
    long long shardIndex = 1;
    long long shardCount = 1;
    bool sync = true;  // flush the batch's files to disk before the summary
    // bmp, png, svg, eps, pdf: --fg, --bg (or the defaults of the form) and --dpi.
    PictureStyle style;
    bool invertColours = false;  // a reversed symbol: dark modules lighter than light ones
};

enum class Action { kEncode, kHelp, kVersion, kBadUsage };

struct ParseResult {
    Action action = Action::kEncode;
    Options options;
    std::string error;  // kBadUsage only: what is wrong and what is allowed, one line
};

// Parses the arguments after the program name. Option names match exactly (no prefixes);
// "-xVALUE", "-x VALUE", "--name=VALUE" and "--name VALUE" give values; "--" ends the options;
// a lone "-" is the text argument meaning standard input. -h and -V win over everything else
// that is well-formed.
ParseResult parseOptions(const std::vector<std::string>& args);

// Whether a type is a binary picture that a terminal should not receive.
inline bool isBinary(PictureType type) {
    return type == PictureType::kBmp || type == PictureType::kPng || type == PictureType::kPdf;
}

const char* pictureTypeName(PictureType type);

// The --help text.
const char* usageText();

}  // namespace tilemark::tool
