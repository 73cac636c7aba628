/*
 * Turns the command line into a ParseResult: options to encode with, a request for help or the
 * version, or one usage error in words. parseOptions walks the arguments once, looks each option
 * up in kOptions and hands it with its value to a Parser, which stores it or fails with a message.
 * Checks that involve several options wait for Parser::finish after the last argument, so options
 * may come in any order. The first failure ends the parse, and the caller must look at the action
 * before using the options.
 */
#include "cli/options.h"

#include <cctype>
#include <string_view>

#include "cli/picture_colours.h"

namespace tilemark::cli {

namespace {

// A new option needs an id here, a row in kOptions and a case in Parser::apply, plus one in
// valueHint if it takes a value.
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
    kForeground,
    kBackground,
    kDpi,
    kInvertColours,
    kHelp,
    kShowVersion,
};

// takesValue steers parseOptions: when it is true and no value is attached, the following argument
// is consumed as the value.
struct OptionDef {
    Id id;
    char shortName;  // 0 when there is none
    const char* longName;
    bool takesValue;
};

// Names are compared with case, so -v (symbol version) and -V (tool version) are two options.
// Lookups return the first matching row, so names must be unique.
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
    {Id::kForeground, 0, "fg", true},
    {Id::kBackground, 0, "bg", true},
    {Id::kDpi, 'd', "dpi", true},
    {Id::kInvertColours, 0, "invert-colours", false},
    {Id::kHelp, 'h', "help", false},
    {Id::kShowVersion, 'V', "version", false},
};

struct TypeName {
    PictureType type;
    const char* name;
};

// Read in both directions: typeFromName goes from a word to a type, pictureTypeName from a type to
// its word. A type without a row here cannot be chosen with -t and is shown as "?".
constexpr TypeName kTypes[] = {
    {PictureType::kBmp, "bmp"},     {PictureType::kPng, "png"},   {PictureType::kSvg, "svg"},
    {PictureType::kEps, "eps"},     {PictureType::kPdf, "pdf"},   {PictureType::kUtf8, "utf8"},
    {PictureType::kAscii, "ascii"}, {PictureType::kGrid, "grid"},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is defined for unsigned char values and EOF; a char above 0x7F can be negative,
        // hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Plain decimal digits only: no sign, no spaces, no suffix.
bool parseNumber(std::string_view s, int low, int high, int& value) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the loop cannot overflow.
    // Leading zeros count: "007" is 7, but ten digits are refused whatever their value.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // value is written on success alone, so a refused number leaves the caller's option as it was.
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

// The last dot must lie in the last path component: in "out.d/picture" the dot is at 3 and the
// slash at 5, so there is no extension. "chart.PNG" gives kPng.
std::optional<PictureType> typeFromFileName(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::nullopt;
    }
    const std::string_view ext = path.substr(dot + 1);
    for (const char* name : {"bmp", "png", "svg", "eps", "pdf"}) {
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
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a first
        // byte. With a three-byte character at offsets 39 to 41, end goes from 40 to 39 and the
        // whole character is left out.
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            --end;
    }
    for (std::size_t i = 0; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out += c < 0x20 || c == 0x7F ? '?' : s[i];
    }
    return out + (end < s.size() ? "...'" : "'");
}

// What has been read so far. The type and the colours stay optional until finish, which must tell
// an omitted option from one given with its default value. A repeated option overwrites the
// earlier value; a second TEXT is an error.
struct Parser {
    ParseResult result;
    std::optional<PictureType> type;
    std::optional<Colour> foreground;
    std::optional<Colour> background;
    bool help = false;
    bool showVersion = false;
    bool textSeen = false;

    // Returns false so that a check can end with return fail(...). Options stored before the
    // failure stay in result.
    bool fail(std::string message) {
        result.action = Action::kUsageError;
        result.error = std::move(message);
        return false;
    }

