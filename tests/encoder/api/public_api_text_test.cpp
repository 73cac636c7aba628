// The request's text encodings: UTF-8 by default, carried as Shift_JIS where every reader
// shows it as given and as UTF-8 with ECI 26 otherwise; Shift_JIS and other bytes as given.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tilemark/tilemark.h"
#include "tilemark/tilemark.hpp"

namespace tilemark {
namespace {

bool sameModules(const Symbol& a, const Symbol& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.size(); ++y) {
        for (int x = 0; x < a.size(); ++x) {
            if (a.dark(x, y) != b.dark(x, y)) return false;
        }
    }
    return true;
}

// What the library makes of UTF-8 text: Shift_JIS gives the very symbol of the Shift_JIS
// request with the same ECI; UTF-8 the symbol of its bytes with ECI 26.
TEST(PublicApiText, Utf8IsCarriedAsReadersShowIt) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string shiftJis;  // empty: carried as UTF-8 with ECI 26
        int eci;
    };
    const Case cases[] = {
        {"ASCII", "HELLO 123", "HELLO 123", kNoEci},
        {"kana, one Kanji segment", "ああああ", "\x82\xA0\x82\xA0\x82\xA0\x82\xA0", kNoEci},
        {"Kanji and digits", "日本語2026",
         "\x93\xFA\x96\x7B\x8C\xEA"
         "2026",
         kNoEci},
        // Half-width katakana are single bytes: a byte segment that readers must be told of.
        {"half-width katakana", "ｱｲｳ", "\xB1\xB2\xB3", 20},
        {"Kanji joined to letters", "漢字abc",
         "\x8A\xBF\x8E\x9A"
         "abc",
         20},
        // Characters that some reader shows otherwise, or that have no code at all.
        {"backslash", "C:\\データ", "", 26},
        {"tilde", "a~b", "", 26},
        {"wave dash of code page 932", "～", "", 26},
        {"fullwidth minus of code page 932", "－", "", 26},
        {"yen sign, written as 0x5C", "¥100", "", 26},
        {"NEC circled digit", "①", "", 26},
        {"user-defined character", "\xEE\x80\x80", "", 26},
        {"U+0080, Windows' alone", "\xC2\x80", "", 26},
        {"Latin-1 letter", "café", "", 26},
        {"Hangul", "한국어", "", 26},
        {"emoji", "😀", "", 26},
    };
    auto encoder = std::make_unique<Encoder>();
    auto other = std::make_unique<Encoder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = encoder->encode({.text = c.utf8, .level = Level::Q});
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r.symbol().eci(), c.eci);
        EXPECT_EQ(encoder->eci(), c.eci);
        const bool shiftJis = !c.shiftJis.empty();
        EXPECT_EQ(r.symbol().encoding(), shiftJis ? TextEncoding::shiftJis : TextEncoding::bytes);
        const Result same = shiftJis ? other->encode({.text = c.shiftJis,
                                                      .encoding = TextEncoding::shiftJis,
                                                      .level = Level::Q,
                                                      .eci = c.eci})
                                     : other->encode({.text = c.utf8,
                                                      .encoding = TextEncoding::bytes,
                                                      .level = Level::Q,
                                                      .eci = 26});
        ASSERT_TRUE(same.ok());
        EXPECT_TRUE(sameModules(r.symbol(), same.symbol()));
    }
    // The example: four kana in the Kanji mode, not one Kanji of six bytes.
    ASSERT_TRUE(encoder->encode({.text = "ああああ"}).ok());
    ASSERT_EQ(encoder->segmentCount(), 1);
    EXPECT_EQ(encoder->segment(0).mode, Segment::Mode::kanji);
    EXPECT_EQ(encoder->segment(0).bytes, 8);
}

TEST(PublicApiText, TextThatIsNotUtf8IsRefusedAtItsByte) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t offset;
    };
    const Case cases[] = {
        {"Shift_JIS bytes", "\x93\xFA\x96\x7B", 0},
        {"a byte FF after letters", "abc\xFF", 3},
        {"overlong slash", "a\xC0\xAF", 1},
        {"surrogate", "\xE3\x81\x82\xED\xA0\x80", 3},
        {"cut short at the end", "ab\xE3\x81", 2},
        // Checked to the end, even when an earlier character already asks for UTF-8.
        {"after an emoji", "😀\x80", 4},
    };
    auto encoder = std::make_unique<Encoder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Symbology symbology : {Symbology::qrCode, Symbology::microQr}) {
            const Result r = encoder->encode({.text = c.text, .symbology = symbology});
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().reason, Reason::textNotUtf8);
            EXPECT_EQ(r.error().textOffset, c.offset);
        }
        tilemark_request request;
        tilemark_request_init(&request);
        request.text = c.text.data();
        request.length = c.text.size();
        tilemark_state* state = encoder->state();
        EXPECT_EQ(tilemark_encode(state, &request), TILEMARK_TEXT_NOT_UTF8);
        EXPECT_EQ(tilemark_bad_text_offset(state), c.offset);
        EXPECT_EQ(tilemark_symbol_size(state), 0);
        // The same bytes asked for as bytes are taken as they are.
        request.encoding = TILEMARK_TEXT_BYTES;
        EXPECT_EQ(tilemark_encode(state, &request), TILEMARK_OK);
        EXPECT_EQ(tilemark_bad_text_offset(state), 0u);
    }
}

