// The public interface: every argument checked, every refusal with its reason, and the symbol
// it shows exactly the encoder's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "encoder/encoder.h"
#include "tests/support/encoder_fixture.h"
#include "tilemark/tilemark.h"
#include "tilemark/tilemark.hpp"

namespace tilemark {
namespace {

struct RefusalCase {
    const char* name;
    std::string text;
    Level level;
    int version;
    VersionRule rule;
    Reason reason;
    int neededVersion;
    int fittingLevel;  // -1: none
};

// Byte-mode capacities of version 40: L 2953, M 2331, Q 1663, H 1273 bytes.
TEST(PublicApi, RefusalsSayWhy) {
    const RefusalCase cases[] = {
        {"empty", "", Level::M, 0, VersionRule::mayGrow, Reason::emptyText, 0, -1},
        {"past any symbol", std::string(7090, '1'), Level::L, 0, VersionRule::mayGrow,
         Reason::textTooLong, 0, -1},
        {"too long at L", std::string(2954, 'a'), Level::L, 0, VersionRule::mayGrow,
         Reason::textTooLong, 0, -1},
        {"fits at M", std::string(2000, 'a'), Level::H, 0, VersionRule::mayGrow,
         Reason::textTooLong, 0, 1},
        {"fits at L", std::string(2500, 'a'), Level::Q, 0, VersionRule::mayGrow,
         Reason::textTooLong, 0, 0},
        {"fits at Q, strict", std::string(1500, 'a'), Level::H, 12, VersionRule::strict,
         Reason::textTooLong, 0, 2},
        // 26 alphanumerics: 4 + 9 + 143 bits = 20 codewords, one more than 1-L holds.
        {"needs version 2", std::string(26, 'A'), Level::L, 1, VersionRule::strict,
         Reason::versionTooSmall, 2, -1},
        {"needs version 27", std::string(1400, 'a'), Level::L, 10, VersionRule::strict,
         Reason::versionTooSmall, 27, -1},
    };
    auto encoder = std::make_unique<Encoder>();
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = encoder->encode(
            {.text = c.text, .level = c.level, .version = c.version, .versionRule = c.rule});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().reason, c.reason);
        EXPECT_EQ(r.error().neededVersion, c.neededVersion);
        EXPECT_EQ(r.error().fittingLevel.has_value(), c.fittingLevel >= 0);
        if (c.fittingLevel >= 0) {
            const Level fitting = *r.error().fittingLevel;
            EXPECT_EQ(static_cast<int>(fitting), c.fittingLevel);
            EXPECT_TRUE(encoder->encode({.text = c.text, .level = fitting}).ok());
        }
        if (c.neededVersion > 0) {
            const Request at{.text = c.text,
                             .level = c.level,
                             .version = c.neededVersion,
                             .versionRule = VersionRule::strict};
            EXPECT_TRUE(encoder->encode(at).ok());
            const Request below{.text = c.text,
                                .level = c.level,
                                .version = c.neededVersion - 1,
                                .versionRule = VersionRule::strict};
            EXPECT_FALSE(encoder->encode(below).ok());
        }
        // After a refusal there is no symbol to read.
        encoder->encode(
            {.text = c.text, .level = c.level, .version = c.version, .versionRule = c.rule});
        EXPECT_EQ(tilemark_size(encoder->state()), 0);
        EXPECT_EQ(tilemark_module(encoder->state(), 0, 0), 0);
        EXPECT_EQ(encoder->segmentCount(), 0);
    }
}

