// rMQR symbols against zint's, module for module: for single-mode texts at every size and
// both levels the two encoders must agree on the stream, the padding, the error correction,
// the placement, the mask and both copies of the format information. zint is run as a
// program (`zint -b 145 --dump`) and only its output is read.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "encoder/rmqr/rmqr_symbol.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "tests/support/test_texts.h"

namespace tilemark::test {
namespace {

// Shift_JIS as UTF-8, which zint takes and turns back into Kanji mode.
std::string utf8FromShiftJis(const std::string& sjis) {
    iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
    std::string out(sjis.size() * 3, '\0');
    char* in = const_cast<char*>(sjis.data());
    std::size_t inLeft = sjis.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - outLeft);
    return out;
}

// zint's rows, each as '1' and '0' per module; empty when zint refused.
std::vector<std::string> zintRows(int version, int ecLevel, const std::string& text,
                                  TextKind kind) {
    const std::string data = kind == TextKind::kKanji ? utf8FromShiftJis(text) : text;
    std::string escaped;
    char hex[8];
    for (const unsigned char c : data) {
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        escaped += hex;
    }
    const std::string command = "zint -b 145 --vers=" + std::to_string(version) +
                                " --secure=" + (ecLevel == kLevelH ? "4" : "2") + " --dump --esc" +
                                (kind == TextKind::kByte ? " --binary" : "") + " -d '" + escaped +
                                "' 2>/dev/null";
    std::vector<std::string> rows;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return rows;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string row;
        for (const char* c = line; *c != '\0' && *c != '\n'; ++c) {
            if (*c == ' ') continue;
            const int digit = std::stoi(std::string(1, *c), nullptr, 16);
            for (int b = 3; b >= 0; --b)
                row += (digit >> b) & 1 ? '1' : '0';
        }
        rows.push_back(row);
    }
    pclose(pipe);
    return rows;
}

::testing::AssertionResult sameAsZint(const EncoderState& state, const std::string& text,
                                      TextKind kind) {
    const std::vector<std::string> rows = zintRows(state.version, state.ecLevel, text, kind);
    const int height = rmqrHeight(state.version);
    if (static_cast<int>(rows.size()) != height) {
        return ::testing::AssertionFailure() << "zint made " << rows.size() << " rows";
    }
    int differing = 0;
    std::string picture;
    for (int y = 0; y < height; ++y) {
        if (static_cast<int>(rows[y].size()) < state.size)
            return ::testing::AssertionFailure() << "zint made a row of " << rows[y].size();
        for (int x = 0; x < state.size; ++x) {
            const bool theirs = rows[y][x] == '1';
            const bool ours = state.grid.at(x, y) != 0;
            differing += theirs != ours;
            picture += theirs == ours ? (ours ? '#' : '.') : (ours ? 'X' : 'o');
        }
        picture += '\n';
    }
    if (differing != 0) {
        return ::testing::AssertionFailure()
               << differing << " modules differ (version " << state.version << ", "
               << (state.ecLevel == kLevelH ? "H" : "M") << ", " << text.size()
               << " bytes; X dark only here, o dark only in zint):\n"
               << picture;
    }
    return ::testing::AssertionSuccess();
}

// For every size and level: each mode's texts of one character, of the longest that fits and
// of a length between, so every size sees a full stream, padding and a short one.
TEST(RmqrAgainstZint, SingleModeTextsAtEverySize) {
    auto state = std::make_unique<EncoderState>();
    for (int version = 1; version <= kRmqrVersions; ++version) {
        for (const int level : {kLevelM, kLevelH}) {
            for (const TextKind kind :
                 {TextKind::kNumeric, TextKind::kAlphanumeric, TextKind::kByte, TextKind::kKanji}) {
                // The longest text of this mode is found by growing it until the symbol refuses.
                int longest = 0;
                for (int n = 1; n <= kMaxRmqrTextBytes; ++n) {
                    const std::string text = singleModeText(kind, n);
                    if (encodeRmqrSymbol(*state, {level, version, 0, VersionPolicy::kExactly},
                                         text.data(), static_cast<int>(text.size()),
                                         {StreamOptions{}})
                            .refusal != Refusal::kNone) {
                        break;
                    }
                    longest = n;
                }
                ASSERT_GT(longest, 0);
                for (const int n : {1, (longest + 1) / 2, longest}) {
                    const std::string text = singleModeText(kind, n);
                    SCOPED_TRACE(std::string(kindName(kind)) + " " + std::to_string(n) +
                                 " at version " + std::to_string(version));
                    ASSERT_EQ(encodeRmqrSymbol(*state, {level, version, 0, VersionPolicy::kExactly},
                                               text.data(), static_cast<int>(text.size()),
                                               StreamOptions{})
                                  .refusal,
                              Refusal::kNone);
                    EXPECT_TRUE(sameAsZint(*state, text, kind));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tilemark::test
