#include "tool/verify/verify_symbol.h"

#include <gtest/gtest.h>

#include "tests/support/picture_fixture.h"
#include "tool/verify/decode_symbol.h"

namespace tilemark::cli {
namespace {

// A finished symbol as the tool copies it, or nullptr when the encoder refused.
std::unique_ptr<SymbolGrid> encodeGrid(const std::string& sjis, int level, int version = 0,
                                       int mask = -1) {
    auto encoder = std::make_unique<Encoder>();
    const Result r = encoder->encode({.text = sjis,
                                      .encoding = tilemark::TextEncoding::shiftJis,
                                      .level = static_cast<Level>(level),
                                      .version = version,
                                      .mask = mask});
    if (!r) return nullptr;
    auto grid = std::make_unique<SymbolGrid>();
    copySymbol(r.symbol(), *grid);
    return grid;
}

struct Case {
    std::string sjis;
    int level;
    int version;
    int mask;
};

// Symbols of every mode, the three version groups and all masks read back as their bytes.
TEST(VerifySymbol, FinishedSymbolsMatchTheirText) {
    if (!decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    const Case cases[] = {
        {"01234567", kLevelM, 0, -1},
        {"HELLO WORLD", kLevelQ, 0, 0},
        {"\x8A\xBF\x8E\x9A\x83\x65\x83\x58\x83\x67", kLevelH, 0, 1},  // 漢字テスト
        {"\xB1\xB2\xB3 half-width kana", kLevelL, 3, 2},
        {"\x80\xFF\xA0\x00\x01 raw bytes", kLevelL, 0, 3},
        {std::string(500, '7') + "ABC" + "\x93\xFA\x96\x7B", kLevelM, 15, 4},
        {std::string(1000, 'x'), kLevelL, 30, 5},
        {"https://example.jp/?q=1", kLevelQ, 40, 6},
        {std::string(2953, 'b'), kLevelL, 40, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sjis.substr(0, 20));
        const auto s = encodeGrid(c.sjis, c.level, c.version, c.mask);
        ASSERT_NE(s, nullptr);
        const Verification v = verifySymbol(*s, c.sjis);
        EXPECT_EQ(v.outcome, VerifyOutcome::kMatch) << describeFailure(v, c.sjis);
    }
}

TEST(VerifySymbol, OtherBytesAreAMismatch) {
    if (!decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    const auto s = encodeGrid("HELLO WORLD", kLevelM);
    ASSERT_NE(s, nullptr);
    for (const std::string other : {"HELLO WORLd", "HELLO WORLD ", "HELLO"}) {
        SCOPED_TRACE(other);
        const Verification v = verifySymbol(*s, other);
        EXPECT_EQ(v.outcome, VerifyOutcome::kMismatch);
        EXPECT_EQ(v.decoded, "HELLO WORLD");
    }
    EXPECT_EQ(
        describeFailure(verifySymbol(*s, "HELLO WORLd"), "HELLO WORLd"),
        "the decoder read 11 bytes that differ from the 11 bytes of the text from byte 11 on");
    EXPECT_EQ(describeFailure(verifySymbol(*s, "HELLO"), "HELLO"),
              "the decoder read 11 bytes that differ from the 5 bytes of the text from byte 6 on");
}

// Beyond what error correction repairs, the decoder finds nothing.
TEST(VerifySymbol, DamagedSymbolIsUnreadable) {
    if (!decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    const auto s = encodeGrid("HELLO WORLD", kLevelL, 2);
    ASSERT_NE(s, nullptr);
    for (int x = 9; x < s->size; ++x) {
        for (int y = 9; y < s->size; ++y)
            s->at(x, y) ^= 1;
    }
    const Verification v = verifySymbol(*s, "HELLO WORLD");
    EXPECT_EQ(v.outcome, VerifyOutcome::kUnreadable);
    EXPECT_EQ(describeFailure(v, "HELLO WORLD"), "the decoder could not read the finished symbol");
}

}  // namespace
}  // namespace tilemark::cli
