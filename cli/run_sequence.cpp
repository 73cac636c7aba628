/*
 * Encodes one Shift_JIS text as a set of linked QR symbols and writes their pictures. runSequence
 * first plans where to cut the text, then builds, optionally verifies, renders and reports one
 * symbol per pass, keeping the pictures in memory. Output starts after the last symbol has
 * succeeded, so a failure while building leaves nothing written. When no plan exists,
 * explainNoPlan works out which change to the options would help.
 */
#include "cli/run_sequence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/part_name.h"
#include "cli/render_picture.h"
#include "cli/symbol_info.h"
#include "cli/verify_symbol.h"
#include "encoder/structured_append.h"
#include "output/atomic_file.h"

namespace tilemark::cli {

namespace {

// Returns the status it was given, so that a failure can be printed and returned in one statement.
int report(int status, const std::string& message) {
    std::fprintf(stderr, "tilemark: %s\n", message.c_str());
    return status;
}

// Counts a lead byte and the byte after it as one character: 0x93 0xFA 0x41 gives 2. A lead byte
// at the very end counts as one, so i does not pass the end.
int characterCount(const std::string& sjis) {
    int n = 0;
    for (std::size_t i = 0; i < sjis.size(); ++n) {
        const auto b = static_cast<unsigned char>(sjis[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        i += lead && i + 1 < sjis.size() ? 2 : 1;
    }
    return n;
}

// Why no plan was found, said with what would make one.
std::string explainNoPlan(EncoderState& state, const Options& o, const std::string& sjis) {
    constexpr const char* kLevels = "LMQH";
    const int maxVersion = o.version != 0 ? o.version : 40;
    const std::string symbols =
        "symbols of version " + std::to_string(maxVersion) + " at level " + kLevels[o.ecLevel];
    SequencePlan plan;
    const int length = static_cast<int>(sjis.size());
    // Tested first because a symbol needs at least one character: a text of 3 characters cannot
    // fill 5 symbols, however large they are. A split that is not positive stands for auto and
    // skips this.
    if (o.split > 0 && characterCount(sjis) < o.split) {
        return "the text has " + std::to_string(characterCount(sjis)) +
               " characters, too few for " + std::to_string(o.split) +
               " symbols; give --split with a smaller number or auto";
    }
    // Plans again with 0, which leaves the number of symbols open. A result other than 0 means
    // that the number asked for was the obstacle, and it is the number to suggest.
    const int fewest = planSequence(state, plan, o.ecLevel, maxVersion, 0, sjis.data(), length);
    if (fewest != 0) {
        return "the text needs " + std::to_string(fewest) + " " + symbols + "; give --split " +
               std::to_string(fewest) + " or more, or --split auto" +
               (o.version != 0 ? ", or a larger -v" : "");
    }
    // Lists just the remedies that exist. With -v 10 at level M both are offered; at version 40
    // and level L the string stays empty and shortening the text is all that is left.
    std::string remedies;
    if (o.version != 0 && o.version < 40) remedies += "give a larger -v, ";
    if (o.ecLevel > 0) remedies += "give a lower level, ";
    return "the text (" + std::to_string(sjis.size()) + " bytes in Shift_JIS) does not fit 16 " +
           symbols + "; " + remedies +
           (remedies.empty() ? "shorten the text" : "or shorten the text");
}

}  // namespace

int runSequence(const Options& o, const std::string& sjis, const ToolSeams& seams) {
    // Checked before planning, which takes the length as an int.
    if (sjis.size() > static_cast<std::size_t>(kMaxSequenceTextBytes)) {
        return report(kCannotEncode, "the text has " + std::to_string(sjis.size()) +
                                         " bytes in Shift_JIS; 16 symbols hold at most " +
                                         std::to_string(kMaxSequenceTextBytes) +
                                         "; shorten the text");
    }
    // One state serves the planning and then the symbols in turn, so a pass has to verify, render
    // and report its symbol before the next one is generated.
    auto state = std::make_unique<EncoderState>();
    SequencePlan plan;
    const int maxVersion = o.version != 0 ? o.version : 40;
    const int count = planSequence(*state, plan, o.ecLevel, maxVersion, o.split > 0 ? o.split : 0,
                                   sjis.data(), static_cast<int>(sjis.size()));
    if (count == 0) return report(kCannotEncode, explainNoPlan(*state, o, sjis));

    std::vector<std::string> pictures(static_cast<std::size_t>(count));
    std::string error;
    for (int k = 0; k < count; ++k) {
        // starts holds count + 1 offsets, and a part runs from its own offset up to the next. With
        // starts 0, 100, 180 the second part is 80 bytes from offset 100, which --info shows as
        // bytes 101..180.
        const std::string part =
            sjis.substr(static_cast<std::size_t>(plan.starts[k]),
                        static_cast<std::size_t>(plan.starts[k + 1] - plan.starts[k]));
        // With -v every symbol is that version: each part fits it by the plan.
        if (!generateSequenceSymbol(*state, plan, k, o.ecLevel, o.version, 1, o.mask,
                                    sjis.data())) {
            return report(kCannotEncode, "symbol " + std::to_string(k + 1) + " of " +
                                             std::to_string(count) +
                                             " could not be built (this is a fault of "
                                             "tilemark: please report the text and options)");
        }
        if (o.verify) {
            // Runs between building and reading back, so that a test can change the symbol and see
            // the verification fail.
            if (seams.beforeVerify != nullptr) seams.beforeVerify(*state);
            const Verification v = verifySymbol(*state, part);
            if (v.outcome != VerifyOutcome::kMatch) {
                return report(kCannotEncode,
                              "--verify failed on symbol " + std::to_string(k + 1) + " of " +
                                  std::to_string(count) + ": " + describeFailure(v, part) +
                                  "; nothing was written (this is a fault of tilemark: please "
                                  "report the text and options)");
            }
        }
        if (!renderPicture(*state, o, pictures[static_cast<std::size_t>(k)], error)) {
            return report(kCannotWrite, error);
        }
        if (o.info) {
            char parity[8];
            std::snprintf(parity, sizeof parity, "0x%02X", plan.parity);
            const std::string head = count == 1
                                         ? "sequence: none, the text fits one symbol\n"
                                         : "sequence: symbol " + std::to_string(k + 1) + " of " +
                                               std::to_string(count) + ", bytes " +
                                               std::to_string(plan.starts[k] + 1) + ".." +
                                               std::to_string(plan.starts[k + 1]) + ", parity " +
                                               parity + " (a 20-bit header before the segments)\n";
            // Goes to stderr to keep the report out of a picture on standard output. A mask of -1
            // means that none was requested.
            std::fputs(
                (head + formatSymbolInfo(describeSymbol(*state, o.mask == -1, part))).c_str(),
                stderr);
        }
    }

    if (o.output == "-") {
        std::string all;
        // A newline goes between pictures, not after the last one.
        for (int k = 0; k < count; ++k)
            all += (k > 0 ? "\n" : "") + pictures[static_cast<std::size_t>(k)];
        // Output is buffered, so a write error may show up as late as the flush; both results have
        // to be tested.
        if (std::fwrite(all.data(), 1, all.size(), stdout) != all.size() ||
            std::fflush(stdout) != 0) {
            return report(kCannotWrite,
                          std::string("cannot write to standard output: ") + std::strerror(errno));
        }
        return kWritten;
    }
    for (int k = 0; k < count; ++k) {
        const std::string name = partName(o.output, k + 1, count);
        const std::string& picture = pictures[static_cast<std::size_t>(k)];
        // Files are replaced one at a time, not as a set. If symbol 3 fails, files 1 and 2 stay in
        // place, which the message tells the user.
        if (!writeFileAtomically(name, picture.data(), picture.size(), error)) {
            return report(kCannotWrite, "cannot write '" + name + "' (symbol " +
                                            std::to_string(k + 1) + " of " + std::to_string(count) +
                                            "): " + error +
                                            (k > 0 ? "; the symbols before it were written" : "") +
                                            "; give -o a pattern of files that may be written");
        }
    }
    return kWritten;
}

}  // namespace tilemark::cli
