/*
 * Checks how a text gets its character set, its bytes and its ECI on the way into a symbol. The
 * lowest layer, the written code of each character, is compared with glibc over the Unicode range.
 * Above it, encodeText picks the set and records the reason. encodeTextSymbol then makes the
 * symbol and may still add an ECI to that same record, so the record is final only after this
 * call.
 */
#include "tool/messages/text_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <memory>

#include "encoder/encoder.h"
#include "text/cp932.h"
#include "tool/messages/code_page_932.h"

namespace tilemark::tool {
namespace {

// The code glibc's CP932 converter writes for `cp`, or kNoCp932Code when it has none.
int glibcWrittenCode(iconv_t to, char32_t cp) {
    char in[4];
    // The code point is copied in the machine's byte order, which is the UTF-32LE that the
    // converter expects on a little-endian machine.
    std::memcpy(in, &cp, sizeof in);
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    // One descriptor serves the whole loop, so it is put back to its initial state before each
    // character, whatever the one before it left behind.
    iconv(to, nullptr, nullptr, nullptr, nullptr);
    // Only -1 is a failure. iconv may also return a positive count of characters converted
    // irreversibly, and those have a written code.
    if (iconv(to, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return text::kNoCp932Code;
    // Read as unsigned, because a plain char may be signed and a lead byte such as 0x81 would then
    // turn negative. The bytes 81 5C become 0x815C.
    const auto* b = reinterpret_cast<const unsigned char*>(out);
    const std::size_t size = sizeof out - outLeft;
    if (size == 0) return -2;  // written as nothing at all
    return size == 1 ? b[0] : b[0] << 8 | b[1];
}

// The tool used to convert with glibc's iconv; the table and the shared codes give what glibc
// writes for every code point but U+0080 (which only Windows writes) and the tag characters
// U+E0000-U+E007F, which glibc drops without a word and the tool refuses.
TEST(CodePage932WrittenCode, AsGlibcWritesEveryCodePoint) {
    // The byte order is named in full, so the converter expects no byte-order mark before the
    // characters.
    const iconv_t to = iconv_open("CP932", "UTF-32LE");
    ASSERT_NE(to, reinterpret_cast<iconv_t>(-1)) << "glibc has no CP932 converter";
    int differences = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not characters and cannot stand in UTF-32. The tag characters are where
        // the two sides differ on purpose; they get their own checks after the loop.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xE0000 && cp <= 0xE007F)) continue;
        const int glibc = glibcWrittenCode(to, cp);
        const int ours = codePage932WrittenCode(cp);
        // Each side is compared with "no code" by itself, which says more than that the two agree.
        if (cp == 0x80) {
            EXPECT_EQ(ours, text::kNoCp932Code);
            EXPECT_EQ(glibc, text::kNoCp932Code);
            continue;
        }
        // The count goes up only on a difference, since && stops at the first false part. Twenty
        // are printed, so a broken table does not flood the output, but all of them count towards
        // the final check.
        if (ours != glibc && ++differences <= 20) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << ": ours " << ours
                          << ", glibc " << glibc;
        }
    }
    iconv_close(to);
    EXPECT_EQ(differences, 0);
    // These codes are fixed here independently of glibc. U+301C and U+FF5E must both give 0x8160,
    // so the way back from the code cannot be unique.
    EXPECT_EQ(codePage932WrittenCode(U'\u00A5'), 0x5C);
    EXPECT_EQ(codePage932WrittenCode(U'\u2014'), 0x815C);
    EXPECT_EQ(codePage932WrittenCode(U'\u301C'), 0x8160);
    EXPECT_EQ(codePage932WrittenCode(U'\uFF5E'), 0x8160);
    for (const char32_t tag : {U'\U000E0001', U'\U000E0041', U'\U000E007F'})
        EXPECT_EQ(codePage932WrittenCode(tag), text::kNoCp932Code);
    std::string bytes;
    std::size_t failedAt = 0;
    // The offset counts from 0, unlike the positions in messages: "a" is at 0 and the tag starts
    // at 1. The literal is split so that b is not read as part of the hex escape.
    EXPECT_EQ(utf8ToCodePage932("a\xF3\xA0\x80\x81"
                                "b",
                                bytes, failedAt),
              Cp932Outcome::kNoForm);
    EXPECT_EQ(failedAt, 1u);
}

// The eci field is the caller's request for an ECI, not the outcome; the outcome shows in charset.
struct Case {
    std::string utf8;
    TextEncoding encoding;
    bool eci;
    std::string bytes;
    const char* charset;  // streamCharsetName before the symbol is made
    const char* why;      // a part of the description
};

// What each choice makes of a text, and the reason --info gives.
TEST(EncodeText, PicksTheCharacterSetAndSaysWhy) {
    // The request for an ECI matters to Shift_JIS and ISO 8859-1, while the UTF-8 rows carry ECI
    // 26 without asking. Auto moves to UTF-8 as soon as a character could be shown differently,
    // even if it has a code: the circled one goes out as UTF-8 under auto, but as 87 40 when
    // Shift_JIS is demanded.
    const Case cases[] = {
        {"漢字", TextEncoding::kAuto, false, "\x8A\xBF\x8E\x9A", "Shift_JIS",
         "auto: readers show every character as typed"},
        {"漢字", TextEncoding::kAuto, true, "\x8A\xBF\x8E\x9A", "Shift_JIS, ECI 20", "auto"},
        {"—", TextEncoding::kAuto, false, "—", "UTF-8, ECI 26",
         "readers show \"—\" U+2014 as \"―\" U+2015, whose Shift_JIS code it is written with"},
        {"\xEE\x80\x80", TextEncoding::kAuto, false, "\xEE\x80\x80", "UTF-8, ECI 26",
         "U+E000 is in the user-defined area of code page 932"},
        {"é", TextEncoding::kAuto, false, "\xC3\xA9", "UTF-8, ECI 26",
         "\"é\" U+00E9 has no Shift_JIS form"},
        {"C:\\データ", TextEncoding::kAuto, false, "C:\\データ", "UTF-8, ECI 26",
         "\"\\\" U+005C has the code 0x5C, which readers that follow JIS show as \"¥\" U+00A5"},
        {"a~b", TextEncoding::kAuto, false, "a~b", "UTF-8, ECI 26",
         "\"~\" U+007E has the code 0x7E, which readers that follow JIS show as \"‾\" U+203E"},
        {"¥", TextEncoding::kAuto, false, "¥", "UTF-8, ECI 26",
         "\"¥\" U+00A5 has the code 0x5C, which Windows readers show as \"\\\" U+005C"},
        {"〜", TextEncoding::kAuto, false, "〜", "UTF-8, ECI 26",
         "\"〜\" U+301C has the code 0x8160, which Windows readers show as \"～\" U+FF5E"},
        {"①", TextEncoding::kAuto, false, "①", "UTF-8, ECI 26",
         "\"①\" U+2460 is a vendor character of code page 932, which readers that know only JIS X "
         "0208 lack"},
        {"①", TextEncoding::kShiftJis, false, "\x87\x40", "Shift_JIS", "--encoding sjis"},
        {"ｱ", TextEncoding::kShiftJis, true, "\xB1", "Shift_JIS, ECI 20", "--encoding sjis"},
        {"漢字", TextEncoding::kUtf8, false, "漢字", "UTF-8, ECI 26", "--encoding utf8"},
        {"Café", TextEncoding::kLatin1, false, "Caf\xE9", "ISO 8859-1", "--encoding latin1"},
        {"Café", TextEncoding::kLatin1, true, "Caf\xE9", "ISO 8859-1, ECI 3", "--encoding latin1"},
        {"\xC3\xBF", TextEncoding::kLatin1, false, "\xFF", "ISO 8859-1", "latin1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8 + " " + textEncodingName(c.encoding));
        EncodedText text;
        std::string error;
        ASSERT_TRUE(encodeText(c.utf8, c.encoding, c.eci, text, error)) << error;
        EXPECT_EQ(text.bytes, c.bytes);
        EXPECT_EQ(streamCharsetName(text), c.charset);
        EXPECT_NE(text.description.find(c.why), std::string::npos) << text.description;
        // Only Shift_JIS may use the Kanji mode.
        EXPECT_EQ(text.encoding == tilemark::TextEncoding::shiftJis,
                  std::string(c.charset).rfind("Shift_JIS", 0) == 0);
    }
}

TEST(EncodeText, RefusesWhatTheSetLacks) {
    // Broken UTF-8 is refused under every choice tried here, even auto and utf8, which have a form
    // for any real character. The other rows are sound text that the demanded set cannot hold.
    const struct {
        std::string utf8;
        TextEncoding encoding;
        const char* message;
    } cases[] = {
        {"ab\xFF", TextEncoding::kAuto, "not valid UTF-8 at character 3 (byte 3): byte 0xFF"},
        {"ab\xFF", TextEncoding::kUtf8, "not valid UTF-8 at character 3 (byte 3)"},
        {"x\xED\xA0\x80", TextEncoding::kLatin1, "not valid UTF-8 at character 2 (byte 2)"},
        {"漢字😀", TextEncoding::kShiftJis,
         "\"😀\" U+1F600 at character 3 (byte 7) has no Shift_JIS form; only characters of code "
         "page 932 can be encoded; --encoding utf8 or auto takes any character"},
        {"Ωmega", TextEncoding::kLatin1,
         "\"Ω\" U+03A9 at character 1 (byte 1) has no ISO 8859-1 form"},
        {"a€", TextEncoding::kLatin1, "U+20AC at character 2 (byte 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EncodedText text;
        std::string error;
        EXPECT_FALSE(encodeText(c.utf8, c.encoding, false, text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Auto's Shift_JIS gets ECI 20 exactly when the plan puts Shift_JIS bytes into a Byte segment.
TEST(EncodeTextSymbol, AddsEci20WhereAByteSegmentHoldsShiftJis) {
    // With kanji alone the bytes travel in Kanji mode and need no ECI. Adding "abc" pulls the
    // kanji into a Byte segment, so the same two characters now need ECI 20.
    const struct {
        const char* utf8;
        int eci;
    } cases[] = {
        {"漢字", kNoEci},                        // Kanji mode
        {"漢字 ABC 123", kNoEci},                // Kanji, then the alphanumeric mode
        {"hello 東京都千代田区千代田", kNoEci},  // an ASCII Byte segment, then Kanji
        {"ｱｲｳ", kEciShiftJis},                   // half-width katakana are single bytes
        {"漢字abc", kEciShiftJis},  // the planner joins the Kanji to the letters' Byte segment
    };
    auto encoder = std::make_unique<Encoder>();
    // A second encoder makes the symbol for comparison while the first symbol is still in use.
    auto again = std::make_unique<Encoder>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EncodedText text;
        std::string error;
        ASSERT_TRUE(encodeText(c.utf8, TextEncoding::kAuto, false, text, error)) << error;
        // The request leaves its text empty, because the bytes and the set come from the
        // EncodedText. The call also updates that object's eci and description, which are checked
        // next.
        const Result result = encodeTextSymbol(*encoder, {.text = {}, .level = Level::M}, text);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(text.eci, c.eci);
        EXPECT_EQ(encoder->eci(), c.eci);
        EXPECT_EQ(text.description.find("ECI 20") != std::string::npos, c.eci == kEciShiftJis);
        // The symbol is the one of the final request.
        const Result direct = again->encode(
            {.text = text.bytes, .encoding = text.encoding, .level = Level::M, .eci = text.eci});
        ASSERT_TRUE(direct.ok());
        // Equal sizes are required first, so that the loops stay inside both symbols.
        ASSERT_EQ(direct.symbol().size(), result.symbol().size());
        for (int y = 0; y < direct.symbol().size(); ++y)
            for (int x = 0; x < direct.symbol().size(); ++x)
                ASSERT_EQ(direct.symbol().dark(x, y), result.symbol().dark(x, y));
    }
}

}  // namespace
}  // namespace tilemark::tool
