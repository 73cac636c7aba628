#include "tool/info/symbol_info.h"

#include <gtest/gtest.h>

#include "encoder/qr/score_mask.h"
#include "tests/reference/grid_score.h"
#include "tests/support/picture_fixture.h"

namespace tilemark::tool {
namespace {

// What --info says of the symbol of this request; the request must succeed.
SymbolInfo describeRequest(const std::string& text, int level, int version = 0, int mask = -1) {
    auto encoder = std::make_unique<Encoder>();
    const Result r = encoder->encode({.text = text,
                                      .encoding = tilemark::TextEncoding::shiftJis,
                                      .level = static_cast<Level>(level),
                                      .version = version,
                                      .mask = mask});
    EXPECT_TRUE(r.ok()) << text;
    return r ? describeSymbol(*encoder, r.symbol(), mask == -1, text) : SymbolInfo{};
}

struct Case {
    std::string text;
    int level;
    int version;
    int wantVersion;  // -1 for the three: not worked out by hand
    int wantBits;
    int wantCapacityBits;
};

// Bits counted by hand for the digits: 4 mode bits, a 10- or 12-bit count, 27 data bits.
TEST(SymbolInfo, SegmentsAndDataBits) {
    const Case cases[] = {
        {"01234567", kLevelM, 0, 1, 41, 128},
        {"01234567", kLevelM, 10, 10, 43, 216 * 8},
        {"HELLO WORLD", kLevelQ, 0, 1, 4 + 9 + 61, 104},
        {"\x8A\xBF\x8E\x9A"
         "0123456789 abc",
         kLevelH, 0, -1, -1, -1},
        {std::string(300, 'a'), kLevelL, 0, 11, 4 + 16 + 2400, 324 * 8},  // 303 bytes > 274 of 10-L
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const auto s = test::encodeSymbol(c.text, c.level, c.version);
        ASSERT_NE(s, nullptr);
        const SymbolInfo info = describeRequest(c.text, c.level, c.version);
        EXPECT_EQ(info.version, s->version);
        EXPECT_EQ(info.size, 4 * s->version + 17);
        EXPECT_EQ(info.ecLevel, c.level);
        if (c.wantVersion >= 0) {
            EXPECT_EQ(info.version, c.wantVersion);
            EXPECT_EQ(info.dataBits, c.wantBits);
            EXPECT_EQ(info.capacityBits, c.wantCapacityBits);
        }
        EXPECT_LE(info.dataBits, info.capacityBits);
        int bytes = 0;
        for (const Segment& seg : info.segments)
            bytes += seg.bytes;
        EXPECT_EQ(bytes, static_cast<int>(c.text.size()));
        // The encoder's stream is the segments plus a terminator of at most four bits.
        EXPECT_GE(s->dataBits.bitCount, info.dataBits);
        EXPECT_LE(s->dataBits.bitCount, info.dataBits + 4);
    }
}

// The eight scores are those of the finished symbols with each mask forced, and the automatic
// choice is the first lowest of them.
TEST(SymbolInfo, MaskScoresMatchTheFinishedSymbols) {
    for (const char* text : {"01234567", "HELLO WORLD", "https://example.com/?q=tilemark"}) {
        SCOPED_TRACE(text);
        const auto automatic = test::encodeSymbol(text, kLevelM);
        ASSERT_NE(automatic, nullptr);
        const SymbolInfo info = describeRequest(text, kLevelM);
        int lowest = 0;
        for (int m = 0; m < 8; ++m) {
            const auto forced = test::encodeSymbol(text, kLevelM, 0, m);
            ASSERT_NE(forced, nullptr);
            const MaskScore finished = scoreMaskParts(*forced);
            EXPECT_EQ(info.scores[m].runs, finished.runs) << "mask " << m;
            EXPECT_EQ(info.scores[m].blocks, finished.blocks) << "mask " << m;
            EXPECT_EQ(info.scores[m].finderLike, finished.finderLike) << "mask " << m;
            EXPECT_EQ(info.scores[m].balance, finished.balance) << "mask " << m;
            EXPECT_EQ(info.scores[m].total, finished.total()) << "mask " << m;
            if (info.scores[m].total < info.scores[lowest].total) lowest = m;
            // Forcing a mask changes nothing in the scores of the others.
            const SymbolInfo forcedInfo = describeRequest(text, kLevelM, 0, m);
            EXPECT_EQ(forcedInfo.scores[(m + 3) % 8].total, info.scores[(m + 3) % 8].total);
        }
        EXPECT_EQ(info.mask, lowest);
    }
}

struct FitCase {
    std::string text;
    int requestedLevel;
    int requestedVersion;
    LevelFit want[4];  // version -1: not worked out by hand
};

// The fit of each level does not depend on the level and version of the symbol at hand, and
// is the smallest: one version less does not hold the text.
TEST(SymbolInfo, SmallestVersionOfEachLevel) {
    // 8 digits: 41 bits. 11 alphanumerics: 74 bits, too many for 1-H (72), so 2-H (128).
    const FitCase cases[] = {
        {"01234567", kLevelH, 7, {{1, 152 - 41}, {1, 128 - 41}, {1, 104 - 41}, {1, 72 - 41}}},
        {"HELLO WORLD", kLevelL, 0, {{1, 152 - 74}, {1, 128 - 74}, {1, 104 - 74}, {2, 128 - 74}}},
        {std::string(1500, 'a'), kLevelL, 0, {{-1, 0}, {-1, 0}, {-1, 0}, {0, 0}}},
        {"\x8A\xBF\x8E\x9A 2026-12-20 \x93\xFA\x96\x7B",
         kLevelQ,
         0,
         {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const auto s = test::encodeSymbol(c.text, c.requestedLevel, c.requestedVersion);
        ASSERT_NE(s, nullptr);
        const SymbolInfo info = describeRequest(c.text, c.requestedLevel, c.requestedVersion);
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(level);
            const LevelFit fit = info.levels[level];
            if (c.want[level].version >= 0) {
                EXPECT_EQ(fit.version, c.want[level].version);
                EXPECT_EQ(fit.bitsLeft, c.want[level].bitsLeft);
            }
            const bool fits = test::encodeSymbol(c.text, level, 40, -1, 0) != nullptr;
            ASSERT_EQ(fit.version != 0, fits);
            if (!fits) continue;
            EXPECT_GE(fit.bitsLeft, 0);
            EXPECT_NE(test::encodeSymbol(c.text, level, fit.version, 0, 0), nullptr);
            if (fit.version > 1) {
                EXPECT_EQ(test::encodeSymbol(c.text, level, fit.version - 1, 0, 0), nullptr);
            }
        }
    }
}

TEST(SymbolInfo, ReportNamesEveryPart) {
    SymbolInfo info = describeRequest("01234567", kLevelM, 0, 5);
    info.levels[2] = {0, 0};
    const std::string report = formatSymbolInfo(info);
    for (const char* line :
         {"version: 1 (21 x 21 modules)\n", "level: M\n", "mask: 5 (requested)\n", "segments: 1\n",
          "  1. numeric, 8 bytes, 41 bits\n", "data bits: 41 of 128\n", "  mask 0: ", "  mask 7: ",
          "levels: smallest version, data bits left\n  L: version 1, 111 bits left\n"
          "  M: version 1, 87 bits left\n  Q: does not fit, not even version 40\n"
          "  H: version 1, 31 bits left\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    EXPECT_LT(report.rfind("  mask 5:"), report.find("(applied)"));
    EXPECT_GT(report.find("  mask 6:"), report.find("(applied)"));
}

}  // namespace
}  // namespace tilemark::tool
