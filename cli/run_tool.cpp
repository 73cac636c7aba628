// The tilemark command, as one call that the tests can also make.
#include "cli/run_tool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/decode_symbol.h"
#include "cli/explain_micro_failure.h"
#include "cli/micro_symbol_info.h"
#include "cli/options.h"
#include "cli/render_picture.h"
#include "cli/run_sequence.h"
#include "cli/shift_jis.h"
#include "cli/symbol_info.h"
#include "cli/verify_symbol.h"
#include "encoder/encoder.h"
#include "encoder/micro_symbol.h"
#include "encoder/structured_append.h"
#include "output/atomic_file.h"

namespace tilemark::cli {

namespace {

// More than any symbol (any set of 16 with --split) holds even as UTF-8; reading stops there.
constexpr std::size_t kMaxInputBytes = 4 * kMaxTextBytes;
constexpr std::size_t kMaxSequenceInputBytes = 4 * kMaxSequenceTextBytes;

int report(int status, const std::string& message) {
    std::fprintf(stderr, "tilemark: %s\n", message.c_str());
    return status;
}

bool readStandardInput(std::string& text, std::size_t limit, std::string& error) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > limit) {
            error =
                "the text on standard input is longer than any symbol holds (" +
                std::to_string(limit == kMaxInputBytes ? kMaxTextBytes : kMaxSequenceTextBytes) +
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
std::string explainFailure(EncoderState& state, const Options& o, const std::string& text) {
    constexpr const char* kLevels = "LMQH";
    const int length = static_cast<int>(text.size());
    const std::string tooLong = "the text (" + std::to_string(text.size()) +
                                " bytes in Shift_JIS) is too long for version ";
    const std::string level = std::string(" at level ") + kLevels[o.ecLevel];
    if (o.strictVersion && generateSymbol(state, o.ecLevel, 0, 1, -1, text.data(), length)) {
        const std::string needed = std::to_string(state.version);
        return tooLong + std::to_string(o.version) + level + "; it needs version " + needed +
               ": give -v " + needed + " or more, a lower level, or leave out --strict-version";
    }
    // The highest lower level that holds it, if any.
    for (int lower = o.ecLevel - 1; lower >= 0; --lower) {
        if (generateSymbol(state, lower, 0, 1, -1, text.data(), length)) {
            return tooLong + "40" + level + "; it fits at level " + kLevels[lower];
        }
    }
    return tooLong + "40" + level + (o.ecLevel > 0 ? " or any lower level" : "") +
           "; shorten the text";
}

}  // namespace

int runTool(const std::vector<std::string>& args, const ToolSeams& seams) {
    const ParseResult parsed = parseOptions(args);
    switch (parsed.action) {
        case Action::kUsageError:
            return report(kUsageError, parsed.error);
        case Action::kHelp:
            std::fputs(usageText(), stdout);
            return kWritten;
        case Action::kVersion:
            std::puts("tilemark " TILEMARK_VERSION);
            return kWritten;
        case Action::kEncode:
            break;
    }
    const Options& o = parsed.options;
    if (o.verify && !decoderAvailable()) {
        return report(kUsageError,
                      "--verify is not available: this tilemark was built without zxing-cpp "
                      "(Debian libzxing-dev); leave out --verify");
    }
    if (o.output == "-" && isBinary(o.type) && isatty(STDOUT_FILENO)) {
        return report(kUsageError, std::string("a ") + pictureTypeName(o.type) +
                                       " picture is not sent to a terminal; give -o FILE or "
                                       "redirect standard output");
    }

    std::string input;
    std::string error;
    if (o.text) {
        input = *o.text;
    } else {
        if (!readStandardInput(input, o.split != 0 ? kMaxSequenceInputBytes : kMaxInputBytes,
                               error))
            return report(kCannotEncode, error);
        // A line of text arrives with its line break; Shift_JIS bytes are taken as they are.
        if (!o.sjis && !input.empty() && input.back() == '\n') {
            input.pop_back();
            if (!input.empty() && input.back() == '\r') input.pop_back();
        }
    }
    std::string text;
    if (o.sjis) {
        text = std::move(input);
    } else if (!utf8ToShiftJis(input, text, error)) {
        return report(kCannotEncode, error);
    }
    if (text.empty()) {
        return report(kCannotEncode,
                      "the text is empty; give TEXT or at least one character on standard input");
    }
    if (o.split != 0) return runSequence(o, text, seams);

    if (text.size() > static_cast<std::size_t>(kMaxTextBytes)) {
        return report(kCannotEncode, "the text has " + std::to_string(text.size()) +
                                         " bytes in Shift_JIS; no symbol holds more than " +
                                         std::to_string(kMaxTextBytes) + "; shorten the text");
    }

    auto state = std::make_unique<EncoderState>();
    if (o.micro) {
        if (!generateMicroSymbol(*state, o.ecLevel, o.version, o.strictVersion ? 0 : 1, o.mask,
                                 text.data(), static_cast<int>(text.size()))) {
            return report(kCannotEncode, explainMicroFailure(*state, o, text));
        }
    } else if (!generateSymbol(*state, o.ecLevel, o.version, o.strictVersion ? 0 : 1, o.mask,
                               text.data(), static_cast<int>(text.size()))) {
        return report(kCannotEncode, explainFailure(*state, o, text));
    }
    if (o.verify) {
        if (seams.beforeVerify != nullptr) seams.beforeVerify(*state);
        const Verification v = verifySymbol(*state, text);
        if (v.outcome != VerifyOutcome::kMatch) {
            return report(kCannotEncode, "--verify failed: " + describeFailure(v, text) +
                                             "; nothing was written (this is a fault of "
                                             "tilemark: please report the text and options)");
        }
    }

    std::string picture;
    if (!renderPicture(*state, o, picture, error)) return report(kCannotWrite, error);
    if (o.info) {
        const std::string info = o.micro
                                     ? describeMicroSymbol(*state, o.mask == -1, text)
                                     : formatSymbolInfo(describeSymbol(*state, o.mask == -1, text));
        std::fputs(info.c_str(), stderr);
    }
    if (o.output == "-") {
        if (!writeStandardOutput(picture, error)) return report(kCannotWrite, error);
    } else if (!writeFileAtomically(o.output, picture.data(), picture.size(), error)) {
        return report(kCannotWrite,
                      "cannot write '" + o.output + "': " + error +
                          "; give -o a file that may be written, in an existing folder");
    }
    return kWritten;
}

}  // namespace tilemark::cli
