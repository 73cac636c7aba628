/*
 * Turns the command line's arguments into a ParseResult in two stages. parseOptions first walks
 * the arguments in order: an option passes through takeOption, spelledOption and apply, a text
 * through takeText, and the first failure ends the parse. Parser::end then chooses help, the
 * version or finish, which tests the options against each other and fills in defaults that depend
 * on several of them. All steps share one Parser, whose extra members record what was given where
 * the stored value cannot tell. A failing step has already set the action and message through
 * fail, so its callers only pass false on.
 */
#include "tool/options/options.h"

#include <cctype>
#include <iterator>
#include <string_view>

#include "text/ascii.h"
#include "tool/info/micro_name.h"
#include "tool/messages/character_sets.h"
#include "tool/messages/printable_text.h"
#include "tool/options/option_table.h"
#include "tool/options/picture_colours.h"
#include "tool/options/rmqr_names.h"

namespace tilemark::tool {

namespace {

using text::equalsIgnoringAsciiCase;

// Plain decimal digits only: no sign, no spaces, no suffix. Leading zeros are allowed in any
// number, so only the digits after them can make a value too large.
bool parseNumber(std::string_view s, int low, int high, int& value) {
    // The empty string needs its own test: find_first_not_of returns npos for it just as for a
    // string of digits, and it would go on to be read as 0.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const std::size_t first = s.find_first_not_of('0');
    // "007" becomes "7". A value of zeros only, such as "000", has no first other digit and
    // becomes "0", so at least one digit is left.
    const std::string_view digits = first == std::string_view::npos ? "0" : s.substr(first);
    // Nine digits reach at most 999999999, which fits an int of 32 bits, so the loop below cannot
    // overflow. The test has to come before the loop, and a `high` above that number could not be
    // reached.
    if (digits.size() > 9) return false;
    int v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    // `value` is written only after the range check, so a refused number leaves the caller's
    // variable as it was.
    if (v < low || v > high) return false;
    value = v;
    return true;
}

// "K/N" with 1 <= K <= N <= 1000000.
bool parseShard(std::string_view s, long long& index, long long& count) {
    // Splits at the first slash. In "1/2/3" the second part is "2/3", which parseNumber refuses
    // for its slash.
    const std::size_t slash = s.find('/');
    int k = 0, n = 0;
    // The order of the tests matters: without a slash neither substr is reached, and k and n are
    // compared only once both are parsed. "2/2" passes, "3/2" does not.
    if (slash == std::string_view::npos || !parseNumber(s.substr(0, slash), 1, 1000000, k) ||
        !parseNumber(s.substr(slash + 1), 1, 1000000, n) || k > n)
        return false;
    // The index stays counted from 1, as the user wrote it.
    index = k;
    count = n;
    return true;
}

// The index of `word` among an option's choices, in either case, or -1.
int choiceIndex(const OptionSpec& option, std::string_view word) {
    // The position found is the option's value from here on: takeEncoding and store turn it into
    // enum values, so the order of a row's choices must match the enum it stands for.
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
        if (equalsIgnoringAsciiCase(word, option.choices[i])) return static_cast<int>(i);
    }
    return -1;
}

// The picture type that a file name's extension gives. Only the five types listed in the loop can
// come from a name; "x.utf8" or "x.grid" gives nothing, like an unknown extension.
std::optional<PictureType> typeFromFileName(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: in "out.png/label" the dot is at 3 and
    // the slash at 7, so the name has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::nullopt;
    }
    // Only the part after the last dot counts, so "a.svg.png" is a PNG name. A name ending in a
    // dot has an empty extension, which matches no type.
    const std::string_view ext = path.substr(dot + 1);
    for (PictureType type : {PictureType::kBmp, PictureType::kPng, PictureType::kSvg,
                             PictureType::kEps, PictureType::kPdf}) {
        if (equalsIgnoringAsciiCase(ext, pictureTypeName(type))) return type;
    }
    return std::nullopt;
}

// A user's word for a one-line message: at most 40 bytes, cut between UTF-8 characters, with
// control and invisible characters shown escaped.
std::string quoted(std::string_view s) {
    // The limit counts the bytes of the user's word before escaping, so the text shown can come
    // out longer.
    constexpr std::size_t kShown = 40;
    std::string out = "'";
    std::size_t end = s.size();
    if (end > kShown) {
        end = kShown;
        // s[end] is the first byte left out. If it is a UTF-8 continuation byte (10xxxxxx), the
        // cut falls inside a character and moves back to its lead byte. With a three-byte
        // character at 39..41, end goes from 40 to 39 and the whole character is dropped.
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            --end;
    }
    return out + printable(s.substr(0, end)) + (end < s.size() ? "...'" : "'");
}

