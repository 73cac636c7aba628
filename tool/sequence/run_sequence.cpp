#include "tool/sequence/run_sequence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/posix/atomic_file.h"
#include "platform/posix/interrupt_cleanup.h"
#include "text/cp932.h"
#include "tool/info/symbol_info.h"
#include "tool/make_symbol.h"
#include "tool/messages/printable_text.h"
#include "tool/render_picture.h"
#include "tool/sequence/part_name.h"
#include "tool/symbol_grid.h"

namespace tilemark::tool {

namespace {

// The characters the set may be cut between, as the encoder counts them.
int characterCount(const EncodedText& text) {
    const std::string& bytes = text.bytes;
    int n = 0;
    for (std::size_t i = 0; i < bytes.size(); ++n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (text.encoding == tilemark::TextEncoding::shiftJis) {
            i += text::isCp932LeadByte(b) && i + 1 < bytes.size() ? 2 : 1;
        } else {
            ++i;
            while (text.eci == kEciUtf8 && i < bytes.size() &&
                   (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return n;
}

Request requestOf(const Options& o, const EncodedText& text) {
    return {.text = text.bytes,
            .encoding = text.encoding,
            .level = static_cast<Level>(o.ecLevel),
            .version = o.version,
            .versionRule = o.strictVersion ? VersionRule::strict : VersionRule::mayGrow,
            .mask = o.mask,
            .eci = text.eci,
            .plan = text.plan};
}

// Why no plan was found, said with what would make one.
std::string explainNoPlan(Encoder& encoder, const Options& o, const EncodedText& text) {
    constexpr const char* kLevels = "LMQH";
    const int maxVersion = o.version != 0 ? o.version : 40;
    const std::string symbols =
        "symbols of version " + std::to_string(maxVersion) + " at level " + kLevels[o.ecLevel];
    if (o.split > 0 && characterCount(text) < o.split) {
        return "the text has " + counted(characterCount(text), "character") + ", too few for " +
               std::to_string(o.split) + " symbols; give --split with a smaller number or auto";
    }
    const SequenceResult fewest = encoder.planSequence(requestOf(o, text));
    if (fewest) {
        return "the text needs " + std::to_string(fewest.sequence->count) + " " + symbols +
               "; give --split " + std::to_string(fewest.sequence->count) +
               " or more, or --split auto" + (o.version != 0 ? ", or a larger -v" : "");
    }
    std::string remedies;
    if (o.version != 0 && o.version < 40) remedies += "give a larger -v, ";
    if (o.ecLevel > 0) remedies += "give a lower level, ";
    // Said for the count asked for, and for 16, the most a set has.
    const std::string count = o.split > 0 ? std::to_string(o.split) + " (nor 16)" : "16";
    return "the text (" + counted(static_cast<long long>(text.bytes.size()), "byte") + " in " +
           streamCharsetName(text) + ") does not fit " + count + " " + symbols + "; " + remedies +
           (remedies.empty() ? "shorten the text" : "or shorten the text");
}

// Auto's Shift_JIS needs ECI 20 in every symbol once any symbol's byte segment holds
// Shift_JIS bytes; the set is then planned again with the header.
void addShiftJisEciWhereNeeded(Encoder& encoder, const Options& o, EncodedText& text) {
    if (!text.shiftJisEciWhereNeeded) return;
    const SequenceResult first =
        encoder.planSequence(requestOf(o, text), o.split > 0 ? o.split : 0);
    for (int k = 0; first && k < first.sequence->count; ++k) {
        const Result part = encoder.encodePart(requestOf(o, text), *first.sequence, k);
        if (part && byteSegmentHoldsShiftJis(encoder, first.sequence->part(text.bytes, k))) {
            text.eci = kEciShiftJis;
            text.description += "; ECI 20, since a byte segment holds Shift_JIS bytes";
            break;
        }
    }
    text.shiftJisEciWhereNeeded = false;
}

// The --info lines of symbol k: where it sits in the set, the symbol itself, and the note on a
// byte segment of it that readers would guess.
void printPartInfo(Encoder& encoder, const Result& result, const Options& o,
                   const EncodedText& text, const Request& request, const Sequence& plan, int k,
                   const std::string& part) {
    char parity[8];
    std::snprintf(parity, sizeof parity, "0x%02X", plan.parity);
    const std::string head = plan.count == 1
                                 ? "sequence: none, the text fits one symbol\n"
                                 : "sequence: symbol " + std::to_string(k + 1) + " of " +
                                       std::to_string(plan.count) + ", bytes " +
                                       std::to_string(plan.starts[k] + 1) + ".." +
                                       std::to_string(plan.starts[k + 1]) + ", parity " + parity +
                                       " (a 20-bit header before the segments)\n";
    // Taken first, of this symbol's own bytes: describing the symbol encodes other levels.
    EncodedText inPart;
    inPart.bytes = part;
    inPart.eci = text.eci;
    inPart.encoding = text.encoding;
    const std::string guessed = guessedByteSegmentNote(encoder, inPart, false);
    SymbolInfo info = describeSymbol(encoder, result.symbol(), o.mask == -1, part, request);
    info.encoding = streamCharsetName(text) + " (" + text.description + ")";
    std::fputs((head + formatSymbolInfo(info) + guessed).c_str(), stderr);
}

// Symbol k of the set as its picture, checked by --verify; kWritten, or the status of the
// failure, which is told.
int makePicture(Encoder& encoder, const Options& o, const EncodedText& text, const Request& request,
                const Sequence& plan, int k, const ToolSeams& seams, SymbolGrid& symbol,
                std::string& picture) {
    const std::string part(plan.part(text.bytes, k));
    const std::string which =
        "symbol " + std::to_string(k + 1) + " of " + std::to_string(plan.count);
    // With -v every symbol is that version: each part fits it by the plan.
    const Result result = encoder.encodePart(request, plan, k);
    if (!result) {
        return report(kCannotEncode,
                      which + " could not be built: " + encoderFault(result.error()));
    }
    copySymbol(result.symbol(), symbol);
    if (o.verify && seams.beforeVerify != nullptr) seams.beforeVerify(result.symbol(), symbol);
    if (const std::string problem = pictureSizeProblem(symbol, o); !problem.empty())
        return report(kUsageError, problem);
    std::string error;
    if (!renderPicture(symbol, o, picture, error)) return report(kCannotWrite, error);
    if (o.verify && !verifyWritten(picture, symbol, o, part, error)) {
        return report(kCannotEncode, which + ": " + error);
    }
    if (o.info) printPartInfo(encoder, result, o, text, request, plan, k, part);
    return kWritten;
}

// The pictures one after another on standard output, or each in its file of the -o pattern.
int writePictures(const Options& o, const std::vector<std::string>& pictures) {
    const int count = static_cast<int>(pictures.size());
    if (o.output == "-") {
        std::string all;
        for (int k = 0; k < count; ++k)
            all += (k > 0 ? "\n" : "") + pictures[static_cast<std::size_t>(k)];
        if (std::fwrite(all.data(), 1, all.size(), stdout) != all.size() ||
            std::fflush(stdout) != 0) {
            return report(kCannotWrite,
                          std::string("cannot write to standard output: ") + std::strerror(errno));
        }
        return kWritten;
    }
    // An interrupt removes the file being written; the files before it are whole.
    installInterruptHandlers();
    for (int k = 0; k < count; ++k) {
        const std::string name = partName(o.output, k + 1, count);
        const std::string& picture = pictures[static_cast<std::size_t>(k)];
        FileWriteError failure;
        if (!writeFile(name, picture.data(), picture.size(), failure,
                       {.refuseTerminal = isBinary(o.type)})) {
            return report(failure.code == ENOTTY ? kUsageError : kCannotWrite,
                          "cannot write '" + name + "' (symbol " + std::to_string(k + 1) + " of " +
                              std::to_string(count) + "): " + failure.reason + "; " + failure.hint +
                              (k > 0 ? "; the symbols before it were written" : ""));
        }
    }
    return kWritten;
}

}  // namespace

int runSequence(const Options& o, EncodedText& text, const ToolSeams& seams) {
    const std::string& sjis = text.bytes;
    if (sjis.size() > static_cast<std::size_t>(TILEMARK_MAX_SEQUENCE_TEXT_BYTES)) {
        return report(kCannotEncode,
                      "the text has " + counted(static_cast<long long>(sjis.size()), "byte") +
                          " in " + streamCharsetName(text) + "; 16 symbols hold at most " +
                          std::to_string(TILEMARK_MAX_SEQUENCE_TEXT_BYTES) + "; shorten the text");
    }
    auto encoder = std::make_unique<Encoder>();
    addShiftJisEciWhereNeeded(*encoder, o, text);
    const Request request = requestOf(o, text);
    const SequenceResult planned = encoder->planSequence(request, o.split > 0 ? o.split : 0);
    if (!planned) {
        return report(kCannotEncode, planned.error.reason == Reason::argumentOutOfRange
                                         ? encoderFault(planned.error)
                                         : explainNoPlan(*encoder, o, text));
    }
    const Sequence& plan = *planned.sequence;

    // Every picture is made before the first is written: a failure leaves no part of the set.
    std::vector<std::string> pictures(static_cast<std::size_t>(plan.count));
    auto symbol = std::make_unique<SymbolGrid>();
    for (int k = 0; k < plan.count; ++k) {
        const int status = makePicture(*encoder, o, text, request, plan, k, seams, *symbol,
                                       pictures[static_cast<std::size_t>(k)]);
        if (status != kWritten) return status;
    }
    // Once, after the last symbol: they are about the characters of the text, which a reader
    // joins again, not about any one symbol.
    if (o.info) std::fputs(textNotes(text).c_str(), stderr);
    return writePictures(o, pictures);
}

}  // namespace tilemark::tool