TEST(PublicApi, ArgumentsOutOfRangeAreRefused) {
    struct Case {
        const char* name;
        int level;
        int version;
        int strict;
        int mask;
        tilemark_argument argument;
    };
    const Case cases[] = {
        {"level -1", -1, 0, 0, -1, TILEMARK_ARGUMENT_LEVEL},
        {"level 4", 4, 0, 0, -1, TILEMARK_ARGUMENT_LEVEL},
        {"version -1", 1, -1, 0, -1, TILEMARK_ARGUMENT_VERSION},
        {"version 41", 1, 41, 0, -1, TILEMARK_ARGUMENT_VERSION},
        {"strict 2", 1, 0, 2, -1, TILEMARK_ARGUMENT_STRICT},
        {"mask -2", 1, 0, 0, -2, TILEMARK_ARGUMENT_MASK},
        {"mask 8", 1, 0, 0, 8, TILEMARK_ARGUMENT_MASK},
    };
    tilemark_state* state = tilemark_new();
    ASSERT_NE(state, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tilemark_request r;
        tilemark_request_init(&r);
        r.text = "HELLO";
        r.length = 5;
        r.level = c.level;
        r.version = c.version;
        r.strict_version = c.strict;
        r.mask = c.mask;
        ASSERT_EQ(tilemark_encode(state, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
        EXPECT_EQ(tilemark_bad_argument(state), c.argument);
        EXPECT_EQ(tilemark_size(state), 0);
    }

    tilemark_request r;
    tilemark_request_init(&r);
    r.length = 3;  // and no text
    EXPECT_EQ(tilemark_encode(state, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_TEXT);
    r.length = 0;
    EXPECT_EQ(tilemark_encode(state, &r), TILEMARK_EMPTY_TEXT);
    r.struct_size = sizeof r + 8;  // a newer header's request
    EXPECT_EQ(tilemark_encode(state, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_REQUEST);
    EXPECT_EQ(tilemark_encode(state, nullptr), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_encode(nullptr, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);

    // An out-of-range enum value in C++ is refused, not read past a table.
    auto encoder = std::make_unique<Encoder>();
    const Result bad = encoder->encode({.text = "HELLO", .level = static_cast<Level>(7)});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().reason, Reason::argumentOutOfRange);
    EXPECT_EQ(bad.error().argument, Argument::level);
    tilemark_free(state);
    tilemark_free(nullptr);
}

// Every module and every row of the view is the encoder's grid; outside reads are light.
TEST(PublicApi, SymbolIsTheEncodersGrid) {
    struct Case {
        std::string text;
        Level level;
        int version;
        int mask;
    };
    const Case cases[] = {
        {"HELLO WORLD", Level::Q, 0, -1},
        {test::sjis({0x8A, 0xBF, 0x8E, 0x9A}) + "0123", Level::H, 7, 3},
        {std::string(2953, 'b'), Level::L, 0, -1},
    };
    auto encoder = std::make_unique<Encoder>();
    auto state = test::freshState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 16));
        const int level = static_cast<int>(c.level);
        ASSERT_EQ(generateSymbol(*state, level, c.version, 1, c.mask, c.text.data(),
                                 static_cast<int>(c.text.size())),
                  1);
        const Result r = encoder->encode(
            {.text = c.text, .level = c.level, .version = c.version, .mask = c.mask});
        ASSERT_TRUE(r.ok());
        const Symbol& s = r.symbol();
        EXPECT_EQ(s.size(), state->size);
        EXPECT_EQ(s.version(), state->version);
        EXPECT_EQ(s.level(), c.level);
        EXPECT_EQ(s.mask(), state->mask);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(s.size()));
        for (int y = 0; y < s.size(); ++y) {
            ASSERT_TRUE(s.row(y, row));
            for (int x = 0; x < s.size(); ++x) {
                ASSERT_EQ(row[x], state->grid.at(x, y)) << x << "," << y;
                ASSERT_EQ(s.dark(x, y), state->grid.at(x, y) != 0) << x << "," << y;
            }
        }
        for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {s.size(), 0}, {0, s.size()}})
            EXPECT_FALSE(s.dark(x, y));
        std::vector<std::uint8_t> shortRow(static_cast<std::size_t>(s.size() - 1), 7);
        EXPECT_FALSE(s.row(0, shortRow));
        EXPECT_EQ(shortRow[0], 7);
        EXPECT_FALSE(s.row(s.size(), row));
        EXPECT_FALSE(s.row(-1, row));
    }
}

// The automatic choice is the first lowest of the eight scores the interface reports.
TEST(PublicApi, MaskScoresAreThoseOfTheChoice) {
    auto encoder = std::make_unique<Encoder>();
    for (const char* text : {"01234567", "HELLO WORLD", "https://example.com/?q=tilemark"}) {
        SCOPED_TRACE(text);
        const Result r = encoder->encode({.text = text});
        ASSERT_TRUE(r.ok());
        const int chosen = r.symbol().mask();
        MaskPenalty scores[8];
        ASSERT_TRUE(encoder->maskScores(scores));
        for (int m = 0; m < 8; ++m) {
            EXPECT_EQ(scores[m].total,
                      scores[m].runs + scores[m].blocks + scores[m].finderLike + scores[m].balance);
            if (m < chosen) {
                EXPECT_GT(scores[m].total, scores[chosen].total) << m;
            } else {
                EXPECT_GE(scores[m].total, scores[chosen].total) << m;
            }
        }
        // Scoring leaves the symbol as it was.
        EXPECT_EQ(r.symbol().mask(), chosen);
    }
}

