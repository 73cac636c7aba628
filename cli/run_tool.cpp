// The tilemark command, as one call that the tests can also make.
#include "run_tool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "decode_symbol.h"
#include "explain_micro_failure.h"
#include "interrupt_cleanup.h"
#include "micro_symbol_info.h"
#include "misread_characters.h"
#include "options.h"
#include "printable_text.h"
#include "render_picture.h"
#include "run_sequence.h"
#include "shift_jis.h"
#include "symbol_info.h"
#include "tilemark/tilemark.hpp"
#include "verify_symbol.h"

namespace tilemark::cli {

namespace {

// More than any symbol (any set of 16 with --split) holds even as UTF-8; reading stops there.
constexpr std::size_t kMaxInputBytes = 4 * TILEMARK_MAX_TEXT_BYTES;
// The factor 4 holds because a character takes at most four bytes in UTF-8 and at least one in
// Shift_JIS.
constexpr std::size_t kMaxSequenceInputBytes = 4 * TILEMARK_MAX_SEQUENCE_TEXT_BYTES;

// Every message is one printable line, whatever the paths and texts in it hold.
int report(int status, const std::string& message) {
    // Applied to the finished message, so callers can insert file names and user text as they are.
    std::fprintf(stderr, "tilemark: %s\n", printable(message).c_str());
    return status;
}

// --help and --version: a text that could not be written is a failure, as for a picture.
int printText(const char* text, const char* what) {
    // Without the flush, an error on buffered text would surface after the status had been
    // returned.
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        // Saved before the strings are built, since an allocation may change errno.
        const int code = errno;
        return report(kCannotWrite, std::string("cannot write ") + what +
                                        " to standard output: " + std::strerror(code));
    }
    return kWritten;
}

// Windows editors save "UTF-8 with BOM"; the mark is no character of the text.
void dropByteOrderMark(std::string& utf8) {
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // A second mark would stay in the text.
    if (utf8.rfind("\xEF\xBB\xBF", 0) == 0) utf8.erase(0, 3);
}

// Reads to the end of input or until limit is passed. On false, error holds the message, and text
// may hold part of the input.
bool readStandardInput(std::string& text, std::size_t limit, std::string& error) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            // A signal interrupted the read before any data came; this is no failure, so the read
            // is repeated.
            if (errno == EINTR) continue;
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        // The explicit length keeps NUL bytes in the input.
        text.append(buffer, static_cast<std::size_t>(n));
        // Tested after each block, so text can exceed limit by at most one buffer of 65536 bytes
        // before an endless input is stopped.
        if (text.size() > limit) {
            // Names the capacity in Shift_JIS, a quarter of the limit just compared.
            error = "the text on standard input is longer than any symbol holds (" +
                    std::to_string(limit == kMaxInputBytes ? TILEMARK_MAX_TEXT_BYTES
                                                           : TILEMARK_MAX_SEQUENCE_TEXT_BYTES) +
                    " bytes at most)";
            return false;
        }
    }
}

bool writeStandardOutput(const std::string& bytes, std::string& error) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        error = std::string("cannot write to standard output: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Why a request failed, said with what would make it succeed.
std::string explainFailure(const Error& e, const Options& o, const std::string& text) {
    // Indexed with o.ecLevel, which parseOptions stores as 0 for L up to 3 for H.
    constexpr const char* kLevels = "LMQH";
    const std::string tooLong = "the text (" + std::to_string(text.size()) +
                                " bytes in Shift_JIS) is too long for version ";
    const std::string level = std::string(" at level ") + kLevels[o.ecLevel];
    switch (e.reason) {
        // With -v 5 --strict-version and a text that needs version 7, the message says "too long
        // for version 5" and suggests -v 7.
        case Reason::versionTooSmall: {
            const std::string needed = std::to_string(e.neededVersion);
            return tooLong + std::to_string(o.version) + level + "; it needs version " + needed +
                   ": give -v " + needed + " or more, a lower level, or leave out --strict-version";
        }
        // Speaks of version 40, the largest, and not of o.version. If a level that fits is known
        // it is named; otherwise shortening is the way out, and lower levels are mentioned when
        // o.ecLevel is above 0.
        case Reason::textTooLong:
            if (e.fittingLevel) {
                return tooLong + "40" + level + "; it fits at level " +
                       kLevels[static_cast<int>(*e.fittingLevel)];
            }
            return tooLong + "40" + level + (o.ecLevel > 0 ? " or any lower level" : "") +
                   "; shorten the text";
        case Reason::emptyText:
        case Reason::argumentOutOfRange:
            break;
    }
    // The options and the text were checked before the request; this is a fault.
    return std::string("the encoder refused the request: ") + e.text() +
           " (this is a fault of tilemark: please report the text and options)";
}

}  // namespace

