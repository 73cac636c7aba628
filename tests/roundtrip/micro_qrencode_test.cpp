// Micro QR symbols against libqrencode's, module for module: for single-mode texts of every
// length each symbol holds, the two encoders must agree on the stream, the padding, the error
// correction, the placement, the mask evaluation and the format information.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <memory>
#include <string>

#include "encoder/micro/micro_symbol.h"
#include "encoder/micro/micro_tables.h"
#include "tests/support/decoders.h"
#include "tests/support/test_texts.h"

namespace tilemark::test {
namespace {

constexpr char kLevelNames[] = "LMQ";

::testing::AssertionResult sameAsQrencode(const EncoderState& state, const std::string& text,
                                          TextKind kind) {
    // Indexed by ecLevel, so the order must stay L, M, Q, the same as in kLevelNames.
    constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q};
    QRcode* code = nullptr;
    // Byte texts may contain NUL and go in with an explicit length. The others are passed as C
    // strings, where the Kanji hint makes libqrencode read Shift_JIS pairs as Kanji.
    if (kind == TextKind::kByte) {
        code = QRcode_encodeDataMQR(static_cast<int>(text.size()),
                                    reinterpret_cast<const unsigned char*>(text.data()),
                                    state.version, kLevels[state.ecLevel]);
    } else {
        code = QRcode_encodeStringMQR(text.c_str(), state.version, kLevels[state.ecLevel],
                                      kind == TextKind::kKanji ? QR_MODE_KANJI : QR_MODE_8, 1);
    }
    if (code == nullptr) return ::testing::AssertionFailure() << "libqrencode refused it";
    // From here on each return frees the symbol.
    std::unique_ptr<QRcode, void (*)(QRcode*)> owned(code, QRcode_free);
    // The loop below uses one pair of coordinates for both grids, so differing sizes have to be
    // ruled out first.
    if (code->width != state.size) {
        return ::testing::AssertionFailure() << "libqrencode made " << code->width << " modules";
    }
    int differing = 0;
    for (int y = 0; y < state.size; ++y) {
        for (int x = 0; x < state.size; ++x) {
            // Bit 0 is the module's colour; libqrencode keeps flags about the kind of module in
            // the higher bits.
            const int theirs = code->data[y * code->width + x] & 1;
            differing += theirs != state.grid.at(x, y);
        }
    }
    if (differing != 0) {
        return ::testing::AssertionFailure() << differing << " modules differ (M" << state.version
                                             << "-" << kLevelNames[state.ecLevel] << ", mask "
                                             << state.mask << ", " << text.size() << " bytes)";
    }
    return ::testing::AssertionSuccess();
}

TEST(MicroAgainstQrencode, EveryLengthOfEveryModeInEverySymbol) {
    auto state = std::make_unique<EncoderState>();
    int compared = 0;
    for (const MicroSymbolRecord& symbol : microSymbolTable) {
        for (const TextKind kind :
             {TextKind::kNumeric, TextKind::kAlphanumeric, TextKind::kByte, TextKind::kKanji}) {
            // 35 digits is the most a Micro QR symbol holds, in M4-L.
            for (int n = 1; n <= 35; ++n) {
                const std::string text = singleModeText(kind, n);
                // Byte texts without NUL: the string interface of the peer stops there.
                if (text.find('\0') != std::string::npos && kind != TextKind::kByte) continue;
                const MicroRequest request{symbol.ecLevel, symbol.version, VersionPolicy::kExactly};
                // A refusal means that this symbol lacks the mode or is too small for n
                // characters, and the pair is skipped. kExactly keeps the encoder from moving to a
                // larger version, which would compare another symbol than the table's.
                if (encodeMicroSymbol(*state, request, text.data(), static_cast<int>(text.size()))
                        .refusal != Refusal::kNone) {
                    continue;
                }
                SCOPED_TRACE(std::string(kindName(kind)) + " " + std::to_string(n));
                EXPECT_TRUE(sameAsQrencode(*state, text, kind));
                ++compared;
            }
        }
    }
    // Guards against an encoder that refuses too much and so skips its way to a pass. The
    // capacities in micro_roundtrip_test.cpp add up to 323 comparisons: 150 numeric, 88
    // alphanumeric, 53 byte and 32 Kanji.
    EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace tilemark::test