TEST(PublicApi, StateInACallersBuffer) {
    alignas(TILEMARK_STATE_ALIGN) static unsigned char buffer[TILEMARK_STATE_SIZE + 16];
    EXPECT_EQ(tilemark_init(nullptr, sizeof buffer), nullptr);
    EXPECT_EQ(tilemark_init(buffer, TILEMARK_STATE_SIZE - 1), nullptr);
    EXPECT_EQ(tilemark_init(buffer + 8, TILEMARK_STATE_SIZE), nullptr);
    tilemark_state* state = tilemark_init(buffer, sizeof buffer);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(tilemark_size(state), 0);
    EXPECT_EQ(tilemark_mask(state), -1);
    tilemark_request r;
    tilemark_request_init(&r);
    r.text = "01234567";
    r.length = 8;
    ASSERT_EQ(tilemark_encode(state, &r), TILEMARK_OK);
    EXPECT_EQ(tilemark_size(state), 21);
    EXPECT_EQ(tilemark_level(state), TILEMARK_LEVEL_M);
    EXPECT_EQ(tilemark_data_bits(state), 41);
    EXPECT_EQ(tilemark_capacity_bits(state), 128);
    EXPECT_STREQ(tilemark_version(), "1.01");
    EXPECT_STREQ(version(), "1.01");
}

// The character set fields: the ECI header goes first and counts in the data bits, byte data
// never uses the Kanji mode, the shortest plan is taken on request; out-of-range values are
// refused; a request laid out before these fields existed gets their defaults.
TEST(PublicApi, CharacterSetAndPlanFields) {
    auto encoder = std::make_unique<Encoder>();
    const std::string kanji = "\x93\x5F\xE4\xAA";  // two Kanji in Shift_JIS
    Result r = encoder->encode({.text = kanji, .level = Level::L});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), kNoEci);
    EXPECT_EQ(encoder->segment(0).mode, Segment::Mode::kanji);
    EXPECT_EQ(encoder->dataBits(), 38);

    r = encoder->encode({.text = kanji, .level = Level::L, .eci = 20});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), 20);
    EXPECT_EQ(encoder->dataBits(), 12 + 38);

    r = encoder->encode({.text = kanji, .level = Level::L, .eci = 3, .kanji = KanjiMode::none});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->segment(0).mode, Segment::Mode::byte);
    EXPECT_EQ(encoder->dataBits(), 12 + 12 + 32);

    r = encoder->encode({.text = "aA00A00", .level = Level::L, .plan = SegmentPlan::shortest});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->dataBits(), 66);  // the window's plan takes 68
    EXPECT_EQ(encoder->segmentCount(), 2);

    // ECI 20 where a Byte segment needs it: the shortest plan keeps the Kanji out of the Byte
    // segments and needs no header (151 bits, version 1-L); half-width katakana needs it.
    const std::string mixed =
        "123456a\x8A\xBF\x8E\x9A\x8A\xBF\x8E\x9A\x8A\xBF"
        "b";
    r = encoder->encode({.text = mixed,
                         .level = Level::L,
                         .version = 1,
                         .versionRule = VersionRule::strict,
                         .eci = 20,
                         .plan = SegmentPlan::shortest,
                         .eciRule = EciRule::forHighBytes});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), kNoEci);
    EXPECT_EQ(encoder->dataBits(), 151);
    r = encoder->encode({.text = "abc\xC3", .eci = 20, .eciRule = EciRule::forHighBytes});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), 20);
    EXPECT_EQ(encoder->dataBits(), 12 + 4 + 8 + 32);

    for (const Request& bad :
         {Request{.text = "x", .eci = -2}, Request{.text = "x", .eci = 1000000},
          Request{.text = "x", .kanji = static_cast<KanjiMode>(2)},
          Request{.text = "x", .plan = static_cast<SegmentPlan>(2)},
          Request{.text = "x", .eci = 20, .eciRule = static_cast<EciRule>(2)}}) {
        const Result refused = encoder->encode(bad);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().reason, Reason::argumentOutOfRange);
    }
    EXPECT_EQ(encoder->encode({.text = "x", .eci = 999999}).ok(), true);
    EXPECT_EQ(encoder->eci(), 999999);

    // A caller built with the first header: its struct ends before the new fields.
    struct FirstRequest {
        size_t struct_size;
        const char* text;
        size_t length;
        int level, version, strict_version, mask;
    };
    unsigned char bytes[sizeof(tilemark_request)];
    std::memset(bytes, 0x7F, sizeof bytes);  // whatever lies behind is not read
    FirstRequest first{sizeof(FirstRequest), kanji.data(), kanji.size(), 0, 0, 0, -1};
    std::memcpy(bytes, &first, sizeof first);
    ASSERT_EQ(tilemark_encode(encoder->state(), reinterpret_cast<tilemark_request*>(bytes)),
              TILEMARK_OK);
    EXPECT_EQ(tilemark_eci(encoder->state()), -1);
    EXPECT_EQ(tilemark_data_bits(encoder->state()), 38);
}

}  // namespace
}  // namespace tilemark