    // Stores one option; value is empty for a flag. False means that result already holds the
    // usage error.
    bool apply(const OptionDef& option, const std::string& value) {
        Options& o = result.options;
        switch (option.id) {
            case Id::kLevel: {
                constexpr const char* kLevels[] = {"L", "M", "Q", "H"};
                // The index is what gets stored, so "q" gives 2. Messages elsewhere index "LMQH"
                // with the same number, so this order must not change on its own.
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
                // Kept out of the options until finish, because it has to win over the file name's
                // extension even if -o comes later.
                type = typeFromName(value);
                if (type) return true;
                return fail("picture type " + quoted(value) +
                            " is not allowed; use bmp, png, svg, eps, pdf, utf8, ascii or grid");
            case Id::kOutput:
                if (!value.empty()) {
                    o.output = value;
                    return true;
                }
                return fail(
                    "the output file name is empty; give a file name or - for "
                    "standard output");
            case Id::kForeground:
            case Id::kBackground: {
                std::optional<Colour>& colour =
                    option.id == Id::kForeground ? foreground : background;
                colour = parseColour(value);
                if (colour) return true;
                return fail(std::string("colour ") + quoted(value) + " of --" + option.longName +
                            " is not allowed; use RRGGBB or RRGGBBAA in hexadecimal, e.g. "
                            "1b365d or ffffff00 (transparent)");
            }
            case Id::kDpi:
                // The lower limit of 1 matters: finishPictureStyle reads any value but 0 as a sign
                // that --dpi was given.
                if (parseNumber(value, 1, kMaxDotsPerInch, o.style.dotsPerInch)) return true;
                return fail("resolution " + quoted(value) + " is not allowed; use 1.." +
                            std::to_string(kMaxDotsPerInch) + " pixels per inch");
            case Id::kInvertColours:
                o.invertColours = true;
                return true;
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
            case Id::kHelp:
                help = true;
                return true;
            case Id::kShowVersion:
                showVersion = true;
                return true;
        }
        // Each case above returns by itself. An id added without a case would land here and count
        // as accepted.
        return true;
    }

    bool takeText(const std::string& arg) {
        Options& o = result.options;
        // A separate flag is needed because "-" leaves o.text unset, just as no TEXT does; a
        // second argument after "-" is still refused.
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
        // The type is settled first because the later checks depend on it: -t wins, then the
        // extension of the -o name, then utf8 for standard output. So -t svg -o a.png selects svg.
        if (type) {
            o.type = *type;
        } else if (o.output != "-") {
            const std::optional<PictureType> fromName = typeFromFileName(o.output);
            if (!fromName) {
                return fail("cannot tell the picture type from the file name " + quoted(o.output) +
                            "; give -t bmp|png|svg|eps|pdf|utf8|ascii|grid or a name ending in "
                            ".bmp, .png, .svg, .eps or .pdf");
            }
            o.type = *fromName;
        } else {
            o.type = PictureType::kUtf8;
        }
        // Version 0 stands for no -v, which is why apply accepts numbers from 1 up.
        if (o.strictVersion && o.version == 0) {
            return fail("--strict-version needs a symbol version; give -v N with N in 1..40");
        }
        if (o.invert && o.type != PictureType::kUtf8 && o.type != PictureType::kAscii) {
            return fail(std::string("--invert applies to the types utf8 and ascii only, not to ") +
                        pictureTypeName(o.type));
        }
        return finishPictureStyle();
    }

    // The colours and the resolution, for the types that have them.
    bool finishPictureStyle() {
        Options& o = result.options;
        // Types without colours refuse all four options. The first one found, in the order of the
        // chain below, is named in the message.
        if (!takesColours(o.type)) {
            const char* given = foreground                 ? "--fg"
                                : background               ? "--bg"
                                : o.style.dotsPerInch != 0 ? "--dpi"
                                : o.invertColours          ? "--invert-colours"
                                                           : nullptr;
            if (given == nullptr) return true;
            return fail(
                std::string(given) +
                " applies to the picture types bmp, png, svg, eps and pdf, not to " +
                pictureTypeName(o.type) +
                (o.type == PictureType::kGrid ? "" : "; --invert chooses a terminal's colours"));
        }
        // --invert-colours swaps just the defaults: alone it gives white dark modules on black,
        // while with --bg 1b365d the light modules take that colour and the dark ones stay white.
        o.style.dark = foreground.value_or(o.invertColours ? kWhite : kBlack);
        o.style.light = background.value_or(o.invertColours ? kBlack : kWhite);
        const std::string problem = checkPictureColours(o.style, o.type, o.invertColours);
        return problem.empty() || fail(problem);
    }
};

// Expects the name without its dashes and matches it in full: "lev" does not find "level". The
// pointer refers to kOptions and stays valid for the whole run.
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

// Completes the message for an option whose value is absent. The ranges repeat those in
// Parser::apply and must be changed together with them.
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
            return "bmp, png, svg, eps, pdf, utf8, ascii or grid";
        case Id::kForeground:
        case Id::kBackground:
            return "a colour RRGGBB or RRGGBBAA";
        case Id::kDpi:
            return "a number 1.." + std::to_string(kMaxDotsPerInch);
        case Id::kOutput:
            return "a file name or - for standard output";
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

// args holds the user's words alone: element 0 is read as an argument, not as the program's name.
ParseResult parseOptions(const std::vector<std::string>& args) {
    Parser p;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The size test sends both the empty argument and "-" to takeText. After "--" everything
        // goes there, so -- -5 encodes "-5".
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
            // Splits at the first equals sign: --cell=8 gives --cell and 8, and --output=a=b keeps
            // a=b as the value. Without a sign value stays unset; --cell= sets an empty value,
            // which apply refuses.
            const std::size_t eq = arg.find('=');
            written = arg.substr(0, eq);
            option = findLong(std::string_view(written).substr(2));
            if (eq != std::string::npos) value = arg.substr(eq + 1);
        } else {
            // A short option has its value attached directly: -s8 gives 8, whereas -s=8 gives
            // "=8", which parseNumber refuses.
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
        // Reached by the long form, as in --info=1; a flag with characters attached to its short
        // form was rejected above.
        if (!option->takesValue && value) {
            p.fail("option " + written + " takes no value");
            return p.result;
        }
        if (option->takesValue && !value) {
            if (i + 1 >= args.size()) {
                p.fail("option " + written + " needs a value: " + valueHint(*option));
                return p.result;
            }
            // The next argument is taken whatever it looks like, so -o - means standard output and
            // -o --info names a file "--info". Advancing i keeps the loop from reading it again.
            value = args[++i];
        }
        if (!p.apply(*option, value.value_or(""))) return p.result;
    }
    // Answered after the loop, so a bad argument anywhere still gives a usage error. finish is
    // skipped: --strict-version --help prints the help although -v is absent. Help wins over
    // version.
    if (p.help) {
        p.result.action = Action::kHelp;
        return p.result;
    }
    if (p.showVersion) {
        p.result.action = Action::kVersion;
        return p.result;
    }
    // The returned bool can be dropped, as a failure has already set the action and the message in
    // result.
    p.finish();
    return p.result;
}

