/*
 * Runs texts through the whole encoder and checks the version it settles on, the data codewords,
 * the final codewords and what remains after a refusal. Most tests read the results from the
 * EncoderState that generateSymbol fills, and many reuse one state for several calls, so every
 * symbol is built over the remains of the last. The final test calls encodeQrSymbol instead, whose
 * outcome also says why a text was refused and what would hold it. It then feeds that advice back
 * into a second call.
 */
#include "encoder/qr/generate_symbol.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/encoder_fixture.h"

namespace tilemark {
namespace {

using test::repeat;

// These are the bytes of the bit buffer, before error correction is added.
std::vector<int> dataCodewordsOf(const EncoderState& state, int count) {
    return test::bytesOf(state.dataBits.bytes, count);
}

// The pad bytes alternate and start with 0xEC wherever the data ends. Six bytes padded to 16 get
// ten pads; a head that is already long enough comes back unchanged.
std::vector<int> withPads(std::vector<int> head, int total) {
    for (bool ec = true; static_cast<int>(head.size()) < total; ec = !ec)
        head.push_back(ec ? 0xEC : 0x11);
    return head;
}

TEST(GenerateSymbol, CompletesTheDataCodewordsOfTheStandardsExamples) {
    struct Case {
        std::string text;
        // A requested version of 0 asks for the smallest that fits.
        int level, requested;
        int version, bitCount;
        std::vector<int> data;
    } cases[] = {
        {"01234567", kLevelM, 0, 1, 45, withPads({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80}, 16)},
        {"01234567", kLevelM, 1, 1, 45, withPads({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80}, 16)},
        {"HELLO WORLD",
         kLevelQ,
         0,
         1,
         78,
         {0x20, 0x5B, 0x0B, 0x78, 0xD1, 0x72, 0xDC, 0x4D, 0x43, 0x40, 0xEC, 0x11, 0xEC}},
        {"01234567", kLevelM, 2, 2, 45, withPads({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80}, 28)},
        {"01234567", kLevelM, 10, 10, 47, withPads({0x10, 0x08, 0x03, 0x15, 0x98, 0x60}, 216)},
        // 151 stream bits leave one bit: a 1-bit terminator and no pad byte.
        {repeat("1", 41), kLevelL, 0, 1, 152, {}},
        // 104 bits fill version 1-Q exactly: no terminator, no pad.
        {repeat("9", 27), kLevelQ, 0, 1, 104, {}},
    };
    auto state = test::freshState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " requested " + std::to_string(c.requested));
        ASSERT_EQ(generateSymbol(*state, c.level, c.requested, 1, -1, c.text.c_str(), 0), 1);
        EXPECT_EQ(state->version, c.version);
        EXPECT_EQ(state->size, 4 * c.version + 17);
        // The count includes the terminator but no padding. Eight digits take 4 + 10 + 27 = 41
        // bits and 4 for the terminator, so 45; in version 10 the count field is two bits wider,
        // which makes 47.
        EXPECT_EQ(state->dataBits.bitCount, c.bitCount);
        // An empty list means that only the version and the bit count are checked.
        if (!c.data.empty()) {
            EXPECT_EQ(dataCodewordsOf(*state, static_cast<int>(c.data.size())), c.data);
        }
    }
}