TEST(PublicApiText, MicroQrTakesUtf8ThatHasAShiftJisForm) {
    auto encoder = std::make_unique<Encoder>();
    auto other = std::make_unique<Encoder>();
    const Result kanji = encoder->encode({.text = "東京03", .symbology = Symbology::microQr});
    ASSERT_TRUE(kanji.ok());
    const Result same = other->encode({.text = "\x93\x8C\x8B\x9E"
                                               "03",
                                       .encoding = TextEncoding::shiftJis,
                                       .symbology = Symbology::microQr});
    ASSERT_TRUE(same.ok());
    EXPECT_TRUE(sameModules(kanji.symbol(), same.symbol()));
    EXPECT_EQ(kanji.symbol().eci(), kNoEci);

    // No ECI, so no UTF-8: the character that needs it is named by its byte.
    const Result needsEci = encoder->encode({.text = "東京 é", .symbology = Symbology::microQr});
    ASSERT_FALSE(needsEci.ok());
    EXPECT_EQ(needsEci.error().reason, Reason::textNeedsEci);
    EXPECT_EQ(needsEci.error().textOffset, 7u);
    const Result backslash = encoder->encode({.text = "A\\B", .symbology = Symbology::microQr});
    EXPECT_EQ(backslash.error().reason, Reason::textNeedsEci);
    EXPECT_EQ(backslash.error().textOffset, 1u);
}

// The length limits are of the text as the symbol carries it.
TEST(PublicApiText, LengthIsCountedAsCarried) {
    auto encoder = std::make_unique<Encoder>();
    // 2,952 half-width katakana: 8,856 bytes of UTF-8, 2,952 of Shift_JIS, which version 40-L
    // holds with the ECI 20 that a byte segment of Shift_JIS needs.
    std::string kana;
    for (int i = 0; i < 2952; ++i)
        kana += "ｱ";
    const Result fits = encoder->encode({.text = kana, .level = Level::L});
    ASSERT_TRUE(fits.ok()) << fits.error().text();
    EXPECT_EQ(fits.symbol().version(), 40);
    EXPECT_EQ(fits.symbol().eci(), 20);
    const Result tooLong = encoder->encode({.text = kana + "ｱ", .level = Level::L});
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error().reason, Reason::textTooLong);
}

