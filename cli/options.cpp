#include "cli/options.h"

#include <cctype>
#include <string_view>

namespace tilemark::cli {

namespace {

enum class Id {
    kLevel,
    kVersion,
    kStrictVersion,
    kMask,
    kCell,
    kMargin,
    kType,
    kOutput,
    kSjis,
    kInfo,
    kVerify,
    kInvert,
    kBatch,
    kBatchFormat,
    kJobs,
    kHelp,
    kShowVersion,
};

struct OptionDef {
    Id id;
    char shortName;  // 0 when there is none
    const char* longName;
    bool takesValue;
};

constexpr OptionDef kOptions[] = {
    {Id::kLevel, 'l', "level", true},
    {Id::kVersion, 'v', "symbol-version", true},
    {Id::kStrictVersion, 0, "strict-version", false},
    {Id::kMask, 'm', "mask", true},
    {Id::kCell, 's', "cell", true},
    {Id::kMargin, 0, "margin", true},
    {Id::kType, 't', "type", true},
    {Id::kOutput, 'o', "output", true},
    {Id::kSjis, 0, "sjis", false},
    {Id::kInfo, 0, "info", false},
    {Id::kVerify, 0, "verify", false},
    {Id::kInvert, 0, "invert", false},
    {Id::kBatch, 0, "batch", true},
    {Id::kBatchFormat, 0, "batch-format", true},
    {Id::kJobs, 'j', "jobs", true},
    {Id::kHelp, 'h', "help", false},
    {Id::kShowVersion, 'V', "version", false},
};

struct TypeName {
    PictureType type;
    const char* name;
};

constexpr TypeName kTypes[] = {
    {PictureType::kBmp, "bmp"},   {PictureType::kPng, "png"},     {PictureType::kSvg, "svg"},
    {PictureType::kUtf8, "utf8"}, {PictureType::kAscii, "ascii"}, {PictureType::kGrid, "grid"},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Plain decimal digits only: no sign, no spaces, no suffix.
bool parseNumber(std::string_view s, int low, int high, int& value) {
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    value = v;
    return true;
}

std::optional<PictureType> typeFromName(std::string_view name) {
    for (const TypeName& t : kTypes) {
        if (equalsIgnoringCase(name, t.name)) return t.type;
    }
    return std::nullopt;
}

std::optional<PictureType> typeFromFileName(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::nullopt;
    }
    const std::string_view ext = path.substr(dot + 1);
    for (const char* name : {"bmp", "png", "svg"}) {
        if (equalsIgnoringCase(ext, name)) return typeFromName(name);
    }
    return std::nullopt;
}

// A user's word for a one-line message: at most 40 bytes, cut between UTF-8 characters, and
// control characters shown as '?'.
std::string quoted(std::string_view s) {
    constexpr std::size_t kShown = 40;
    std::string out = "'";
    std::size_t end = s.size();
    if (end > kShown) {
        end = kShown;
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            --end;
    }
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out += c < 0x20 || c == 0x7F ? '?' : s[i];
    }
    return out + (end < s.size() ? "...'" : "'");
}

struct Parser {
    ParseResult result;
    std::optional<PictureType> type;
    bool help = false;
    bool showVersion = false;
    bool textSeen = false;
    bool batchFormatSeen = false;

    bool fail(std::string message) {
        result.action = Action::kUsageError;
        result.error = std::move(message);
        return false;
    }