TEST(GenerateSymbol, FinalCodewordsOf01234567AtMCarryTheStandardsErrorCorrection) {
    auto state = test::freshState();
    // The length 8 is given here, while the other calls pass 0 and let the terminator end the
    // text; both read the same digits.
    ASSERT_EQ(generateSymbol(*state, kLevelM, 0, 1, -1, "01234567", 8), 1);
    EXPECT_EQ(state->totalCodewords, 26);
    // This symbol has a single block, so nothing is interleaved: the 16 data codewords stand
    // first, then the 10 for error correction, from 0xA5 on.
    EXPECT_EQ(test::bytesOf(state->codewords, 26),
              (std::vector<int>{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                                0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xA5, 0x24,
                                0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST(GenerateSymbol, SearchesTheNextVersionGroupWithWiderCounts) {
    auto state = test::freshState();
    // 255 is the largest count that the 8-bit field of versions 1 to 9 can hold, but their data
    // space at level H is too small for it.
    const std::string letters = repeat("q", 255);
    ASSERT_EQ(generateSymbol(*state, kLevelH, 0, 1, -1, letters.c_str(), 0), 1);
    EXPECT_EQ(state->version, 17);
    // From version 10 on the Byte count has 16 bits: 4 + 16 + 255 * 8 = 2060, and the terminator
    // adds 4.
    EXPECT_EQ(state->dataBits.bitCount, 2060 + 4);

    // A request in a higher group never ends below it, however small the text.
    ASSERT_EQ(generateSymbol(*state, kLevelL, 27, 0, -1, "1", 0), 1);
    EXPECT_EQ(state->version, 27);
    // 10 and 27 are the first versions of the two higher groups, where a search that began one
    // group too low would show.
    ASSERT_EQ(generateSymbol(*state, kLevelL, 10, 0, -1, "1", 0), 1);
    EXPECT_EQ(state->version, 10);
}

TEST(GenerateSymbol, SettlesTheRequestedVersionAgainstTheSmallestFitting) {
    auto state = test::freshState();
    // 4 + 8 + 160 = 172 bits are needed; version 1-L has 152 and version 2-L has 272.
    const std::string letters = repeat("z", 20);  // needs version 2 at level L
    // The 1 after the version lets the symbol grow past the request. With 0, as in the calls
    // below, a request that is too small fails, while a larger one is kept.
    ASSERT_EQ(generateSymbol(*state, kLevelL, 1, 1, -1, letters.c_str(), 0), 1);
    EXPECT_EQ(state->version, 2);
    ASSERT_EQ(generateSymbol(*state, kLevelL, 5, 0, -1, letters.c_str(), 0), 1);
    EXPECT_EQ(state->version, 5);

    const std::vector<std::uint8_t> gridBefore(state->grid.cells,
                                               state->grid.cells + sizeof state->grid.cells);
    // The text does not fit version 1-M, so the call returns 0. The level and mask of the refused
    // request are stored all the same, while version, size and grid stay those of the last symbol.
    EXPECT_EQ(generateSymbol(*state, kLevelM, 1, 0, 3, letters.c_str(), 0), 0);
    EXPECT_EQ(state->version, 5);
    EXPECT_EQ(state->size, 37);
    EXPECT_EQ(state->ecLevel, kLevelM);
    EXPECT_EQ(state->mask, 3);
    EXPECT_TRUE(std::equal(gridBefore.begin(), gridBefore.end(), state->grid.cells));
}

TEST(GenerateSymbol, FailsForEmptyAndOverlongTextsKeepingTheLastSymbol) {
    auto state = test::freshState();
    ASSERT_EQ(generateSymbol(*state, kLevelQ, 0, 1, 4, "HELLO", 0), 1);
    const int total = state->totalCodewords;
    std::vector<int> codewords = test::bytesOf(state->codewords, total);

    // Each refusal below leaves the codewords of "HELLO" in place, but takes over the level and
    // the mask of its own request.
    EXPECT_EQ(generateSymbol(*state, kLevelH, 0, 1, -1, "", 0), 0);
    EXPECT_EQ(state->ecLevel, kLevelH);
    EXPECT_EQ(state->mask, -1);
    EXPECT_EQ(state->version, 1);

    // One digit more than version 40-L can hold. The 20000 digits after it exceed the limit by
    // far, so the encoder must also cope with texts well beyond the size of any symbol.
    const std::string tooMany = repeat("7", 7090);
    EXPECT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, tooMany.c_str(), 0), 0);
    const std::string farTooMany = repeat("7", 20000);
    EXPECT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, farTooMany.c_str(), 0), 0);
    const std::string bytes = repeat("x", 2954);  // 2954 bytes need more than version 40-L
    EXPECT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, bytes.c_str(), 0), 0);

    EXPECT_EQ(state->version, 1);
    EXPECT_EQ(state->size, 21);
    EXPECT_EQ(state->totalCodewords, total);
    EXPECT_EQ(test::bytesOf(state->codewords, total), codewords);
}

TEST(GenerateSymbol, EncodesTheLargestTextsThatFitVersion40) {
    // One state serves all cases, which come close to or reach the 23648 data bits of version
    // 40-L. For 2953 bytes it is 4 + 16 + 23624 = 23644 bits, which leaves room for just the
    // terminator.
    auto state = test::freshState();
    struct Case {
        std::string text;
        int level;
    } cases[] = {
        {repeat("1", 7089), kLevelL},   // 23648 bits, the whole buffer
        {repeat("A1", 2148), kLevelL},  // 4296 characters, one alphanumeric segment
        {repeat("x", 2953), kLevelL},
        {repeat(test::sjis({0x88, 0x9F}), 1817), kLevelL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        ASSERT_EQ(generateSymbol(*state, c.level, 0, 1, -1, c.text.c_str(), 0), 1);
        EXPECT_EQ(state->version, 40);
    }
    ASSERT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, cases[1].text.c_str(), 0), 1);
    // Letters and digits alternate, so a split would pay for a new mode and count field at each
    // change; one segment takes 4 + 13 + 2148 * 11 = 23645 bits and fits.
    EXPECT_EQ(state->segments.count, 1);
    EXPECT_EQ(state->segments.modes[0], kAlphanumeric);
    ASSERT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, cases[0].text.c_str(), 0), 1);
    // The digits take 4 + 14 + 23630 bits and fill the buffer to the last bit, so there is no room
    // for a terminator.
    EXPECT_EQ(state->dataBits.bitCount, kMaxDataBits);
}