// A set of UTF-8 text is cut between its characters, in the caller's offsets, and every part
// reads as that part: the same symbols as the Shift_JIS request's set.
TEST(PublicApiText, SequenceOfUtf8IsCutInTheCallersText) {
    std::string utf8;
    std::string sjis;
    for (int i = 0; i < 60; ++i) {
        utf8 += "構造的連接 " + std::to_string(i) + " ";
        sjis += "\x8D\x5C\x91\xA2\x93\x49\x98\x41\x90\xDA " + std::to_string(i) + " ";
    }
    auto encoder = std::make_unique<Encoder>();
    auto other = std::make_unique<Encoder>();
    const Request request{.text = utf8, .level = Level::M, .version = 8};
    const Request shiftJis{
        .text = sjis, .encoding = TextEncoding::shiftJis, .level = Level::M, .version = 8};
    const SequenceResult planned = encoder->planSequence(request);
    ASSERT_TRUE(planned.ok()) << planned.error.text();
    const SequenceResult sjisPlanned = other->planSequence(shiftJis);
    ASSERT_TRUE(sjisPlanned.ok());
    const Sequence& plan = *planned.sequence;
    ASSERT_EQ(plan.count, sjisPlanned.sequence->count);
    EXPECT_GE(plan.count, 2);
    EXPECT_EQ(plan.parity, sjisPlanned.sequence->parity) << "the parity of the carried bytes";
    EXPECT_EQ(plan.eci, kNoEci);
    std::string joined;
    for (int k = 0; k < plan.count; ++k) {
        const std::string_view part = plan.part(utf8, k);
        // Each part starts at a UTF-8 lead byte.
        ASSERT_NE(static_cast<unsigned char>(part[0]) & 0xC0, 0x80) << k;
        joined += part;
        const Result r = encoder->encodePart(request, plan, k);
        ASSERT_TRUE(r.ok()) << k << ": " << r.error().text();
        const Result s = other->encodePart(shiftJis, *sjisPlanned.sequence, k);
        ASSERT_TRUE(s.ok());
        EXPECT_TRUE(sameModules(r.symbol(), s.symbol())) << k;
    }
    EXPECT_EQ(joined, utf8);

    // A cut inside a character, or an ECI the text cannot have, is no plan of this text.
    Sequence inside = plan;
    inside.starts[1] += 1;
    EXPECT_EQ(encoder->encodePart(request, inside, 0).error().argument, Argument::sequence);
    Sequence utf8Eci = plan;
    utf8Eci.eci = 26;
    EXPECT_EQ(encoder->encodePart(request, utf8Eci, 0).error().argument, Argument::sequence);

    // Text sent as UTF-8 carries ECI 26 in every part and is cut between its characters.
    const std::string emoji = utf8 + "😀";
    const SequenceResult emojiPlanned = encoder->planSequence({.text = emoji, .version = 8});
    ASSERT_TRUE(emojiPlanned.ok());
    EXPECT_EQ(emojiPlanned.sequence->eci, 26);
    for (int k = 0; k < emojiPlanned.sequence->count; ++k) {
        const std::size_t start = emojiPlanned.sequence->starts[k];
        EXPECT_NE(static_cast<unsigned char>(emoji[start]) & 0xC0, 0x80) << k;
        const Result r =
            encoder->encodePart({.text = emoji, .version = 8}, *emojiPlanned.sequence, k);
        ASSERT_TRUE(r.ok()) << k;
        EXPECT_EQ(r.symbol().eci(), 26);
    }
}

// Half-width katakana in a set: ECI 20 in every part once any part holds them in a byte
// segment.
TEST(PublicApiText, SequenceWithShiftJisInAByteSegmentCarriesEci20) {
    std::string utf8;
    for (int i = 0; i < 60; ++i)
        utf8 += "ｶﾀｶﾅ" + std::to_string(i);
    auto encoder = std::make_unique<Encoder>();
    const Request request{.text = utf8, .version = 5};
    const SequenceResult planned = encoder->planSequence(request);
    ASSERT_TRUE(planned.ok());
    EXPECT_EQ(planned.sequence->eci, 20);
    for (int k = 0; k < planned.sequence->count; ++k) {
        const Result r = encoder->encodePart(request, *planned.sequence, k);
        ASSERT_TRUE(r.ok()) << k;
        EXPECT_EQ(r.symbol().eci(), 20);
        EXPECT_EQ(r.symbol().encoding(), TextEncoding::shiftJis);
    }
}

}  // namespace
}  // namespace tilemark

namespace tilemark {
namespace {

// rMQR reads UTF-8 as QR Code does: Shift_JIS where readers show it as given, ECI 20 for a
// byte segment of it, UTF-8 with ECI 26 otherwise.
TEST(PublicApiText, RmqrReadsUtf8AsQrCodeDoes) {
    struct Case {
        std::string utf8;
        std::string shiftJis;  // empty: UTF-8 with ECI 26
        int eci;
    };
    const Case cases[] = {
        {"日本語", "\x93\xFA\x96\x7B\x8C\xEA", kNoEci},
        {"ｱｲｳ", "\xB1\xB2\xB3", 20},
        {"C:\\データ", "", 26},
    };
    auto encoder = std::make_unique<Encoder>();
    auto other = std::make_unique<Encoder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const Result r = encoder->encode({.text = c.utf8, .symbology = Symbology::rmqr});
        ASSERT_TRUE(r.ok()) << r.error().text();
        EXPECT_EQ(r.symbol().eci(), c.eci);
        const bool shiftJis = !c.shiftJis.empty();
        const Result same =
            other->encode({.text = shiftJis ? c.shiftJis : c.utf8,
                           .encoding = shiftJis ? TextEncoding::shiftJis : TextEncoding::bytes,
                           .eci = c.eci,
                           .symbology = Symbology::rmqr});
        ASSERT_TRUE(same.ok());
        ASSERT_EQ(r.symbol().width(), same.symbol().width());
        ASSERT_EQ(r.symbol().height(), same.symbol().height());
        EXPECT_LT(r.symbol().height(), r.symbol().width());
        for (int y = 0; y < r.symbol().height(); ++y) {
            for (int x = 0; x < r.symbol().width(); ++x)
                ASSERT_EQ(r.symbol().dark(x, y), same.symbol().dark(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tilemark