    bool apply(const OptionDef& option, const std::string& value) {
        Options& o = result.options;
        switch (option.id) {
            case Id::kLevel: {
                constexpr const char* kLevels[] = {"L", "M", "Q", "H"};
                for (int i = 0; i < 4; ++i) {
                    if (equalsIgnoringCase(value, kLevels[i])) {
                        o.ecLevel = i;
                        return true;
                    }
                }
                return fail("error-correction level " + quoted(value) +
                            " is not allowed; use L, M, Q or H");
            }
            case Id::kVersion:
                if (parseNumber(value, 1, 40, o.version)) return true;
                return fail("symbol version " + quoted(value) + " is not allowed; use 1..40");
            case Id::kMask:
                if (parseNumber(value, 0, 7, o.mask)) return true;
                return fail("mask " + quoted(value) + " is not allowed; use 0..7");
            case Id::kCell:
                if (parseNumber(value, 1, 64, o.cell)) return true;
                return fail("cell size " + quoted(value) + " is not allowed; use 1..64");
            case Id::kMargin:
                if (parseNumber(value, 0, 16, o.margin)) return true;
                return fail("margin " + quoted(value) + " is not allowed; use 0..16");
            case Id::kType:
                type = typeFromName(value);
                if (type) return true;
                return fail("picture type " + quoted(value) +
                            " is not allowed; use bmp, png, svg, utf8, ascii or grid");
            case Id::kOutput:
                if (!value.empty()) {
                    o.output = value;
                    return true;
                }
                return fail(
                    "the output file name is empty; give a file name or - for "
                    "standard output");
            case Id::kStrictVersion:
                o.strictVersion = true;
                return true;
            case Id::kSjis:
                o.sjis = true;
                return true;
            case Id::kInfo:
                o.info = true;
                return true;
            case Id::kVerify:
                o.verify = true;
                return true;
            case Id::kInvert:
                o.invert = true;
                return true;
            case Id::kBatch:
                if (!value.empty()) {
                    o.batch = value;
                    return true;
                }
                return fail(
                    "the --batch file name is empty; give a file of records, one a "
                    "line, or - for standard input");
            case Id::kBatchFormat:
                if (value == "text" || value == "tsv") {
                    o.tsv = value == "tsv";
                    batchFormatSeen = true;
                    return true;
                }
                return fail("batch format " + quoted(value) + " is not allowed; use text or tsv");
            case Id::kJobs:
                if (parseNumber(value, 1, 1024, o.jobs)) return true;
                return fail("jobs " + quoted(value) + " is not allowed; use 1..1024");
            case Id::kHelp:
                help = true;
                return true;
            case Id::kShowVersion:
                showVersion = true;
                return true;
        }
        return true;
    }

    bool takeText(const std::string& arg) {
        Options& o = result.options;
        if (textSeen) {
            return fail("more than one TEXT argument (" + quoted(o.text.value_or("-")) + " and " +
                        quoted(arg) + "); quote a text with spaces as one argument");
        }
        textSeen = true;
        if (arg != "-") o.text = arg;
        return true;
    }

    // Fills in the type and checks the options against each other.
    bool finish() {
        Options& o = result.options;
        if (type) {
            o.type = *type;
        } else if (o.output != "-") {
            const std::optional<PictureType> fromName = typeFromFileName(o.output);
            if (!fromName) {
                return fail("cannot tell the picture type from the file name " + quoted(o.output) +
                            "; give -t bmp|png|svg|utf8|ascii|grid or a name ending in .bmp, "
                            ".png or .svg");
            }
            o.type = *fromName;
        } else {
            o.type = PictureType::kUtf8;
        }
        if (o.batch) {
            if (textSeen) {
                return fail("--batch reads its texts from " + quoted(*o.batch) +
                            "; give no TEXT argument with it");
            }
            if (o.output == "-") {
                return fail(
                    "--batch needs -o PATTERN, the name of each record's file (for "
                    "example -o 'label-{n:05}.png')");
            }
        } else if (batchFormatSeen || o.jobs != 0) {
            return fail(std::string(batchFormatSeen ? "--batch-format" : "-j") +
                        " applies to --batch only");
        }
        if (o.strictVersion && o.version == 0) {
            return fail("--strict-version needs a symbol version; give -v N with N in 1..40");
        }
        if (o.invert && o.type != PictureType::kUtf8 && o.type != PictureType::kAscii) {
            return fail(std::string("--invert applies to the types utf8 and ascii only, not to ") +
                        pictureTypeName(o.type));
        }
        return true;
    }
};

const OptionDef* findLong(std::string_view name) {
    for (const OptionDef& option : kOptions) {
        if (name == option.longName) return &option;
    }
    return nullptr;
}

const OptionDef* findShort(char name) {
    for (const OptionDef& option : kOptions) {
        if (option.shortName != 0 && option.shortName == name) return &option;
    }
    return nullptr;
}

std::string valueHint(const OptionDef& option) {
    switch (option.id) {
        case Id::kLevel:
            return "L, M, Q or H";
        case Id::kVersion:
            return "a number 1..40";
        case Id::kMask:
            return "a number 0..7";
        case Id::kCell:
            return "a number 1..64";
        case Id::kMargin:
            return "a number 0..16";
        case Id::kType:
            return "bmp, png, svg, utf8, ascii or grid";
        case Id::kOutput:
            return "a file name or - for standard output";
        case Id::kBatch:
            return "a file of records, one a line, or - for standard input";
        case Id::kBatchFormat:
            return "text or tsv";
        case Id::kJobs:
            return "a number 1..1024";
        default:
            return "";
    }
}

}  // namespace

