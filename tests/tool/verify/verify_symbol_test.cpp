#include "tool/verify/verify_symbol.h"

#include <gtest/gtest.h>

#include "tests/support/picture_fixture.h"
#include "tool/render_picture.h"
#include "tool/verify/decode_symbol.h"

namespace tilemark::tool {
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

// --verify of the symbol's default PNG picture.
Verification verifyPng(const SymbolGrid& s, const std::string& stored) {
    Options o;
    o.type = PictureType::kPng;
    std::string picture, error;
    EXPECT_TRUE(renderPicture(s, o, picture, error)) << error;
    return verifyPicture(picture, s, o, stored);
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
        const Verification v = verifyPng(*s, c.sjis);
        EXPECT_EQ(v.outcome, VerifyOutcome::kMatch) << describeFailure(v, c.sjis);
    }
}

TEST(VerifySymbol, OtherBytesAreAMismatch) {
    if (!decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    const auto s = encodeGrid("HELLO WORLD", kLevelM);
    ASSERT_NE(s, nullptr);
    for (const std::string other : {"HELLO WORLd", "HELLO WORLD ", "HELLO"}) {
        SCOPED_TRACE(other);
        const Verification v = verifyPng(*s, other);
        EXPECT_EQ(v.outcome, VerifyOutcome::kMismatch);
        EXPECT_EQ(v.decoded, "HELLO WORLD");
    }
    EXPECT_EQ(
        describeFailure(verifyPng(*s, "HELLO WORLd"), "HELLO WORLd"),
        "the decoder read 11 bytes that differ from the 11 bytes of the text from byte 11 on");
    EXPECT_EQ(describeFailure(verifyPng(*s, "HELLO"), "HELLO"),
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
    const Verification v = verifyPng(*s, "HELLO WORLD");
    EXPECT_EQ(v.outcome, VerifyOutcome::kUnreadable);
    EXPECT_EQ(describeFailure(v, "HELLO WORLD"), "the decoder could not read the picture");
}

// What is decoded is the file's own bytes: the same symbol reads from its PNG and BMP, and
// the same files cut short or with pixels of another picture do not read as the symbol.
TEST(VerifySymbol, DecodesTheBytesOfTheFile) {
    if (!decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    const auto s = encodeGrid("HELLO WORLD", kLevelM, 1);
    const auto other = encodeGrid("OTHER TEXT", kLevelM, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(other, nullptr);
    for (const PictureType type : {PictureType::kPng, PictureType::kBmp}) {
        SCOPED_TRACE(pictureTypeName(type));
        Options o;
        o.type = type;
        std::string picture, otherPicture, error;
        ASSERT_TRUE(renderPicture(*s, o, picture, error)) << error;
        ASSERT_TRUE(renderPicture(*other, o, otherPicture, error)) << error;
        EXPECT_EQ(verifyPicture(picture, *s, o, "HELLO WORLD").outcome, VerifyOutcome::kMatch);
        // The grid given is not what is read: the file is.
        const Verification swapped = verifyPicture(otherPicture, *s, o, "HELLO WORLD");
        EXPECT_EQ(swapped.outcome, VerifyOutcome::kMismatch);
        EXPECT_EQ(swapped.decoded, "OTHER TEXT");
        const Verification cut =
            verifyPicture(picture.substr(0, picture.size() / 2), *s, o, "HELLO WORLD");
        EXPECT_EQ(cut.outcome, VerifyOutcome::kUnreadable);
        EXPECT_NE(cut.why.find("cannot be read back"), std::string::npos) << cut.why;
    }
}

}  // namespace
}  // namespace tilemark::tool