// Runs one command from arguments to exit status. Requests that cannot succeed are refused before
// standard input is read, so nobody types a text in vain. The text is then brought to Shift_JIS,
// encoded, optionally verified, and rendered in full before any output is opened.
int runTool(const std::vector<std::string>& args, const ToolSeams& seams) {
    const ParseResult parsed = parseOptions(args);
    switch (parsed.action) {
        case Action::kUsageError:
            return report(kUsageError, parsed.error);
        case Action::kHelp:
            return printText(usageText(), "the help text");
        case Action::kVersion:
            return printText("tilemark " TILEMARK_VERSION "\n", "the version");
        case Action::kEncode:
            break;
    }
    const Options& o = parsed.options;
    if (o.verify && !decoderAvailable()) {
        return report(kUsageError,
                      "--verify is not available: this tilemark was built without zxing-cpp "
                      "(Debian libzxing-dev); leave out --verify");
    }
    // Covers standard output; a terminal named with -o is caught later by refuseTerminal in the
    // call to writeFile.
    if (o.output == "-" && isBinary(o.type) && isatty(STDOUT_FILENO)) {
        return report(kUsageError, std::string("a ") + pictureTypeName(o.type) +
                                       " picture is not sent to a terminal; give -o FILE or "
                                       "redirect standard output");
    }

    std::string input;
    std::string error;
    // Unset both for no TEXT and for "-", which both mean standard input.
    if (o.text) {
        input = *o.text;
    } else {
        if (!readStandardInput(input, o.split != 0 ? kMaxSequenceInputBytes : kMaxInputBytes,
                               error))
            return report(kCannotEncode, error);
        // A line of text arrives with its line break; Shift_JIS bytes are taken as they are.
        if (!o.sjis && !input.empty() && input.back() == '\n') {
            // Removes one line break and no more: "abc\r\n" becomes "abc", while "abc\n\n" keeps
            // its first break. A carriage return goes only together with the newline after it. A
            // TEXT argument keeps its line breaks.
            input.pop_back();
            if (!input.empty() && input.back() == '\r') input.pop_back();
        }
    }
    std::string text;
    if (o.sjis) {
        text = std::move(input);
    } else {
        // Done for TEXT and for standard input, and before the conversion, so that the mark is not
        // converted as a character.
        dropByteOrderMark(input);
        if (!utf8ToShiftJis(input, text, error)) return report(kCannotEncode, error);
    }
    // Tested after both ways of getting the text, so it covers an empty TEXT as well as input that
    // held just a line break.
    if (text.empty()) {
        return report(kCannotEncode,
                      "the text is empty; give TEXT or at least one character on standard input");
    }
    // Must come before the size check below, which is the limit of a single symbol; runSequence
    // applies its own, for 16.
    if (o.split != 0) return runSequence(o, text, seams);

    if (text.size() > static_cast<std::size_t>(TILEMARK_MAX_TEXT_BYTES)) {
        return report(kCannotEncode, "the text has " + std::to_string(text.size()) +
                                         " bytes in Shift_JIS; no symbol holds more than " +
                                         std::to_string(TILEMARK_MAX_TEXT_BYTES) +
                                         "; shorten the text");
    }

    auto encoder = std::make_unique<Encoder>();
    // The cast relies on Level having its values in the order L, M, Q, H, as parseOptions numbers
    // them. Without --strict-version the encoder may take a larger version than o.version.
    const Result result = encoder->encode({
        .text = text,
        .level = static_cast<Level>(o.ecLevel),
        .version = o.version,
        .versionRule = o.strictVersion ? VersionRule::strict : VersionRule::mayGrow,
        .mask = o.mask,
        .symbology = o.micro ? Symbology::microQr : Symbology::qrCode,
    });
    if (!result) {
        return report(kCannotEncode, o.micro ? explainMicroFailure(result.error(), o, text)
                                             : explainFailure(result.error(), o, text));
    }
    // Verification and rendering both work on this copy, so what was read back is what gets drawn.
    auto symbol = std::make_unique<SymbolGrid>();
    copySymbol(result.symbol(), *symbol);
    if (o.verify) {
        // Gives a test both the encoder's symbol and the copy, before the copy is read back.
        if (seams.beforeVerify != nullptr) seams.beforeVerify(result.symbol(), *symbol);
        const Verification v = verifySymbol(*symbol, text);
        if (v.outcome != VerifyOutcome::kMatch) {
            return report(kCannotEncode, "--verify failed: " + describeFailure(v, text) +
                                             "; nothing was written (this is a fault of "
                                             "tilemark: please report the text and options)");
        }
    }

    std::string picture;
    // Rendered before the report and before any file is touched, so a rendering failure leaves an
    // existing output file alone.
    if (!renderPicture(*symbol, o, picture, error)) return report(kCannotWrite, error);
    if (o.info) {
        const std::string info =
            o.micro
                ? describeMicroSymbol(*encoder, result.symbol(), o.mask == -1, text)
                : formatSymbolInfo(describeSymbol(*encoder, result.symbol(), o.mask == -1, text));
        std::fputs(info.c_str(), stderr);
        std::fputs(describeMisreadCharacters(text).c_str(), stderr);
    }
    if (o.output == "-") {
        if (!writeStandardOutput(picture, error)) return report(kCannotWrite, error);
    } else {
        // Set up just before the write and on the file path alone, so they are in place while the
        // file is being written.
        installInterruptHandlers();
        FileWriteError failure;
        // Text pictures may go to a terminal named with -o; only binary types ask for the refusal,
        // which comes back as ENOTTY.
        if (!writeFile(o.output, picture.data(), picture.size(), failure,
                       {.refuseTerminal = isBinary(o.type)})) {
            // A binary picture for a terminal is refused as it is on standard output.
            return report(
                failure.code == ENOTTY ? kUsageError : kCannotWrite,
                "cannot write '" + o.output + "': " + failure.reason + "; " + failure.hint);
        }
    }
    return kWritten;
}

}  // namespace tilemark::cli