// The option that `arg` spells, or nullptr: "--name", "--name=VALUE", "-x" or "-xVALUE".
// `written` is the option as the user spelled it, for the messages; `value` a value given in
// the same argument.
const OptionSpec* spelledOption(const std::string& arg, std::string& written,
                                std::optional<std::string>& value) {
    // Reading arg[1] needs an argument of at least two characters; parseOptions sends shorter ones
    // to takeText.
    if (arg[1] == '-') {
        const std::size_t eq = arg.find('=');
        // "--level=H" has eq 7, which gives the name "--level" and the value "H". Without "=", eq
        // is npos and substr takes the whole argument.
        written = arg.substr(0, eq);
        const OptionSpec* option = findLongOption(std::string_view(written).substr(2));
        if (eq == 2) written = arg;  // "--=x" has no name to show
        // "--output=" gives an empty value, not an absent one. The difference matters to
        // takeOption, which takes the next argument only when the value is absent.
        if (eq != std::string::npos) value = arg.substr(eq + 1);
        return option;
    }
    written = arg.substr(0, 2);
    const OptionSpec* option = findShortOption(arg[1]);
    if (option != nullptr && arg.size() > 2) {
        // Everything after the letter is the value, so "-v7" gives "7". An equals sign is not
        // skipped here: "-v=7" gives "=7".
        if (option->kind != ValueKind::kNone) {
            value = arg.substr(2);
        } else {
            option = nullptr;  // no bundled flags: "-hV" is unknown
        }
    }
    // For an unknown option the message shows the whole argument, not just its first two
    // characters.
    if (option == nullptr) written = arg;
    return option;
}

// What a TEXT of "-" means.
enum class Dash { kStandardInput, kText };

// Collects the options while the arguments are read, then checks them together. Most values go
// straight into result.options; the other members hold what must wait for the last argument, or
// what tells a given value from a default. The take and finish methods return false once fail has
// been called.
struct Parser {
    ParseResult result;
    // Empty until -t is given; finishType then works the type out from the output name.
    std::optional<PictureType> type;
    std::optional<Colour> foreground;
    std::optional<Colour> background;
    bool help = false;
    bool showVersion = false;
    // Also set for a TEXT of "-", which leaves options.text empty. Tests that must notice any TEXT
    // argument use this and not options.text.
    bool textSeen = false;
    // Lets finish set the narrower margin of Micro QR and rMQR without overriding one the user
    // chose.
    bool marginGiven = false;
    bool microVersionGiven = false;  // -v M1..M4
    bool rmqrVersionGiven = false;   // -v R7x43..R17x139
    // Lets finishRmqr choose level M when no -l was given, yet refuse a level L that was asked
    // for.
    bool levelGiven = false;
    bool batchFormatSeen = false;
    bool shardSeen = false;
    bool syncSeen = false;

    // Returns false so that a check can record its message and leave in one statement. A second
    // call would replace the first message, which is why callers stop at the first false.
    bool fail(std::string message) {
        result.action = Action::kBadUsage;
        result.error = std::move(message);
        return false;
    }

    // Checks the value against the option's row, then stores it.
    bool apply(const OptionSpec& option, const std::string& value) {
        // The names of Micro QR and rMQR versions are taken before checkValue, which would hold
        // them to the option's row. For "M3" the digit character minus '0' gives version 3.
        if (option.id == OptionId::kVersion && isMicroVersionName(value))
            return takeMicroVersion(value[1] - '0');
        // A negative result means the value is not shaped as an rMQR size and goes on to the
        // ordinary check. Zero is let through on purpose, so that takeRmqrVersion can refuse it
        // with a message of its own.
        if (option.id == OptionId::kVersion && rmqrVersionNamed(value) >= 0)
            return takeRmqrVersion(value);
        // These three options have value forms that no ValueKind describes, so their methods check
        // and store the value themselves and checkValue is skipped.
        if (option.id == OptionId::kSegment) return takeSegment(option, value);
        if (option.id == OptionId::kAim) return takeAim(option, value);
        if (option.id == OptionId::kSplit) return takeSplit(option, value);
        int number = 0;
        std::optional<Colour> colour;
        // `number` stays 0 for texts, colours and flags; store uses it only for options whose
        // value is a number or a choice.
        if (!checkValue(option, value, number, colour)) return false;
        // The colours are kept here because store receives only a number and the text, not the
        // parsed colour.
        if (option.id == OptionId::kForeground) foreground = colour;
        if (option.id == OptionId::kBackground) background = colour;
        return store(option.id, number, value);
    }

    // The value as the option's kind allows it: `number` a number's value or a choice's
    // index, `colour` a colour's.
    bool checkValue(const OptionSpec& option, const std::string& value, int& number,
                    std::optional<Colour>& colour) {
        switch (option.kind) {
            case ValueKind::kNumber:
                if (!parseNumber(value, option.low, option.high, number))
                    return refuse(option, value);
                break;
            case ValueKind::kChoice:
                number = choiceIndex(option, value);
                if (number < 0) return refuse(option, value);
                break;
            case ValueKind::kText:
                // The row's hint is appended to the message, so a kText row needs one.
                if (value.empty()) {
                    return fail(std::string("the ") + option.subject + " is empty; give " +
                                option.hint);
                }
                break;
            case ValueKind::kColour:
                colour = parseColour(value);
                if (!colour) return refuse(option, value);
                break;
            // Nothing to check: takeOption has refused a flag with a value and passes an empty
            // string.
            case ValueKind::kNone:
                break;
        }
        return true;
    }

    // -v M1..M4.
    static bool isMicroVersionName(const std::string& value) {
        // The length test keeps out "M12", and the digit test "M0" and "M5"; those fall through to
        // the row's own check.
        return value.size() == 2 && (value[0] == 'M' || value[0] == 'm') && value[1] >= '1' &&
               value[1] <= '4';
    }

    // The three version methods write the same version field, and the two flags tell which family
    // its number belongs to. Each method resets the flags that are not its own, so the last -v
    // decides the meaning.
    bool takeQrVersion(int version) {
        result.options.version = version;
        microVersionGiven = false;
        rmqrVersionGiven = false;
        return true;
    }