TEST(GenerateSymbol, HonoursAnExplicitLengthOverTheTerminator) {
    auto state = test::freshState();
    // The array has no closing zero, so the length must be passed: with 0 the text would end after
    // "12".
    const char text[] = {'1', '2', '\0', '3'};
    ASSERT_EQ(generateSymbol(*state, kLevelL, 0, 1, -1, text, 4), 1);
    // The zero byte is text like any other: everything ends up in one Byte segment.
    ASSERT_EQ(state->segments.count, 1);
    // Splitting off "12" would not pay: as a Numeric segment it takes 4 + 10 + 7 = 21 bits, inside
    // the Byte segment only 16.
    EXPECT_EQ(state->segments.modes[0], kByte);
    EXPECT_EQ(state->segments.lengths[0], 4);
}

// Every answer of the QR Code entry, with the version or level it names. Byte capacities of
// version 40: L 2953, M 2331, Q 1663, H 1273; version 1-L holds 25 alphanumeric characters.
TEST(EncodeQrSymbol, RefusesWithTheVersionOrLevelThatWouldHoldTheText) {
    constexpr VersionPolicy kAtLeast = VersionPolicy::kAtLeast;
    constexpr VersionPolicy kExactly = VersionPolicy::kExactly;
    struct Case {
        const char* name;
        std::string text;
        int level, version;
        VersionPolicy policy;
        Refusal refusal;
        // 0 and -1 mean that the outcome names no version or no level. A named level is the
        // strongest that holds the text: 1500 bytes fit at Q, M and L, and the answer is Q.
        int outcomeVersion, fittingLevel;
    } cases[] = {
        {"empty", "", kLevelM, 0, kAtLeast, Refusal::kEmptyText, 0, -1},
        {"past any symbol", repeat("1", 7090), kLevelL, 0, kAtLeast, Refusal::kTooLong, 0, -1},
        {"too long at L", repeat("x", 2954), kLevelL, 0, kAtLeast, Refusal::kTooLong, 0, -1},
        {"fits at M", repeat("x", 2000), kLevelH, 0, kAtLeast, Refusal::kTooLong, 0, kLevelM},
        {"fits at Q", repeat("x", 1500), kLevelH, 0, kAtLeast, Refusal::kTooLong, 0, kLevelQ},
        {"fits at L", repeat("x", 2500), kLevelQ, 0, kAtLeast, Refusal::kTooLong, 0, kLevelL},
        {"too long, exactly", repeat("x", 2000), kLevelH, 40, kExactly, Refusal::kTooLong, 0,
         kLevelM},
        {"needs version 2", repeat("A", 26), kLevelL, 1, kExactly, Refusal::kVersionTooSmall, 2,
         -1},
        {"needs version 27", repeat("a", 1400), kLevelL, 10, kExactly, Refusal::kVersionTooSmall,
         27, -1},
        {"grows to version 2", repeat("A", 26), kLevelL, 1, kAtLeast, Refusal::kNone, 2, -1},
        {"keeps a larger version", "1", kLevelL, 10, kExactly, Refusal::kNone, 10, -1},
        {"smallest, whatever the policy", repeat("A", 26), kLevelL, 0, kExactly, Refusal::kNone, 2,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = test::freshState();
        const QrRequest request{c.level, c.version, c.policy, -1, 0};
        // When even version 40 is too small at the asked level, the answer is a level and not a
        // version, also under kExactly. When a larger version would do, it is named even across a
        // version group, as with 1400 bytes that need 27.
        const EncodeOutcome outcome =
            encodeQrSymbol(*state, request, c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.version, c.outcomeVersion);
        EXPECT_EQ(outcome.fittingLevel, c.fittingLevel);
        if (c.refusal == Refusal::kNone) {
            EXPECT_EQ(state->version, c.outcomeVersion);
        }
        // What the refusal names holds the text: the version it gives, the level it gives.
        if (c.refusal == Refusal::kVersionTooSmall) {
            // The named version is asked for with kExactly, so that the encoder cannot move on to
            // a larger one and hide an answer that is too small.
            const QrRequest needed{c.level, outcome.version, kExactly, -1, 0};
            EXPECT_EQ(encodeQrSymbol(*state, needed, c.text.data(), static_cast<int>(c.text.size()))
                          .refusal,
                      Refusal::kNone);
        }
        if (c.fittingLevel >= 0) {
            // The named level goes with version 0, as the refusal promises only that some version
            // holds the text at that level.
            const QrRequest lower{c.fittingLevel, 0, kAtLeast, -1, 0};
            EXPECT_EQ(encodeQrSymbol(*state, lower, c.text.data(), static_cast<int>(c.text.size()))
                          .refusal,
                      Refusal::kNone);
        }
    }
}

}  // namespace
}  // namespace tilemark
