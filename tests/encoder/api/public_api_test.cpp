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

// A request that must fail, with the advice its error must carry: a version that would do, a level
// that would do, or neither.
struct RefusalCase {
    const char* name;
    std::string text;
    Level level;
    int version;
    VersionRule rule;
    Reason reason;
    // 0 where no version is named, as when the text is too long for the level in any version.
    int neededVersion;
    // Otherwise the number of the Level: 0 for L, 1 for M, 2 for Q.
    int fittingLevel;  // -1: none
};

// Byte-mode capacities of version 40: L 2953, M 2331, Q 1663, H 1273 bytes.
TEST(PublicApi, RefusalsSayWhy) {
    // The fitting level is the highest that still holds the text in version 40: 2000 bytes are
    // over Q's 1663 and within M's 2331, so M, while 2500 leave only L. 1500 bytes at H are too
    // long even with version 12 strict, because no version at H would hold them. 1400 bytes at L
    // need version 27, as version 26 holds 1367.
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
        // The level must be absent when none is expected, not just differ from a real one.
        EXPECT_EQ(r.error().fittingLevel.has_value(), c.fittingLevel >= 0);
        if (c.fittingLevel >= 0) {
            const Level fitting = *r.error().fittingLevel;
            EXPECT_EQ(static_cast<int>(fitting), c.fittingLevel);
            // The advice is followed, not just compared: the level named must really take the text
            // when the version is left open.
            EXPECT_TRUE(encoder->encode({.text = c.text, .level = fitting}).ok());
        }
        // The version named must be the smallest that works. For the 26 letters version 2 has to
        // succeed and version 1 to fail, both strict so that the library cannot grow the symbol by
        // itself.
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
        // The checks above may have left a good symbol in the encoder, which is why the refused
        // request was run once more: the reads must show that it is gone.
        EXPECT_EQ(tilemark_symbol_size(encoder->state()), 0);
        EXPECT_EQ(tilemark_symbol_module(encoder->state(), 0, 0), 0);
        EXPECT_EQ(encoder->segmentCount(), 0);
    }
}

