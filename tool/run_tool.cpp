// The tilemark command, as one call that the tests can also make.
#include "tool/run_tool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/atomic_file.h"
#include "platform/posix/interrupt_cleanup.h"
#include "tilemark/tilemark.hpp"
#include "tool/batch/run_batch.h"
#include "tool/make_symbol.h"
#include "tool/messages/printable_text.h"
#include "tool/messages/utf8_text.h"
#include "tool/options/options.h"
#include "tool/render_picture.h"
#include "tool/sequence/run_sequence.h"
#include "tool/verify/decode_symbol.h"

namespace tilemark::tool {

namespace {

// More than any symbol (any set of 16 with --split) holds even as UTF-8; reading stops there.
constexpr std::size_t kMaxInputBytes = 4 * TILEMARK_MAX_TEXT_BYTES;
constexpr std::size_t kMaxSequenceInputBytes = 4 * TILEMARK_MAX_SEQUENCE_TEXT_BYTES;

// --help and --version: a text that could not be written is a failure, as for a picture.
int printText(const char* text, const char* what) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        const int code = errno;
        return report(kCannotWrite, std::string("cannot write ") + what +
                                        " to standard output: " + std::strerror(code));
    }
    return kWritten;
}

// Windows editors save "UTF-8 with BOM"; the mark is no character of the text.
void dropByteOrderMark(std::string& utf8) {
    if (utf8.rfind("\xEF\xBB\xBF", 0) == 0) utf8.erase(0, 3);
}

// `source` names the input in messages: "standard input" or "'FILE'". Reading stops past
// `limit` bytes.
bool readInput(int fd, const std::string& source, std::size_t limit, std::string& text,
               std::string& error) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0 && !opensWithUtf16Mark(text)) return true;
        if (n == 0) {
            error = "the text in " + source +
                    " is UTF-16 (it starts with its byte-order mark), which tilemark does not "
                    "read; save it as UTF-8 text and run again";
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read " + source + ": " + std::strerror(errno);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > limit) {
            const bool one = limit == kMaxInputBytes;
            error = "the text in ";
            error += source;
            error +=
                one ? " is longer than any symbol holds (" : " is longer than 16 symbols hold (";
            error +=
                std::to_string(one ? TILEMARK_MAX_TEXT_BYTES : TILEMARK_MAX_SEQUENCE_TEXT_BYTES);
            error += " bytes at most)";
            return false;
        }
    }
}

// The text from -r FILE, or from standard input when there is neither TEXT nor a FILE.
bool readText(const Options& o, std::string& text, std::string& error) {
    const std::size_t limit = o.split != 0 ? kMaxSequenceInputBytes : kMaxInputBytes;
    if (!o.inputFile || *o.inputFile == "-")
        return readInput(STDIN_FILENO, "standard input", limit, text, error);
    std::string source = "'";
    source += printable(*o.inputFile);
    source += "'";
    const int fd = open(o.inputFile->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + source + ": " + std::strerror(errno) +
                "; give -r a file that may be read";
        return false;
    }
    const bool ok = readInput(fd, source, limit, text, error);
    close(fd);
    return ok;
}

bool writeStandardOutput(const std::string& bytes, std::string& error) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        error = std::string("cannot write to standard output: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// The text to encode, from the arguments, the -r file or standard input; kWritten, or the
// status of the failure, which is told.
int readInput(const Options& o, std::string& input) {
    std::string error;
    if (o.text) {
        input = *o.text;
    } else if (!o.segments.empty()) {
        input = "--seg";  // the segments are the text; nothing is read
    } else {
        if (!readText(o, input, error)) return report(kCannotEncode, error);
        // A line of text arrives with its line break; Shift_JIS bytes are taken as they are.
        if (!o.sjis && !input.empty() && input.back() == '\n') {
            input.pop_back();
            if (!input.empty() && input.back() == '\r') input.pop_back();
        }
    }
    if (!o.sjis) dropByteOrderMark(input);
    if (!input.empty()) return kWritten;
    if (o.inputFile && *o.inputFile != "-") {
        return report(kCannotEncode, "the text in '" + *o.inputFile +
                                         "' is empty; give -r a file with at least one "
                                         "character");
    }
    return report(kCannotEncode,
                  "the text is empty; give TEXT or at least one character on standard input");
}

// The picture on standard output or in the -o file.
int writePicture(const Options& o, const std::string& picture) {
    std::string error;
    if (o.output == "-") {
        if (!writeStandardOutput(picture, error)) return report(kCannotWrite, error);
        return kWritten;
    }
    installInterruptHandlers();
    FileWriteError failure;
    if (!writeFile(o.output, picture.data(), picture.size(), failure,
                   {.refuseTerminal = isBinary(o.type)})) {
        // A binary picture for a terminal is refused as it is on standard output.
        return report(failure.code == ENOTTY ? kUsageError : kCannotWrite,
                      "cannot write '" + o.output + "': " + failure.reason + "; " + failure.hint);
    }
    return kWritten;
}

}  // namespace

int runTool(const std::vector<std::string>& args, const ToolSeams& seams) {
    const ParseResult parsed = parseOptions(args);
    switch (parsed.action) {
        case Action::kBadUsage:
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
                      "--verify is not available: " + decoderProblem() + "; leave out --verify");
    }
    if (const std::string problem = pictureOptionsProblem(o); !problem.empty())
        return report(kUsageError, problem);
    if (o.batch) return runBatch(o, seams.beforeVerify);
    if (o.output == "-" && isBinary(o.type) && isatty(STDOUT_FILENO)) {
        return report(kUsageError, std::string("a ") + pictureTypeName(o.type) +
                                       " picture is not sent to a terminal; give -o FILE or "
                                       "redirect standard output");
    }

    std::string input;
    if (const int status = readInput(o, input)) return status;
    std::string error;
    if (o.split != 0) {
        EncodedText encoded;
        if (!encodeInput(o, std::move(input), encoded, error)) return report(kCannotEncode, error);
        return runSequence(o, encoded, seams);
    }
    auto encoder = std::make_unique<Encoder>();
    // Default-initialised: copySymbol writes the corner that is read, and zeroing the rest
    // would touch 31 kB of fresh pages for nothing.
    std::unique_ptr<SymbolGrid> symbol(new SymbolGrid);
    std::optional<Result> result;
    EncodedText encoded;
    if (const int status = makeSymbol(*encoder, *symbol, result, encoded, o, std::move(input),
                                      error, seams.beforeVerify)) {
        return report(status, error);
    }

    if (const std::string problem = pictureSizeProblem(*symbol, o); !problem.empty())
        return report(kUsageError, problem);
    std::string picture;
    if (!renderPicture(*symbol, o, picture, error)) return report(kCannotWrite, error);
    if (o.verify && !verifyWritten(picture, *symbol, o, encoded.bytes, error))
        return report(kCannotEncode, error);
    if (o.info) std::fputs(symbolReport(*encoder, result->symbol(), o, encoded).c_str(), stderr);
    return writePicture(o, picture);
}

}  // namespace tilemark::tool