const char* pictureTypeName(PictureType type) {
    for (const TypeName& t : kTypes) {
        if (t.type == type) return t.name;
    }
    return "?";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    Parser p;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!p.takeText(arg)) return p.result;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionDef* option;
        std::string written;  // the option as the user spelled it, for the messages
        std::optional<std::string> value;
        if (arg[1] == '-') {
            const std::size_t eq = arg.find('=');
            written = arg.substr(0, eq);
            option = findLong(std::string_view(written).substr(2));
            if (eq != std::string::npos) value = arg.substr(eq + 1);
        } else {
            written = arg.substr(0, 2);
            option = findShort(arg[1]);
            if (option != nullptr && arg.size() > 2) {
                if (option->takesValue) {
                    value = arg.substr(2);
                } else {
                    option = nullptr;  // no bundled flags: "-hV" is unknown
                }
            }
            if (option == nullptr) written = arg;
        }
        if (option == nullptr) {
            p.fail("unknown option " + quoted(written) +
                   "; see tilemark --help for the options (names are matched exactly)");
            return p.result;
        }
        if (!option->takesValue && value) {
            p.fail("option " + written + " takes no value");
            return p.result;
        }
        if (option->takesValue && !value) {
            if (i + 1 >= args.size()) {
                p.fail("option " + written + " needs a value: " + valueHint(*option));
                return p.result;
            }
            value = args[++i];
        }
        if (!p.apply(*option, value.value_or(""))) return p.result;
    }
    if (p.help) {
        p.result.action = Action::kHelp;
        return p.result;
    }
    if (p.showVersion) {
        p.result.action = Action::kVersion;
        return p.result;
    }
    p.finish();
    return p.result;
}

const char* usageText() {
    return R"(Usage: tilemark [OPTIONS] [TEXT]
Encodes TEXT as a QR Code symbol and writes it as a picture.
TEXT is UTF-8 and is converted to Shift_JIS (code page 932), so Kanji use the Kanji mode.
Without TEXT, or with TEXT "-", the text is read from standard input (one final line
break dropped). Put "--" before a TEXT that begins with "-".

  -l, --level L|M|Q|H            error-correction level (default L)
  -v, --symbol-version N         1..40; default: the smallest that holds the text
      --strict-version           fail instead of taking a larger version when the text
                                 does not fit N
  -m, --mask N                   mask pattern 0..7; default: chosen by penalty score
  -s, --cell N                   pixels per module (bmp, png) or units (svg), 1..64,
                                 default 5
      --margin N                 light margin in modules, 0..16, default 4
                                 (2 gives the window's picture)
  -t, --type bmp|png|svg|utf8|ascii|grid
                                 default: from the -o file's extension; utf8 without -o
  -o, --output FILE              "-" is standard output (the default)
      --invert                   utf8, ascii: draw the dark modules, for a light terminal
                                 (default: draw the light ones, for a dark terminal)
      --sjis                     the input is already Shift_JIS bytes, taken unchanged
      --info                     on stderr: version, level, mask, each segment (mode,
                                 bytes, bits), data bits used of the capacity, the
                                 penalty score of all eight masks, and for each level
                                 the smallest version that holds the text and the data
                                 bits left
      --verify                   read the finished symbol back with zxing-cpp and
                                 compare its bytes with the text; on a mismatch nothing
                                 is written (exit 1)
      --batch FILE               one picture per line of FILE ("-": standard input),
                                 each named by the -o PATTERN, with every other option
                                 applied to each; see BATCH MODE in tilemark(1)
      --batch-format text|tsv    a line is the text (default), or name<TAB>text
  -j, --jobs N                   records made at once, 1..1024; default: one per
                                 processor
  -h, --help                     this text
  -V, --version                  the tool's version

Exit status: 0 written, 1 the text cannot be encoded or --verify failed,
2 usage error, 3 the output cannot be written. --batch: 0 every record written,
1 any record failed, 2 usage error, 128+N stopped by signal N (Ctrl-C: 130).
-o PATTERN fields: {n} record number, {n:05} zero-padded, {line} input line,
{name} the TSV name made a safe file name; {{ and }} are braces.
See tilemark(1) for the details and examples.
)";
}

}  // namespace tilemark::cli