// The limits are typed out here and do not follow the code: a range changed in Parser::apply, or a
// new kMaxDotsPerInch, must be changed here too.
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
  -s, --cell N                   pixels per module, 1..64, default 5; without --dpi,
                                 svg counts CSS pixels (1/96 in), eps and pdf points
                                 (1/72 in)
      --margin N                 light margin in modules, 0..16, default 4
                                 (2 gives the window's picture)
  -t, --type bmp|png|svg|eps|pdf|utf8|ascii|grid
                                 default: from the -o file's extension; utf8 without -o
  -o, --output FILE              "-" is standard output (the default)
      --invert                   utf8, ascii: draw the dark modules, for a light terminal
                                 (default: draw the light ones, for a dark terminal)
      --fg RRGGBB[AA]            bmp, png, svg, eps, pdf: the dark modules' colour,
                                 default 000000; AA is alpha, 00 transparent to ff opaque
      --bg RRGGBB[AA]            the light modules' and margin's colour, default ffffff;
                                 transparent in png, svg, pdf and (alpha 00 only) eps
  -d, --dpi N                    1..10000 pixels per inch: recorded in png and bmp, and
                                 the printed size of svg, eps and pdf: a module is cell/N in
      --invert-colours           a reversed symbol, dark modules lighter than light ones
                                 (default ffffff on 000000), for readers that read it
      --sjis                     the input is already Shift_JIS bytes, taken unchanged
      --info                     on stderr: version, level, mask, each segment (mode,
                                 bytes, bits), data bits used of the capacity, the
                                 penalty score of all eight masks, and for each level
                                 the smallest version that holds the text and the data
                                 bits left
      --verify                   read the finished symbol back with zxing-cpp and
                                 compare its bytes with the text; on a mismatch nothing
                                 is written (exit 1)
  -h, --help                     this text
  -V, --version                  the tool's version

Colours are refused when the light modules are not lighter than the dark ones (darker
with --invert-colours) by a symbol contrast (luminance difference) of at least 40 %.

Exit status: 0 written, 1 the text cannot be encoded or --verify failed,
2 usage error, 3 the output cannot be written.
See tilemark(1) for the details and examples.
)";
}

}  // namespace tilemark::cli
