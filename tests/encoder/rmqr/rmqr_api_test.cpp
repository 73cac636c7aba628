// The public interface for rMQR: its ranges and refusals, the size it chooses, and a symbol
// shown exactly as the encoder built it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "encoder/rmqr/rmqr_symbol.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "tilemark/tilemark.h"
#include "tilemark/tilemark.hpp"

namespace tilemark {
namespace {

// Sets only the text and the symbology. The remaining fields keep their defaults, so the encoder
// picks the size by itself.
Request rmqr(std::string_view text) {
    return {.text = text, .symbology = Symbology::rmqr};
}

// Each refused request has one offending field, and the error must name exactly that one. In the
// case of version 12 both values are valid alone; they only contradict each other, and the height
// is the one reported.
TEST(PublicApiRmqr, RangesOfRmqrAreItsOwn) {
    struct Case {
        const char* name;
        Request request;
        Argument argument;
    } cases[] = {
        {"no level L",
         {.text = "1", .level = Level::L, .symbology = Symbology::rmqr},
         Argument::level},
        {"no level Q",
         {.text = "1", .level = Level::Q, .symbology = Symbology::rmqr},
         Argument::level},
        {"versions 1..32",
         {.text = "1", .version = 33, .symbology = Symbology::rmqr},
         Argument::version},
        {"one mask", {.text = "1", .mask = 1, .symbology = Symbology::rmqr}, Argument::mask},
        {"no even height",
         {.text = "1", .symbology = Symbology::rmqr, .rmqrHeight = 8},
         Argument::rmqrHeight},
        {"no height 19",
         {.text = "1", .symbology = Symbology::rmqr, .rmqrHeight = 19},
         Argument::rmqrHeight},
        {"R11x43 is not 13 high",
         {.text = "1", .version = 12, .symbology = Symbology::rmqr, .rmqrHeight = 13},
         Argument::rmqrHeight},
        {"a height is rMQR's", {.text = "1", .rmqrHeight = 7}, Argument::rmqrHeight},
        {"nor Micro QR's",
         {.text = "1", .level = Level::L, .symbology = Symbology::microQr, .rmqrHeight = 7},
         Argument::rmqrHeight},
    };
    // One encoder serves all the requests, so the accepted request at the end also shows that the
    // refusals before it leave the encoder usable.
    auto encoder = std::make_unique<Encoder>();
    for (const Case& c : cases) {
        const Result r = encoder->encode(c.request);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().reason, Reason::argumentOutOfRange) << c.name;
        EXPECT_EQ(r.error().argument, c.argument) << c.name;
    }
    // No Structured Append in rMQR.
    const SequenceResult sequence = encoder->planSequence(rmqr("12345"), 2);
    ASSERT_FALSE(sequence.ok());
    EXPECT_EQ(sequence.error.argument, Argument::symbology);
    // The level H, the mask 0, an ECI and byte data that is not Shift_JIS are all rMQR's.
    const Result r = encoder->encode({.text = "\xC3\xA9t\xC3\xA9",
                                      .encoding = TextEncoding::bytes,
                                      .level = Level::H,
                                      .mask = 0,
                                      .eci = 26,
                                      .symbology = Symbology::rmqr});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(encoder->eci(), 26);
    // ECI header 111 + 8 bits, then one byte segment: 3 + count + 5 * 8.
    const int countBits = rmqrVersionTable[r.symbol().version() - 1].countBits[kByte];
    // The text is 5 bytes long, two for each accented letter and one for the t, which makes 40
    // bits. Everything else in the sum is header.
    EXPECT_EQ(encoder->dataBits(), 3 + 8 + 3 + countBits + 40);
}

// Within one height the version number grows with the width, and then the next height begins:
// versions 1 to 5 have 7 rows, from 43 to 139 columns.
TEST(PublicApiRmqr, DimensionsAreTheTablesInTheStandardsOrder) {
    struct Case {
        int version, height, width;
    } cases[] = {{1, 7, 43}, {5, 7, 139}, {11, 11, 27}, {17, 13, 27}, {20, 13, 77}, {32, 17, 139}};
    for (const Case& c : cases) {
        int height = 0, width = 0;
        ASSERT_EQ(tilemark_rmqr_dimensions(c.version, &height, &width), 1) << c.version;
        EXPECT_EQ(height, c.height) << c.version;
        EXPECT_EQ(width, c.width) << c.version;
    }
    // No symbol has -1 rows or columns, so these values reveal any write. A refused call must
    // leave both outputs alone, even the valid width pointer in the call whose height pointer is
    // null.
    int height = -1, width = -1;
    EXPECT_EQ(tilemark_rmqr_dimensions(0, &height, &width), 0);
    EXPECT_EQ(tilemark_rmqr_dimensions(33, &height, &width), 0);
    EXPECT_EQ(tilemark_rmqr_dimensions(1, nullptr, &width), 0);
    EXPECT_EQ(height, -1);
    EXPECT_EQ(width, -1);
}

// An ECI header written only for high bytes in a byte segment, as for QR Code.
TEST(PublicApiRmqr, EciForHighBytesIsWrittenOnlyWhenAByteSegmentNeedsIt) {
    // Every request asks for ECI 20; the eci field is what the encoder should report afterwards,
    // which differs when the header is dropped.
    struct Case {
        const char* text;
        int eci;  // what the symbol starts with
    } cases[] = {
        {"HELLO 123", kNoEci},
        {"\x8A\xBF\x8E\x9A", kNoEci},  // Kanji mode: readers assume Shift_JIS
        {"\xB1\xB2\xB3", 20},          // half-width katakana: bytes
    };
    auto encoder = std::make_unique<Encoder>();
    for (const Case& c : cases) {
        const Result r = encoder->encode({.text = c.text,
                                          .encoding = TextEncoding::shiftJis,
                                          .eci = 20,
                                          .symbology = Symbology::rmqr,
                                          .eciRule = EciRule::forHighBytes});
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(encoder->eci(), c.eci) << c.text;
        // The segments do not count the ECI header, so its 11 bits are added by hand: 3 for the
        // mode and 8 for a designator below 128.
        int bits = c.eci == kNoEci ? 0 : 3 + 8;
        for (int i = 0; i < encoder->segmentCount(); ++i)
            bits += encoder->segment(i).bits;
        // Equality also shows that dataBits() leaves out padding, which belongs to no segment.
        EXPECT_EQ(encoder->dataBits(), bits) << c.text;
    }
}

TEST(PublicApiRmqr, ChoosesTheSmallestAreaOrTheNarrowestOfAHeight) {
    auto encoder = std::make_unique<Encoder>();
    // Tries exactly one version. The strict rule matters: without it a text that is too long could
    // move to a larger symbol and the probe would wrongly succeed.
    auto holds = [&](int version, const std::string& text) {
        return encoder
            ->encode({.text = text,
                      .version = version,
                      .versionRule = VersionRule::strict,
                      .symbology = Symbology::rmqr})
            .ok();
    };
    // Texts from one digit to a long byte run: the choice holds the text and no symbol of a
    // smaller area (or the same area and fewer rows) does.
    for (const std::string& text : {std::string("1"), std::string(40, '7'), std::string(60, 'A'),
                                    std::string(90, 'x'), std::string(150, 'q')}) {
        const Result r = encoder->encode(rmqr(text));
        ASSERT_TRUE(r.ok()) << text.size();
        const int chosen = r.symbol().version();
        EXPECT_EQ(r.symbol().symbology(), Symbology::rmqr);
        // Area order is not version order: version 11 is 11 x 27 = 297 cells, fewer than the 7 x
        // 43 = 301 of version 1. All versions ahead of the chosen one must refuse the text, and
        // the loop stops there because larger ones prove nothing.
        for (const int v : rmqrAreaOrder.versions) {
            if (v == chosen) break;
            EXPECT_FALSE(holds(v, text)) << text.size() << " bytes fit version " << v;
        }
        EXPECT_TRUE(holds(chosen, text));
    }
    // With a height: the narrowest of those rows.
    const std::string text(30, 'Z');
    for (const int height : {7, 9, 11, 13, 15, 17}) {
        const Result r =
            encoder->encode({.text = text, .symbology = Symbology::rmqr, .rmqrHeight = height});
        ASSERT_TRUE(r.ok()) << height;
        EXPECT_EQ(r.symbol().height(), height);
        // Among versions of equal height a lower number means a narrower symbol, so refusals from
        // all of those prove that the choice is the narrowest.
        for (int v = 1; v < r.symbol().version(); ++v) {
            if (rmqrHeight(v) == height) {
                EXPECT_FALSE(holds(v, text)) << v;
            }
        }
    }
}

TEST(PublicApiRmqr, RefusalsSayWhatWouldHold) {
    auto encoder = std::make_unique<Encoder>();
    // Ten groups of three digits at 10 bits each make the 100 bits of data, far above the 6 * 8 =
    // 48 bits of version 1.
    const std::string text(30, '5');
    // R7x43 holds 6 data codewords at M; 30 digits need 3 + 4 + 100 bits.
    const Result strict = encoder->encode({.text = text,
                                           .version = 1,
                                           .versionRule = VersionRule::strict,
                                           .symbology = Symbology::rmqr});
    ASSERT_FALSE(strict.ok());
    EXPECT_EQ(strict.error().reason, Reason::versionTooSmall);
    const int needed = strict.error().neededVersion;
    ASSERT_GT(needed, 1);
    // The suggestion keeps the height of the version asked for and grows only in width.
    EXPECT_EQ(rmqrHeight(needed), 7);
    // Without strict the same request takes that wider symbol of 7 rows.
    const Result grown =
        encoder->encode({.text = text, .version = 1, .symbology = Symbology::rmqr});
    ASSERT_TRUE(grown.ok());
    EXPECT_EQ(grown.symbol().version(), needed);
    // 250 digits take 845 bits, more than any symbol holds at H (608 in R17x139), so M is
    // named.
    const std::string digits(250, '3');
    // The digits alone take 83 * 10 + 4 = 834 bits, so no count width could bring the text under
    // the limit at H.
    const Result high =
        encoder->encode({.text = digits, .level = Level::H, .symbology = Symbology::rmqr});
    ASSERT_FALSE(high.ok());
    EXPECT_EQ(high.error().reason, Reason::textTooLong);
    EXPECT_EQ(high.error().fittingLevel, Level::M);
    // 361 digits are the most an rMQR symbol can hold, so this is one too many. No level would
    // help, and the error must leave fittingLevel empty instead of naming one.
    const Result tooLong = encoder->encode(rmqr(std::string(362, '1')));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error().reason, Reason::textTooLong);
    EXPECT_FALSE(tooLong.error().fittingLevel.has_value());
    const Result empty = encoder->encode(rmqr(""));
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().reason, Reason::emptyText);
}