    // Stores 1..4 for M1..M4 and turns on Micro QR, so "-v M2" needs no --micro beside it.
    bool takeMicroVersion(int version) {
        result.options.version = version;
        result.options.micro = true;
        microVersionGiven = true;
        rmqrVersionGiven = false;
        return true;
    }

    // A name shaped as an rMQR size, which must be one.
    bool takeRmqrVersion(const std::string& value) {
        // apply has already seen that this is not negative. Zero means the name has the right
        // shape but no such size exists.
        const int rmqrVersion = rmqrVersionNamed(value);
        if (rmqrVersion == 0) {
            return fail("rMQR size " + quoted(value) + " does not exist; use " + rmqrSizeList());
        }
        // The number stored is the rMQR version, not a QR Code one; rmqrVersionGiven must be set
        // with it, or finishRmqr would refuse it as a QR Code version.
        result.options.version = rmqrVersion;
        result.options.rmqr = true;
        rmqrVersionGiven = true;
        microVersionGiven = false;
        return true;
    }

    // "ECI:TEXT", the ECI a designator, "none" or a character set's name.
    bool takeSegment(const OptionSpec& option, const std::string& value) {
        Options& o = result.options;
        // Splits at the first colon, so the text may hold colons itself: "none:a:b" has the ECI
        // "none" and the text "a:b".
        const std::size_t colon = value.find(':');
        if (colon == std::string::npos || colon + 1 == value.size()) {
            return fail("segment " + quoted(value) + " is not allowed; use " + option.hint +
                        ", and a TEXT of at least one character");
        }
        const std::string_view eci = std::string_view(value).substr(0, colon);
        // -1 is stored for a segment without an ECI; designators are 0 or more.
        int number = -1;
        if (const CharacterSet* set = findCharacterSet(eci)) {
            number = set->eci;
        } else if (equalsIgnoringAsciiCase(eci, "none")) {
            // An ECI stays in force until the next one, so a later segment without its own would
            // be read under the one before it. The first segment has none before it.
            if (!o.segments.empty()) {
                return fail("segment " + quoted(value) +
                            ": only the first --seg may have no ECI (none); give a designator "
                            "or a name of --encoding");
            }
        } else if (!parseNumber(eci, 0, 999999, number)) {
            return fail("segment " + quoted(value) + " has the ECI " + quoted(std::string(eci)) +
                        ", which is not allowed; use a number 0..999999 or a name of --encoding "
                        "(see tilemark --help)");
        }
        // The set is looked up again by its number, so a bare designator of a known set meets the
        // same check as the set's name.
        if (const CharacterSet* set = characterSetOfEci(number); set && !convertsInto(*set))
            return fail(needsPackagedTool("segment " + quoted(value), *set));
        // Tested before the new segment is added: the sixteenth is accepted and the seventeenth
        // refused.
        if (o.segments.size() == 16) {
            return fail("more than 16 --seg segments; a symbol takes at most 16");
        }
        o.segments.push_back({number, value.substr(colon + 1)});
        return true;
    }