// One field at a time is put out of range and has to be named, both as a constant and as text.
// After that come the text, the size of the struct and null pointers, in an order where one fault
// often hides behind another.
TEST(PublicApi, ArgumentsOutOfRangeAreRefused) {
    struct Case {
        const char* name;
        int level;
        int version;
        int strict;
        int mask;
        tilemark_argument argument;
        // The name is that of the field in the C struct, so the strict flag is reported as
        // "strict_version".
        const char* argumentName;
    };
    // The values stand just outside the accepted ranges: level 0 to 3, version 0 to 40 with 0 for
    // automatic, strict 0 or 1, mask -1 to 7 with -1 for automatic.
    const Case cases[] = {
        {"level -1", -1, 0, 0, -1, TILEMARK_ARGUMENT_LEVEL, "level"},
        {"level 4", 4, 0, 0, -1, TILEMARK_ARGUMENT_LEVEL, "level"},
        {"version -1", 1, -1, 0, -1, TILEMARK_ARGUMENT_VERSION, "version"},
        {"version 41", 1, 41, 0, -1, TILEMARK_ARGUMENT_VERSION, "version"},
        {"strict 2", 1, 0, 2, -1, TILEMARK_ARGUMENT_STRICT, "strict_version"},
        {"mask -2", 1, 0, 0, -2, TILEMARK_ARGUMENT_MASK, "mask"},
        {"mask 8", 1, 0, 0, 8, TILEMARK_ARGUMENT_MASK, "mask"},
    };
    tilemark_state* state = tilemark_new();
    ASSERT_NE(state, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tilemark_request r;
        // Comes before the fields are set, since it fills in the struct's size and the defaults.
        tilemark_request_init(&r);
        r.text = "HELLO";
        r.length = 5;
        r.level = c.level;
        r.version = c.version;
        r.strict_version = c.strict;
        r.mask = c.mask;
        ASSERT_EQ(tilemark_encode(state, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
        EXPECT_EQ(tilemark_bad_argument(state), c.argument);
        EXPECT_STREQ(tilemark_bad_argument_name(state), c.argumentName);
        EXPECT_EQ(tilemark_symbol_size(state), 0);
    }

    tilemark_request r;
    tilemark_request_init(&r);
    r.length = 3;  // and no text
    EXPECT_EQ(tilemark_encode(state, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_TEXT);
    // No text and no length is an empty text, a different status from a length with nothing behind
    // it.
    r.length = 0;
    EXPECT_EQ(tilemark_encode(state, &r), TILEMARK_EMPTY_TEXT);
    r.struct_size = sizeof r + 8;  // a newer header's request
    // The length is still 0, which would give the empty text status; the answer shows that the
    // struct's size is checked first, before the other fields are relied on.
    EXPECT_EQ(tilemark_encode(state, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_REQUEST);
    EXPECT_STREQ(tilemark_bad_argument_name(state), "request");
    r.struct_size = sizeof r - sizeof(int);  // no layout of this library is that size
    EXPECT_EQ(tilemark_encode(state, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_REQUEST);
    EXPECT_EQ(tilemark_encode(state, nullptr), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_encode(nullptr, &r), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    // Without a state there is nowhere to record a fault, so the lookup itself answers for a null
    // one.
    EXPECT_EQ(tilemark_bad_argument(nullptr), TILEMARK_ARGUMENT_STATE);
    EXPECT_STREQ(tilemark_bad_argument_name(nullptr), "state");
    // Everything is put right again, to show that the same state works after all these refusals.
    r.struct_size = sizeof r;
    r.text = "HELLO";
    r.length = 5;
    ASSERT_EQ(tilemark_encode(state, &r), TILEMARK_OK);
    // The argument recorded by the last refusal is cleared by a success.
    EXPECT_STREQ(tilemark_bad_argument_name(state), "") << "no bad argument after a success";

    // An out-of-range enum value in C++ is refused, not read past a table.
    auto encoder = std::make_unique<Encoder>();
    // A cast can put any number into the enum, so the C++ side needs the same range check as the C
    // fields.
    const Result bad = encoder->encode({.text = "HELLO", .level = static_cast<Level>(7)});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().reason, Reason::argumentOutOfRange);
    EXPECT_EQ(bad.error().argument, Argument::level);
    EXPECT_STREQ(bad.error().argumentName, "level");
    tilemark_free(state);
    // Freeing null has to do nothing, as with free().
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
    // A small symbol with version and mask left open, one with Kanji and both fixed, and the
    // largest: 2953 bytes are all that version 40-L holds.
    const Case cases[] = {
        {"HELLO WORLD", Level::Q, 0, -1},
        {test::sjis({0x8A, 0xBF, 0x8E, 0x9A}) + "0123", Level::H, 7, 3},
        {std::string(2953, 'b'), Level::L, 0, -1},
    };
    auto encoder = std::make_unique<Encoder>();
    // The reference: an internal state filled by generateSymbol, against which the public views
    // are compared module by module.
    auto state = test::freshState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 16));
        const int level = static_cast<int>(c.level);
        ASSERT_EQ(generateSymbol(*state, level, c.version, 1, c.mask, c.text.data(),
                                 static_cast<int>(c.text.size())),
                  1);
        // The encoding is given as Shift_JIS so that the public call works on the same bytes as
        // the call above, without a conversion from UTF-8.
        const Result r = encoder->encode({.text = c.text,
                                          .encoding = TextEncoding::shiftJis,
                                          .level = c.level,
                                          .version = c.version,
                                          .mask = c.mask});
        ASSERT_TRUE(r.ok());
        const Symbol& s = r.symbol();
        const GridView grid = s.grid();
        ASSERT_EQ(grid.size(), s.size());
        EXPECT_EQ(s.size(), state->size);
        EXPECT_EQ(s.version(), state->version);
        EXPECT_EQ(s.level(), c.level);
        EXPECT_EQ(s.mask(), state->mask);
        // Exactly as long as a row, the shortest buffer row() accepts.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(s.size()));
        for (int y = 0; y < s.size(); ++y) {
            ASSERT_TRUE(s.row(y, row.data(), row.size()));
            for (int x = 0; x < s.size(); ++x) {
                // Three ways to read the same module: a copied row, the symbol's own accessor and
                // its grid view.
                ASSERT_EQ(row[x], state->grid.at(x, y)) << x << "," << y;
                ASSERT_EQ(s.dark(x, y), state->grid.at(x, y) != 0) << x << "," << y;
                ASSERT_EQ(grid.dark(x, y), state->grid.at(x, y) != 0) << x << "," << y;
            }
        }
        // The C interface's columns, the copy that a Result makes.
        std::vector<unsigned char> column(static_cast<std::size_t>(s.size()));
        // A column fixes x and runs down y, so a mix-up of the two axes would show here even if
        // the rows are right.
        for (int x = 0; x < s.size(); ++x) {
            ASSERT_EQ(tilemark_symbol_column(encoder->state(), x, column.data(), column.size()), 1);
            for (int y = 0; y < s.size(); ++y)
                ASSERT_EQ(column[static_cast<std::size_t>(y)], state->grid.at(x, y))
                    << x << "," << y;
        }
        // The column after the last one is refused, and so is a buffer one byte short.
        EXPECT_EQ(tilemark_symbol_column(encoder->state(), s.size(), column.data(), column.size()),
                  0);
        EXPECT_EQ(tilemark_symbol_column(encoder->state(), 0, column.data(), column.size() - 1), 0);
        // The C interface's rows of bits: module x in bit 7 - x % 8 of byte x / 8, the bits
        // past the last module light, for writers that read whole bytes.
        const std::size_t stride = TILEMARK_ROW_BYTES(static_cast<std::size_t>(s.size())) + 1;
        // Filled with alternating bits, so a spare bit that the call fails to clear would read as
        // dark.
        std::vector<unsigned char> bits(stride * static_cast<std::size_t>(s.size()), 0xAA);
        ASSERT_EQ(tilemark_symbol_bits(encoder->state(), bits.data(), bits.size(), stride), 1);
        for (int y = 0; y < s.size(); ++y) {
            const unsigned char* line = &bits[static_cast<std::size_t>(y) * stride];
            // Runs over the whole stride and not just the symbol's width, so that the spare bits
            // are checked too.
            for (int x = 0; x < static_cast<int>(stride) * 8; ++x) {
                // The leftmost module is the highest bit: module 10 is bit 5 of byte 1. The shift
                // binds tighter than the &, so the bit is moved down before it is masked.
                const int bit = line[x / 8] >> (7 - x % 8) & 1;
                ASSERT_EQ(bit, x < s.size() ? state->grid.at(x, y) : 0) << x << "," << y;
            }
        }
        // The buffer has to hold a full stride for the last row as well, even though that row's
        // final byte is only spare.
        EXPECT_EQ(tilemark_symbol_bits(encoder->state(), bits.data(), bits.size() - 1, stride), 0);
        // A stride shorter than a row would make the rows overlap.
        EXPECT_EQ(tilemark_symbol_bits(encoder->state(), bits.data(), bits.size(),
                                       TILEMARK_ROW_BYTES(static_cast<std::size_t>(s.size())) - 1),
                  0);
        // One read past each of the four edges.
        for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {s.size(), 0}, {0, s.size()}})
            EXPECT_FALSE(s.dark(x, y));
        // Filled with 7, which is no module value, so that a refused call can be seen to have
        // written nothing at the start.
        std::vector<std::uint8_t> shortRow(static_cast<std::size_t>(s.size() - 1), 7);
        EXPECT_FALSE(s.row(0, shortRow.data(), shortRow.size()));
        EXPECT_EQ(shortRow[0], 7);
        // This buffer is long enough, so the row number alone is at fault.
        EXPECT_FALSE(s.row(s.size(), row.data(), row.size()));
        EXPECT_FALSE(s.row(-1, row.data(), row.size()));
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
            // The total is nothing but the sum of its four parts.
            EXPECT_EQ(scores[m].total,
                      scores[m].runs + scores[m].blocks + scores[m].finderLike + scores[m].balance);
            // Ties go to the lower mask. If mask 3 was chosen, masks 0 to 2 must score strictly
            // worse, while 4 to 7 may equal it.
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

// A Result is a value: what a later encode() builds does not reach one returned before, and
// the accessor of the other outcome is safe to call.
TEST(PublicApi, ResultOwnsItsSymbol) {
    auto encoder = std::make_unique<Encoder>();
    // Level and mask are fixed so that they can be checked later. Five letters fit version 1 at H,
    // 21 modules a side.
    const Result first = encoder->encode({.text = "FIRST", .level = Level::H, .mask = 2});
    ASSERT_TRUE(first.ok());
    // A copy taken row by row before the encoder is used again; it is read back below in the same
    // order with a running index.
    std::vector<bool> modules;
    for (int y = 0; y < first.symbol().size(); ++y) {
        for (int x = 0; x < first.symbol().size(); ++x)
            modules.push_back(first.symbol().dark(x, y));
    }
    // 300 digits at L need version 6, 41 modules a side, so the encoder's state is overwritten by
    // a symbol of another size.
    const Result second = encoder->encode({.text = std::string(300, '7'), .level = Level::L});
    ASSERT_TRUE(second.ok());
    // A refusal comes in between too, as it clears the encoder's symbol and must not clear the one
    // in first.
    const Result failed = encoder->encode({.text = ""});
    ASSERT_FALSE(failed.ok());

    EXPECT_EQ(first.symbol().size(), 21);
    EXPECT_EQ(first.symbol().level(), Level::H);
    EXPECT_EQ(first.symbol().mask(), 2);
    std::size_t i = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ(first.symbol().dark(x, y), modules[i++]) << x << "," << y;
    }
    EXPECT_NE(second.symbol().size(), first.symbol().size());
    // A success's error() and a failure's symbol() are values that say there is none.
    EXPECT_EQ(first.error().reason, Reason::none);
    EXPECT_STREQ(first.error().argumentName, "");
    EXPECT_EQ(failed.error().reason, Reason::emptyText);
    EXPECT_EQ(failed.symbol().size(), 0);
    EXPECT_FALSE(failed.symbol().dark(0, 0));
    EXPECT_EQ(failed.symbol().grid().size(), 0);
    std::uint8_t row[21];
    // The array is large enough for version 1, so the refusal comes from there being no rows.
    EXPECT_FALSE(failed.symbol().row(0, row));
    // A moved-from Encoder has no state; it refuses, saying so, rather than crash.
    Encoder moved = std::move(*encoder);
    EXPECT_TRUE(moved.encode({.text = "AGAIN"}).ok());
    const Result none = encoder->encode({.text = "AGAIN"});
    EXPECT_EQ(none.error().argument, Argument::state);
    EXPECT_STREQ(none.error().argumentName, "state");
}

// The caller supplies the memory here, so nothing is freed at the end. Null, too little room and a
// misaligned start all give null; what remains is a working state.
TEST(PublicApi, StateInACallersBuffer) {
    // The macros are the least the run-time figures can be.
    ASSERT_GE(tilemark_state_size(), static_cast<size_t>(TILEMARK_STATE_SIZE));
    ASSERT_GE(tilemark_state_align(), static_cast<size_t>(TILEMARK_STATE_ALIGN));
    // Static, which keeps a large object off the stack. The extra 16 bytes leave room for a
    // run-time size above the macro, and the next line checks that they are enough.
    alignas(TILEMARK_STATE_ALIGN) static unsigned char buffer[TILEMARK_STATE_SIZE + 16];
    ASSERT_LE(tilemark_state_size(), sizeof buffer);
    EXPECT_EQ(tilemark_init(nullptr, sizeof buffer), nullptr);
    EXPECT_EQ(tilemark_init(buffer, tilemark_state_size() - 1), nullptr);
    // The size passed is sufficient, so the start is at fault: 8 bytes past an aligned address
    // satisfies no alignment above 8.
    EXPECT_EQ(tilemark_init(buffer + 8, tilemark_state_size()), nullptr);
    tilemark_state* state = tilemark_init(buffer, sizeof buffer);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(tilemark_symbol_size(state), 0);
    // -1 and not 0, because 0 is a real mask.
    EXPECT_EQ(tilemark_symbol_mask(state), -1);
    tilemark_request r;
    tilemark_request_init(&r);
    r.text = "01234567";
    r.length = 8;
    ASSERT_EQ(tilemark_encode(state, &r), TILEMARK_OK);
    EXPECT_EQ(tilemark_symbol_size(state), 21);
    // M is the default, as the request names no level.
    EXPECT_EQ(tilemark_symbol_level(state), TILEMARK_LEVEL_M);
    // Eight digits in numeric mode: 4 bits of mode, 10 of count and 10 + 10 + 7 for the groups of
    // three, three and two.
    EXPECT_EQ(tilemark_symbol_data_bits(state), 41);
    // Version 1-M has 16 data codewords of 8 bits.
    EXPECT_EQ(tilemark_symbol_capacity_bits(state), 128);
}

// The header's version and the library's agree, and both are the 2.0 release's.
TEST(PublicApi, VersionMacrosAndRunTimeVersion) {
    EXPECT_EQ(TILEMARK_VERSION_MAJOR, 2);
    // The macro comes from the header this test was compiled with, the function from the library
    // it is linked to; a mismatch of the two shows up here.
    EXPECT_STREQ(tilemark_library_version(), TILEMARK_VERSION_STRING);
    EXPECT_STREQ(libraryVersion(), TILEMARK_VERSION_STRING);
    EXPECT_EQ(tilemark_library_version_number(), TILEMARK_VERSION_NUMBER);
    // Two decimal places each for minor and patch, so that versions compare as numbers: 2.3.4
    // would be 20304.
    EXPECT_EQ(TILEMARK_VERSION_NUMBER, TILEMARK_VERSION_MAJOR * 10000 +
                                           TILEMARK_VERSION_MINOR * 100 + TILEMARK_VERSION_PATCH);
    // Rebuilt from the three numbers, so the string cannot be changed without them, nor they
    // without it.
    const std::string spelled = std::to_string(TILEMARK_VERSION_MAJOR) + "." +
                                std::to_string(TILEMARK_VERSION_MINOR) + "." +
                                std::to_string(TILEMARK_VERSION_PATCH);
    EXPECT_EQ(spelled, TILEMARK_VERSION_STRING);
}

// The character set fields: the ECI header goes first and counts in the data bits, byte data
// never uses the Kanji mode, the shortest plan is taken on request; out-of-range values are
// refused.
TEST(PublicApi, CharacterSetAndPlanFields) {
    auto encoder = std::make_unique<Encoder>();
    const std::string kanji = "\x93\x5F\xE4\xAA";  // two Kanji in Shift_JIS
    Result r =
        encoder->encode({.text = kanji, .encoding = TextEncoding::shiftJis, .level = Level::L});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), kNoEci);
    EXPECT_EQ(encoder->segment(0).mode, Segment::Mode::kanji);
    // 4 bits of mode, 8 of count and 13 for each of the two Kanji.
    EXPECT_EQ(encoder->dataBits(), 38);

    r = encoder->encode(
        {.text = kanji, .encoding = TextEncoding::shiftJis, .level = Level::L, .eci = 20});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), 20);
    EXPECT_EQ(encoder->dataBits(), 12 + 38);

    r = encoder->encode(
        {.text = kanji, .encoding = TextEncoding::bytes, .level = Level::L, .eci = 3});
    ASSERT_TRUE(r.ok());
    // The same four bytes as above, now one byte segment: declared as plain bytes, they are not
    // looked at as Kanji pairs.
    EXPECT_EQ(encoder->segment(0).mode, Segment::Mode::byte);
    EXPECT_EQ(encoder->dataBits(), 12 + 12 + 32);

    r = encoder->encode({.text = "aA00A00", .level = Level::L, .plan = SegmentPlan::shortest});
    ASSERT_TRUE(r.ok());
    // "a" as a byte takes 4 + 8 + 8 = 20 bits and "A00A00" as alphanumeric 4 + 9 + 33 = 46,
    // together 66. All seven characters as bytes would take 4 + 8 + 56 = 68.
    EXPECT_EQ(encoder->dataBits(), 66);  // the window's plan takes 68
    EXPECT_EQ(encoder->segmentCount(), 2);

    // ECI 20 where a Byte segment needs it: the shortest plan keeps the Kanji out of the Byte
    // segments and needs no header (151 bits, version 1-L); half-width katakana needs it.
    const std::string mixed =
        "123456a\x8A\xBF\x8E\x9A\x8A\xBF\x8E\x9A\x8A\xBF"
        "b";
    // Version 1 is strict so that a needless header would be fatal: 1-L holds 152 bits, and 12
    // more than the 151 would not fit.
    r = encoder->encode({.text = mixed,
                         .encoding = TextEncoding::shiftJis,
                         .level = Level::L,
                         .version = 1,
                         .versionRule = VersionRule::strict,
                         .eci = 20,
                         .plan = SegmentPlan::shortest,
                         .eciRule = EciRule::forHighBytes});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), kNoEci);
    // 34 bits for the six digits, 20 for "a", 4 + 8 + 5 * 13 = 77 for the five Kanji and 20 for
    // "b".
    EXPECT_EQ(encoder->dataBits(), 151);
    r = encoder->encode({.text = "abc\xC3",
                         .encoding = TextEncoding::shiftJis,
                         .eci = 20,
                         .eciRule = EciRule::forHighBytes});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), 20);
    // The ECI header, then mode, count and four bytes: 56 bits. The one byte above 0x7F, \xC3, is
    // what brings the header in.
    EXPECT_EQ(encoder->dataBits(), 12 + 4 + 8 + 32);

    constexpr TextEncoding kBytes = TextEncoding::bytes;
    // The text is good in each, so only the named field can be refused. A bad ECI rule has no
    // argument of its own and is reported as the ECI.
    const std::pair<Request, Argument> refusals[] = {
        {{.text = "x", .encoding = kBytes, .eci = -2}, Argument::eci},
        {{.text = "x", .encoding = kBytes, .eci = 1000000}, Argument::eci},
        // UTF-8 text gets the ECI its character set needs from the library.
        {{.text = "x", .eci = 26}, Argument::eci},
        {{.text = "x", .encoding = static_cast<TextEncoding>(3)}, Argument::encoding},
        {{.text = "x", .encoding = static_cast<TextEncoding>(-1)}, Argument::encoding},
        {{.text = "x", .plan = static_cast<SegmentPlan>(2)}, Argument::plan},
        {{.text = "x", .encoding = kBytes, .eci = 20, .eciRule = static_cast<EciRule>(2)},
         Argument::eci},
        // Nor does UTF-8 take a rule for it.
        {{.text = "x", .eciRule = EciRule::forHighBytes}, Argument::eci},
    };
    for (const auto& [bad, argument] : refusals) {
        const Result refused = encoder->encode(bad);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().reason, Reason::argumentOutOfRange);
        EXPECT_EQ(refused.error().argument, argument);
    }
    // The largest ECI number is accepted where 1000000 was not, by an encoder that has just
    // refused a whole list of requests.
    EXPECT_EQ(encoder->encode({.text = "x", .encoding = kBytes, .eci = 999999}).ok(), true);
    EXPECT_EQ(encoder->eci(), 999999);
}
}  // namespace
}  // namespace tilemark