// Builds the same symbol twice, once through the public interface and once directly in an encoder
// state, and compares them cell by cell.
TEST(PublicApiRmqr, SymbolIsTheEncodersGridRowByRow) {
    auto encoder = std::make_unique<Encoder>();
    const std::string text = "HELLO RMQR 12345";
    const Result r = encoder->encode({.text = text, .version = 20, .symbology = Symbology::rmqr});
    ASSERT_TRUE(r.ok());
    const Symbol& symbol = r.symbol();
    // The version rule is not strict here, so these dimensions also confirm that version 20 was
    // kept. For an oblong symbol size() is the width.
    EXPECT_EQ(symbol.width(), 77);
    EXPECT_EQ(symbol.size(), 77);
    EXPECT_EQ(symbol.height(), 13);
    EXPECT_EQ(symbol.mask(), 0);
    EXPECT_EQ(encoder->capacityBits(), 53 * 8);
    // One mask: there are no scores to compare.
    MaskPenalty penalties[8];
    EXPECT_FALSE(encoder->maskScores(penalties));
    int microScores[4];
    EXPECT_FALSE(encoder->microMaskScores(microScores));
    auto state = std::make_unique<EncoderState>();
    // Level, version and mask must match what the public request resolved to, otherwise the two
    // grids would differ for reasons unrelated to copying.
    ASSERT_EQ(encodeRmqrSymbol(*state, {kLevelM, 20, 0, VersionPolicy::kExactly}, text.data(),
                               static_cast<int>(text.size()), StreamOptions{})
                  .refusal,
              Refusal::kNone);
    std::vector<std::uint8_t> row(77);
    for (int y = 0; y < 13; ++y) {
        ASSERT_TRUE(symbol.row(y, row.data(), row.size()));
        for (int x = 0; x < 77; ++x) {
            // The row must carry the exact cell value, while dark() reduces it to zero or not
            // zero.
            EXPECT_EQ(row[x], state->grid.at(x, y)) << x << "," << y;
            EXPECT_EQ(symbol.dark(x, y), state->grid.at(x, y) != 0);
        }
    }
    // The first row and column past the end must be refused. Row 13 would still lie inside a
    // square of size() 77, so the height needs a bound of its own.
    EXPECT_FALSE(symbol.row(13, row.data(), row.size()));
    EXPECT_FALSE(symbol.dark(0, 13));
    EXPECT_FALSE(symbol.dark(77, 0));
    // The segments: alphanumeric, numeric or one of them, and their bits add up.
    int bits = 0;
    for (int i = 0; i < encoder->segmentCount(); ++i)
        bits += encoder->segment(i).bits;
    EXPECT_EQ(bits, encoder->dataBits());
    EXPECT_LE(bits, encoder->capacityBits());
}

}  // namespace
}  // namespace tilemark