    // Two digits, or a letter.
    bool takeAim(const OptionSpec& option, const std::string& value) {
        // The casts to unsigned char are needed because isdigit and isalpha are undefined for
        // negative values, which the bytes of non-ASCII text can have where char is signed.
        const bool digits = value.size() == 2 &&
                            std::isdigit(static_cast<unsigned char>(value[0])) &&
                            std::isdigit(static_cast<unsigned char>(value[1]));
        const bool letter = value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]));
        // "37" gives 3 * 10 + 7 = 37 and "A" gives 65 + 100 = 165. Two digits end at 99, so the
        // two forms cannot collide, and both are at least 0, which the later checks read as "--aim
        // was given".
        if (!digits && !letter) return refuse(option, value);
        // The standard's indicator byte: the number itself, or the letter's code + 100.
        result.options.aim = digits ? (value[0] - '0') * 10 + (value[1] - '0') : value[0] + 100;
        return true;
    }

    // "auto", or a number of symbols.
    bool takeSplit(const OptionSpec& option, const std::string& value) {
        int number = 0;
        // The split field has three meanings: 0 is no split, -1 lets the tool choose the number of
        // symbols, and 2..16 is the number asked for. "1" is refused.
        if (equalsIgnoringAsciiCase(value, "auto")) {
            result.options.split = -1;
            return true;
        }
        if (parseNumber(value, 2, 16, number)) {
            result.options.split = number;
            return true;
        }
        return refuse(option, value);
    }

    // The message for a value outside what the row allows. For the version it adds the Micro QR
    // and rMQR names, because apply takes those outside the row's range and allowedValues does not
    // know them.
    bool refuse(const OptionSpec& option, const std::string& value) {
        return fail(std::string(option.subject) + " " + quoted(value) + " is not allowed; use " +
                    allowedValues(option) +
                    (option.id == OptionId::kVersion
                         ? ", M1..M4 for Micro QR or R7x43..R17x139 for rMQR"
                         : ""));
    }

    // Where each option's value goes, a line an option. `number` is a number's value or a
    // choice's index; `text` the value as given. A value that needs more checking than its
    // row gives may still fail here.
    bool store(OptionId id, int number, const std::string& text) {
        // An option given twice overwrites its first value, so the last one counts; --seg, which
        // adds to a list, and the --sync pair are treated differently.
        Options& o = result.options;
        // clang-format off
        switch (id) {
            // The number is the choice's index, and finishMicro and finishRmqr read it as a
            // position in "LMQH", so the row's words must keep that order.
            case OptionId::kLevel:          o.ecLevel = number; levelGiven = true; break;
            case OptionId::kVersion:        return takeQrVersion(number);
            case OptionId::kMask:           o.mask = number; break;
            case OptionId::kCell:           o.cell = number; break;
            case OptionId::kMargin:         o.margin = number; marginGiven = true; break;
            // The cast holds only while kPictureTypeNames and PictureType have the same order.
            case OptionId::kType:           type = static_cast<PictureType>(number); break;
            case OptionId::kOutput:         o.output = text; break;
            case OptionId::kReadFrom:       o.inputFile = text; break;
            case OptionId::kEncoding:       return takeEncoding(number);
            case OptionId::kEciNumber:      o.eciNumber = number; break;
            case OptionId::kGs1:            o.gs1 = true; break;
            case OptionId::kAppendIndex:    o.appendIndex = number; break;
            case OptionId::kAppendCount:    o.appendCount = number; break;
            case OptionId::kAppendParity:   o.appendParity = number; break;
            case OptionId::kEci:            o.eci = true; break;
            case OptionId::kOptimize:       o.optimize = true; break;
            case OptionId::kStrictVersion:  o.strictVersion = true; break;
            case OptionId::kSjis:           o.sjis = true; break;
            case OptionId::kInfo:           o.info = true; break;
            case OptionId::kVerify:         o.verify = true; break;
            case OptionId::kInvert:         o.invert = true; break;
            case OptionId::kMicro:          o.micro = true; break;
            case OptionId::kRmqr:           o.rmqr = true; break;
            // Asking for a height also asks for rMQR. Even heights are refused later, in
            // finishRmqr.
            case OptionId::kRmqrHeight:     o.rmqrHeight = number; o.rmqr = true; break;
            case OptionId::kBatch:          o.batch = text; break;
            case OptionId::kBatchFormat:    o.tsv = number == 1; batchFormatSeen = true; break;
            case OptionId::kJobs:           o.jobs = number; break;
            // These cases return instead of breaking because their methods can still refuse the
            // value.
            case OptionId::kShard:          return takeShard(text);
            case OptionId::kSync:           return takeSync(true);
            case OptionId::kNoSync:         return takeSync(false);
            case OptionId::kDpi:            o.style.dotsPerInch = number; break;
            case OptionId::kInvertColours:  o.invertColours = true; break;
            case OptionId::kHelp:           help = true; break;
            case OptionId::kShowVersion:    showVersion = true; break;
            // Kept as `foreground` and `background` until the type is known.
            case OptionId::kForeground:
            case OptionId::kBackground:
            // Taken in apply.
            case OptionId::kSegment:
            case OptionId::kAim:
            case OptionId::kSplit:          break;
        }
        // clang-format on
        return true;
    }

    // A choice after the tool's own encodings names a character set.
    bool takeEncoding(int choice) {
        Options& o = result.options;
        // Choices 0..3 are the tool's own encodings. The character set is cleared so that a later
        // "--encoding utf8" fully replaces an earlier named set; other checks take a non-null
        // characterSet to mean a named one.
        if (choice < static_cast<int>(std::size(kTextEncodingNames))) {
            o.encoding = static_cast<TextEncoding>(choice);
            o.characterSet = nullptr;
            return true;
        }
        // The sets follow the four words of kTextEncodingNames, so choice 6 is kCharacterSets[6 -
        // 4], the set at index 2. The row's choices must list the sets in the same order as that
        // array.
        o.encoding = TextEncoding::kNamed;
        o.characterSet =
            &kCharacterSets[static_cast<std::size_t>(choice) - std::size(kTextEncodingNames)];
        if (!convertsInto(*o.characterSet)) {
            return fail(needsPackagedTool(std::string("--encoding ") + o.characterSet->name,
                                          *o.characterSet));
        }
        return true;
    }

    bool takeShard(const std::string& text) {
        Options& o = result.options;
        if (!parseShard(text, o.shardIndex, o.shardCount)) {
            // The hint comes from the option table through an unchecked pointer, so the table must
            // keep a row with the long name "shard" and a hint.
            return fail("shard " + quoted(text) + " is not allowed; use " +
                        findLongOption("shard")->hint);
        }
        shardSeen = true;
        return true;
    }

    // --sync or --no-sync; both given is a contradiction, one given twice is not.
    bool takeSync(bool sync) {
        Options& o = result.options;
        // syncSeen is needed because o.sync alone cannot tell a given --no-sync from no option at
        // all. It also tells finishBatch that one of the two was given.
        if (syncSeen && o.sync != sync) {
            return fail("--sync and --no-sync contradict each other; give one of them");
        }
        o.sync = sync;
        syncSeen = true;
        return true;
    }

    // The option that args[i] names, and its value, which may be the next argument.
    bool takeOption(const std::vector<std::string>& args, std::size_t& i) {
        std::string written;
        std::optional<std::string> value;
        // `i` is taken by reference: when the value is the next argument, this method moves it on
        // and the loop in parseOptions does not read that argument again.
        const OptionSpec* option = spelledOption(args[i], written, value);
        if (option == nullptr) {
            return fail("unknown option " + quoted(written) +
                        "; see tilemark --help for the options (names are matched exactly)");
        }
        // Catches "--info=x". The short form with text attached has already come back from
        // spelledOption as an unknown option.
        if (option->kind == ValueKind::kNone && value) {
            return fail("option " + written + " takes no value");
        }
        if ((option->kind != ValueKind::kNone) && !value) {
            if (i + 1 >= args.size()) {
                return fail("option " + written + " needs a value: " + valueHint(*option));
            }
            // The next argument is taken whatever it looks like. That lets "-o -" mean standard
            // output, and it also makes "-o --info" name a file "--info".
            value = args[++i];
        }
        return apply(*option, value.value_or(""));
    }

    // After "--" a "-" is the text "-"; before, it means standard input.
    bool takeText(const std::string& arg, Dash dash) {
        Options& o = result.options;
        // Tests textSeen and not o.text, since "-" counts as a TEXT but leaves o.text empty;
        // value_or("-") shows it in the message.
        if (textSeen) {
            return fail("more than one TEXT argument (" + quoted(o.text.value_or("-")) + " and " +
                        quoted(arg) + "); quote a text with spaces as one argument");
        }
        textSeen = true;
        // An empty o.text after this means standard input, not an empty text: an argument of "" is
        // stored as a text of no characters.
        if (arg != "-" || dash == Dash::kText) o.text = arg;
        return true;
    }

    // What the arguments ask for: help, the version, or a symbol from well-formed options.
    void end() {
        // Help comes before the version, and both before finish, so "--help" works beside options
        // that contradict each other. A value refused while reading has ended the parse before
        // this point.
        if (help) {
            result.action = Action::kHelp;
        } else if (showVersion) {
            result.action = Action::kVersion;
        } else {
            // The result of finish can be dropped because fail has already written the action and
            // message into `result`.
            finish();
        }
    }

    // Fills in the type and checks the options against each other.
    bool finish() {
        Options& o = result.options;
        // The type comes first because the checks of --split, --invert and the colours below read
        // o.type.
        if (!finishType() || !finishBatch()) return false;
        if (o.inputFile && o.text) {
            return fail("both -r " + quoted(*o.inputFile) + " and the TEXT " + quoted(*o.text) +
                        " give the text; give one of them");
        }
        // --encoding sjis says the same as --sjis, and auto leaves the choice open, so only these
        // two go with it.
        if (o.sjis && o.encoding != TextEncoding::kAuto && o.encoding != TextEncoding::kShiftJis) {
            return fail("--sjis takes Shift_JIS bytes as they are and cannot go with " +
                        encodingOption() + "; leave out one of them");
        }
        // Version 0 means that none was given and the tool may choose, which leaves
        // --strict-version nothing to hold to.
        if (o.strictVersion && o.version == 0) {
            return fail(o.rmqr ? std::string("--strict-version needs a symbol version; give -v "
                                             "R7x43..R17x139 with --rmqr")
                               : "--strict-version needs a symbol version; give -v N with N in " +
                                     allowedValues(*findLongOption("symbol-version")));
        }
        if (!finishStream()) return false;
        // finishRmqr must run before finishMicro: it refuses the two families together, whereas
        // finishMicro would call an rMQR version a QR Code version.
        if (o.rmqr && !finishRmqr()) return false;
        if (o.micro && !finishMicro()) return false;
        // Micro QR and rMQR have a quiet zone of 2 modules.
        if ((o.micro || o.rmqr) && !marginGiven) o.margin = 2;
        if (o.split != 0 && !finishSplit()) return false;
        if (o.invert && o.type != PictureType::kUtf8 && o.type != PictureType::kAscii) {
            return fail(std::string("--invert applies to the types utf8 and ascii only, not to ") +
                        pictureTypeName(o.type));
        }
        return finishPictureStyle();
    }

    // -t, else the type that the output file's name gives, else utf8; -t and the name agree.
    bool finishType() {
        Options& o = result.options;
        // With "-" the picture goes to standard output and there is no name that could contradict
        // -t.
        if (type && o.output != "-") {
            // Only a name with a known picture extension can disagree: "-t utf8 -o x.txt" passes,
            // "-t utf8 -o x.png" is refused.
            const std::optional<PictureType> fromName = typeFromFileName(o.output);
            if (fromName && *fromName != *type) {
                return fail(std::string("-t ") + pictureTypeName(*type) +
                            " contradicts the extension of the file name " + quoted(o.output) +
                            " (" + pictureTypeName(*fromName) + "); give -t " +
                            pictureTypeName(*fromName) + ", a name with another extension, or " +
                            "leave out -t");
            }
        }
        // In order: -t decides; else "label.svg" gives SVG and plain "label" PNG; else standard
        // output gets utf8.
        if (type) {
            o.type = *type;
        } else if (o.output != "-") {
            // As qrencode does: a file name that names no type gets a PNG picture.
            o.type = typeFromFileName(o.output).value_or(PictureType::kPng);
        } else {
            o.type = PictureType::kUtf8;
        }
        return true;
    }

    // --batch reads its texts from its file into files named by -o; the batch's own options
    // need it.
    bool finishBatch() {
        const Options& o = result.options;
        if (o.batch) {
            if (o.inputFile) {
                return fail("--batch reads its texts from " + quoted(*o.batch) +
                            "; give no -r with it");
            }
            // Uses textSeen so that a TEXT of "-" is refused as well.
            if (textSeen) {
                return fail("--batch reads its texts from " + quoted(*o.batch) +
                            "; give no TEXT argument with it");
            }
            if (o.output == "-") {
                return fail(
                    "--batch needs -o PATTERN, the name of each record's file (for example -o "
                    "'label-{n:05}.png')");
            }
        } else if (batchFormatSeen || o.jobs != 0 || shardSeen || syncSeen) {
            // Names the first option found in this order. Reaching o.sync means the three before
            // it were not given, so syncSeen must be true and o.sync tells which of the pair it
            // was.
            const char* name = batchFormatSeen ? "--batch-format"
                               : o.jobs != 0   ? "-j"
                               : shardSeen     ? "--shard"
                               : o.sync        ? "--sync"
                                               : "--no-sync";
            return fail(std::string(name) + " applies to --batch only");
        }
        return true;
    }

    // The colours and the resolution, for the types that have them.
    bool finishPictureStyle() {
        Options& o = result.options;
        if (!takesColours(o.type)) {
            // Only one option is named, the first in this order, even when several were given.
            const char* given = foreground                 ? "--fg"
                                : background               ? "--bg"
                                : o.style.dotsPerInch != 0 ? "--dpi"
                                : o.invertColours          ? "--invert-colours"
                                                           : nullptr;
            if (given == nullptr) return true;
            std::string message = given;
            message += " applies to the picture types bmp, png, svg, eps and pdf, not to ";
            message += pictureTypeName(o.type);
            const bool colours = std::string_view(given) != "--dpi";
            // The advice about --invert is left out for the grid type, because finish allows
            // --invert with utf8 and ascii only, and for --dpi, which is no colour option.
            if (colours && o.type != PictureType::kGrid)
                message += "; --invert chooses a terminal's colours";
            return fail(message);
        }
        // --invert-colours swaps only the defaults; a colour given by --fg or --bg stays where it
        // was put. With --invert-colours and --fg alone, dark is the given colour and light is
        // black.
        o.style.dark = foreground.value_or(o.invertColours ? kWhite : kBlack);
        o.style.light = background.value_or(o.invertColours ? kBlack : kWhite);
        // Runs after both colours are set, since it looks at the finished style. An empty string
        // means there is no problem.
        const std::string problem = checkPictureColours(o.style, o.type, o.invertColours);
        return problem.empty() || fail(problem);
    }

    // "--encoding NAME" as the messages show the character set given.
    std::string encodingOption() const {
        // A named set is shown by its own name, because o.encoding is kNamed for all of them.
        const Options& o = result.options;
        return std::string("--encoding ") +
               (o.characterSet != nullptr ? o.characterSet->name : textEncodingName(o.encoding));
    }

    bool appendGiven() const {
        const Options& o = result.options;
        // Index and count use 0 for "not given"; the parity uses a negative number, as 0 is a
        // valid parity.
        return o.appendIndex != 0 || o.appendCount != 0 || o.appendParity >= 0;
    }

    // The options that shape the stream, against each other and the rest. Each refusal names
    // both options.
    bool finishStream() {
        // The && chain stops at the first refusal, so one message is kept.
        return finishStreamForSymbol() && finishSegments() && finishBytesAsGiven() &&
               finishCharacterSet() && finishAppend();
    }

    // What the symbol being made can hold of the stream.
    bool finishStreamForSymbol() {
        const Options& o = result.options;
        const bool append = appendGiven();
        // The options that make something no Micro QR symbol has, and that --split (which
        // makes its own headers and plans one text) cannot take.
        const char* streamOption = !o.segments.empty() ? "--seg"
                                   : o.gs1             ? "--gs1"
                                   : o.aim >= 0        ? "--aim"
                                   : append            ? "--sa-index"
                                   : o.eciNumber >= 0  ? "--eci-number"
                                   : o.characterSet    ? "--encoding"
                                                       : nullptr;
        if (streamOption != nullptr && o.micro) {
            return fail(std::string(streamOption) +
                        " is not available with --micro: Micro QR has no ECI, FNC1 or Structured "
                        "Append; leave out one of them");
        }
        // These four conditions are also the first four of the list above, so whenever this is
        // true streamOption is not null and names one of them. A condition added here must be
        // added there too, before --eci-number, which rMQR and --split do accept.
        const bool beyondOneText = append || !o.segments.empty() || o.gs1 || o.aim >= 0;
        if (o.rmqr && beyondOneText) {
            return fail(std::string(streamOption) +
                        (append ? " is not available with --rmqr: rMQR has no Structured Append"
                                : " is not available with --rmqr: this tool makes ECI segments "
                                  "and FNC1 for QR Code only") +
                        "; leave out one of them");
        }
        if (o.split != 0 && beyondOneText) {
            return fail(std::string(streamOption) +
                        " cannot go with --split, which plans one text over its own set of "
                        "symbols; leave out one of them");
        }
        // --split cuts a text between bytes except in UTF-8 and Shift_JIS, and a reader shows
        // each symbol alone: a character of several bytes must not be cut.
        if (o.split != 0 && o.characterSet != nullptr && o.characterSet->multiByte) {
            return fail(encodingOption() +
                        " has characters of several bytes, which --split would cut "
                        "apart; give --encoding utf-8 or shift_jis with --split, or "
                        "leave out --split");
        }
        return true;
    }

    // --seg gives the whole text and every ECI.
    bool finishSegments() {
        const Options& o = result.options;
        if (o.segments.empty()) return true;
        // The first conflicting option in this order is named. --aim and the Structured Append
        // options are not in the list and may go with --seg.
        const char* other = textSeen                            ? "a TEXT argument"
                            : o.inputFile                       ? "-r"
                            : o.batch                           ? "--batch"
                            : o.sjis                            ? "--sjis"
                            : o.encoding != TextEncoding::kAuto ? "--encoding"
                            : o.eciNumber >= 0                  ? "--eci-number"
                            : o.gs1                             ? "--gs1"
                            : o.eci                             ? "--eci"
                                                                : nullptr;
        if (other == nullptr) return true;
        return fail(std::string("--seg gives the text and the ECI of each segment and "
                                "cannot go with ") +
                    other + "; leave out one of them");
    }

    // --gs1 and --eci-number take the text's bytes as they are.
    bool finishBytesAsGiven() {
        const Options& o = result.options;
        if (!o.gs1 && o.eciNumber < 0) return true;
        const char* self = o.gs1 ? "--gs1" : "--eci-number";
        // Kept in a variable because `other` may point into it; a temporary string would be gone
        // before the message is built.
        const std::string encoding = encodingOption();
        // --gs1 and --aim exclude each other because they mark FNC1 in the first and in the second
        // position. --eci-number alone may go with --aim, so those tests ask for o.gs1 first.
        const char* other = o.gs1 && o.aim >= 0                 ? "--aim"
                            : o.sjis                            ? "--sjis"
                            : o.encoding != TextEncoding::kAuto ? encoding.c_str()
                            : o.gs1 && o.eciNumber >= 0         ? "--eci-number"
                            : o.eci                             ? "--eci"
                                                                : nullptr;
        if (other == nullptr) return true;
        return fail(std::string(self) + " cannot go with " + other +
                    (o.gs1 ? " (GS1 data is ASCII and needs no character set)"
                           : " (the bytes are taken as they are)") +
                    "; leave out one of them");
    }

    // A named character set writes its own ECI.
    bool finishCharacterSet() {
        const Options& o = result.options;
        // A header asked for with --eci would repeat the one that a named set brings. The tool's
        // own encodings have no characterSet and pass.
        if (o.characterSet == nullptr || (!o.sjis && !o.eci)) return true;
        return fail(encodingOption() + " converts the text and writes ECI " +
                    std::to_string(o.characterSet->eci) + " always, and cannot go with " +
                    (o.sjis ? "--sjis" : "--eci") + "; leave out one of them");
    }

    // A Structured Append part names its place in the set; with --batch the records are the
    // parts, their order giving the index and their bytes the parity.
    bool finishAppend() {
        const Options& o = result.options;
        if (!appendGiven()) return true;
        if (o.batch) {
            if (o.appendIndex != 0) {
                return fail(
                    "--sa-index names one part; with --batch each record is a part, in "
                    "order: leave out --sa-index");
            }
            if (o.appendCount == 0) {
                return fail(
                    "--batch makes the parts of a set with --sa-count N, one a record; "
                    "give --sa-count as well");
            }
            // Leaves before the rule that all three options go together, which holds only for a
            // single part.
            return true;
        }
        // Names the first option that is missing. A parity of 0 counts as given.
        const char* missing = o.appendIndex == 0   ? "--sa-index"
                              : o.appendCount == 0 ? "--sa-count"
                              : o.appendParity < 0 ? "--sa-parity"
                                                   : nullptr;
        if (missing != nullptr) {
            return fail(std::string("a Structured Append part needs --sa-index, --sa-count "
                                    "and --sa-parity together; give ") +
                        missing + " as well");
        }
        // An index equal to the count is the last part: 4 of 4 passes, 5 of 4 is refused.
        if (o.appendIndex > o.appendCount) {
            return fail("--sa-index " + std::to_string(o.appendIndex) + " is beyond --sa-count " +
                        std::to_string(o.appendCount) + "; give an index 1.." +
                        std::to_string(o.appendCount));
        }
        return true;
    }

    // Micro QR has its own versions, levels and masks.
    bool finishMicro() {
        Options& o = result.options;
        constexpr const char* kLevels = "LMQH";
        // microVersionGiven tells "-v M3" from "-v 3": both store 3, but the second is a QR Code
        // version. After this test a version other than 0 is 1..4, which the two tables below need
        // as their index.
        if (o.version != 0 && !microVersionGiven) {
            return fail("symbol version " + std::to_string(o.version) +
                        " is a QR Code version; give -v M1..M4 with --micro");
        }
        if (o.ecLevel == 3) {
            return fail("Micro QR has no level H; use -l L, M or Q (Q in M4 only)");
        }
        // The levels each version offers: M1 L (error detection only), M2 and M3 L and M.
        constexpr int kHighestLevel[5] = {0, 0, 1, 1, 2};
        // "-v M3 -l Q" has level 2 against a highest level of 1 and is refused; with M4 the
        // highest is 2 and Q passes. Without a version there is nothing to compare yet.
        if (o.version != 0 && o.ecLevel > kHighestLevel[o.version]) {
            static const char* const kAllowed[5] = {"", "L (error detection only)", "L or M",
                                                    "L or M", "L, M or Q"};
            return fail(microName(o.version) + " has no level " + kLevels[o.ecLevel] + "; use -l " +
                        kAllowed[o.version] + " with -v M" + std::to_string(o.version));
        }
        // Micro QR has four masks where QR Code has eight. A mask below 0 means none was given and
        // passes.
        if (o.mask > 3) {
            return fail("mask " + std::to_string(o.mask) +
                        " is not a Micro QR mask; use -m 0..3 with --micro");
        }
        // Micro QR has no ECI mode: its text is Shift_JIS, read without a header.
        if (o.encoding == TextEncoding::kUtf8 || o.encoding == TextEncoding::kLatin1) {
            return fail(std::string("--encoding ") + textEncodingName(o.encoding) +
                        " is not available with --micro: Micro QR has no ECI and holds Shift_JIS "
                        "text only; give --encoding auto or sjis, or leave out --micro");
        }
        // A named character set needs no test here, as finishStreamForSymbol has already refused
        // it with --micro.
        if (o.eci) {
            return fail(
                "--eci asks for an ECI header, which Micro QR does not have; leave out "
                "--eci or --micro");
        }
        return true;
    }

    // rMQR has its own sizes, the levels M and H and one mask; it is neither Micro QR nor part
    // of a Structured Append set.
    bool finishRmqr() {
        Options& o = result.options;
        if (o.micro) {
            // The message names the option that brought rMQR in, since -v R7x43 and --rmqr-height
            // turn it on without --rmqr.
            const std::string rmqrOption = rmqrVersionGiven    ? "-v " + rmqrName(o.version)
                                           : o.rmqrHeight != 0 ? "--rmqr-height"
                                                               : "--rmqr";
            return fail("--micro asks for Micro QR and " + rmqrOption +
                        " for rMQR; give one of them");
        }
        // Once this has passed, a version other than 0 is an rMQR one, so the next check may call
        // rmqrName on it.
        if (o.version != 0 && !rmqrVersionGiven) {
            return fail("symbol version " + std::to_string(o.version) +
                        " is a QR Code version; give -v R7x43..R17x139 with --rmqr");
        }
        if (o.rmqrHeight != 0 && o.version != 0) {
            return fail("-v " + rmqrName(o.version) + " gives the size and --rmqr-height " +
                        std::to_string(o.rmqrHeight) + " chooses one; give one of them");
        }
        // rMQR heights are odd. 0 is even too, but means that no height was given.
        if (o.rmqrHeight % 2 == 0 && o.rmqrHeight != 0) {
            return fail("rMQR height " + std::to_string(o.rmqrHeight) +
                        " is not allowed; use 7, 9, 11, 13, 15 or 17");
        }
        // Levels are indices into "LMQH", so 1 is M and 3 is H. M becomes the default here, while
        // a level L or Q asked for with -l is refused and not quietly replaced.
        if (!levelGiven) {
            o.ecLevel = 1;
        } else if (o.ecLevel != 1 && o.ecLevel != 3) {
            return fail(std::string("rMQR has no level ") + "LMQH"[o.ecLevel] +
                        "; use -l M or H with --rmqr");
        }
        // Mask 0 is accepted because it is the one rMQR uses, and a negative mask means none was
        // given.
        if (o.mask > 0) {
            return fail("mask " + std::to_string(o.mask) +
                        " is not an rMQR mask: rMQR has the one mask 0; leave out -m");
        }
        // Refused here so that the message speaks of rMQR; finishSplit runs later and tests only
        // for Micro QR.
        if (o.split != 0) {
            return fail("--split makes QR Code symbols; rMQR has no Structured Append");
        }
        if (o.verify) {
            return fail(
                "--verify reads symbols back with zxing-cpp 1.4, which does not read rMQR; "
                "leave out --verify or --rmqr");
        }
        return true;
    }

    bool finishSplit() {
        const Options& o = result.options;
        if (o.micro) {
            return fail("--split makes QR Code symbols; Micro QR has no Structured Append");
        }
        if (o.batch) {
            return fail(
                "--split spreads one text over several symbols; --batch makes one symbol "
                "per record: give one of them");
        }
        // Looks for "{i" without the closing brace, so a place with a format such as "{i:02}"
        // counts as well as "{i}". Without one, all symbols would have the same file name.
        if (o.output != "-" && o.output.find("{i") == std::string::npos) {
            return fail(
                "--split writes several files; give -o a name with {i} for the "
                "symbol's number, e.g. -o part-{i}.png");
        }
        // Several documents in one stream open in no viewer; text pictures follow each other.
        const bool document =
            isBinary(o.type) || o.type == PictureType::kSvg || o.type == PictureType::kEps;
        // The type's name serves as the extension in the advice too: for SVG it suggests
        // "part-{i}.svg".
        if (o.output == "-" && document) {
            return fail(std::string("--split cannot send several ") + pictureTypeName(o.type) +
                        " pictures to standard output; give -o with {i}, e.g. -o part-{i}." +
                        pictureTypeName(o.type));
        }
        return true;
    }
};

}  // namespace

// The names are indexed by the enum's value, so both must keep one order. A value outside the
// enum, even a negative one, becomes an index past the end and gives "?".
const char* pictureTypeName(PictureType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < std::size(kPictureTypeNames) ? kPictureTypeNames[index] : "?";
}

// Reads the arguments, which hold no program name: args[0] is already treated as an option or a
// TEXT.
ParseResult parseOptions(const std::vector<std::string>& args) {
    Parser p;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" are texts, not options. The length is tested before
        // arg[0] is read, and it also ensures the second character that spelledOption reads.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!p.takeText(arg, optionsEnded ? Dash::kText : Dash::kStandardInput))
                return p.result;
        } else if (arg == "--") {
            // The first "--" is dropped. After it all arguments are texts, including another "--"
            // or one that looks like an option.
            optionsEnded = true;
        } else if (!p.takeOption(args, i)) {
            // Returns without calling end, so an error found while reading wins over an earlier
            // --help.
            return p.result;
        }
    }
    p.end();
    return p.result;
}

}  // namespace tilemark::tool
