/*
 * Checks the search for Shift_JIS characters that different readers may show differently. The
 * table of shared codes is compared with the system's iconv, which serves as an independent
 * witness for both readings of a code. The search itself works on Shift_JIS bytes, so each text is
 * converted from UTF-8 before it is searched. The last test runs the tool itself and looks for the
 * notes in its error output.
 */
#include "tool/messages/misread_characters.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "tests/support/picture_fixture.h"
#include "tool/messages/shift_jis.h"

namespace tilemark::tool {
namespace {

// Converts a whole string in one iconv call. The result is "?" if the converter cannot be opened
// or refuses the text.
std::string convert(const char* to, const char* from, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
    // Sixteen output bytes for each input byte, and 16 more so that an empty text still has a
    // buffer.
    std::string out(16 * text.size() + 16, '\0');
    // iconv takes a char** for its input although it does not write to the text, hence the cast.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return "?";
    // iconv lowers outLeft by what it wrote, so the difference is the length of the result.
    out.resize(out.size() - outLeft);
    return out;
}

// A code below 0x100 is one byte, a larger one is two with the lead byte first: 0x5C gives 5C,
// 0x8160 gives 81 60.
std::string codeBytes(std::uint16_t code) {
    if (code < 0x100) return std::string(1, static_cast<char>(code));
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The table against the system's converters: both characters of a shared code become that
// code, and a strict Shift_JIS reader gives back the JIS one, code page 932 the other.
TEST(MisreadCharacters, SharedCodesAreThoseOfTheConverters) {
    for (const SharedCode& shared : sharedCodes()) {
        SCOPED_TRACE(shared.code);
        const std::string code = codeBytes(shared.code);
        const std::u32string windows(1, shared.windows), jis(1, shared.jis);
        // The four bytes of the char32_t are read as UTF-32LE, which holds on a little-endian
        // machine.
        const std::string windowsUtf8 = convert(
            "UTF-8", "UTF-32LE", std::string(reinterpret_cast<const char*>(windows.data()), 4));
        const std::string jisUtf8 =
            convert("UTF-8", "UTF-32LE", std::string(reinterpret_cast<const char*>(jis.data()), 4));
        EXPECT_EQ(convert("UTF-8", "CP932", code), windowsUtf8);
        EXPECT_EQ(convert("UTF-8", "SHIFT_JIS", code), jisUtf8);
        std::string sjis, error;
        // A failed conversion would leave nothing meaningful to compare with the code, so the test
        // stops here.
        ASSERT_TRUE(utf8ToShiftJis(jisUtf8, sjis, error)) << error;
        EXPECT_EQ(sjis, code) << "the JIS character is written with the same code";
    }
}

// The kinds stand in text order, one for each occurrence; an empty list means that nothing is
// reported.
struct Case {
    std::string utf8;
    std::vector<MisreadKind> kinds;
};

TEST(MisreadCharacters, FindsEachKindInText) {
    // The two wave characters are both written 0x8160, and each is still reported. Plain kanji,
    // digits and half-width katakana give no entry.
    const Case cases[] = {
        {"HELLO 123 日本語 ｱｲｳ", {}},
        {"a\\b", {MisreadKind::kSharedCode}},
        {"~user/", {MisreadKind::kSharedCode}},
        {"〜～", {MisreadKind::kSharedCode, MisreadKind::kSharedCode}},
        {"①Ⅱ㈱", {MisreadKind::kVendor, MisreadKind::kVendor, MisreadKind::kVendor}},
        {"髙﨑", {MisreadKind::kVendor, MisreadKind::kVendor}},
        {"\xEE\x80\x80", {MisreadKind::kUserDefined}},  // U+E000, the first user-defined one
        {"−－¥", {MisreadKind::kSharedCode, MisreadKind::kSharedCode, MisreadKind::kSharedCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string sjis, error;
        ASSERT_TRUE(utf8ToShiftJis(c.utf8, sjis, error)) << error;
        std::vector<MisreadKind> kinds;
        for (const MisreadCharacter& m : findMisreadCharacters(sjis))
            kinds.push_back(m.kind);
        EXPECT_EQ(kinds, c.kinds);
    }
}

// A trail byte that looks like 0x5C is no backslash.
TEST(MisreadCharacters, ReadsTwoByteCodesWhole) {
    // A search byte by byte would take the second half of this character for the shared code 0x5C.
    // The bytes are checked first, so that the empty result is known to come from such a
    // character.
    std::string sjis, error;
    ASSERT_TRUE(utf8ToShiftJis("表", sjis, error));  // 0x95 0x5C
    EXPECT_EQ(sjis, "\x95\x5C");
    EXPECT_TRUE(findMisreadCharacters(sjis).empty());
}

TEST(MisreadCharacters, InfoNotesEachCodeOnce) {
    // The circled one stands at both ends of the text, so a note for each occurrence would show up
    // twice.
    const test::ProcessResult r =
        test::runProcess({TILEMARK_TOOL, "--encoding", "sjis", "--info", "-t", "grid", "①～①x"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("note: 0x8740 \"①\" is a vendor character of code page 932"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("note: 0x8160 is \"～\" U+FF5E in code page 932 but \"〜\" U+301C"),
              std::string::npos)
        << r.err;
    // First and last occurrence at the same place mean that the note is printed once.
    EXPECT_EQ(r.err.find("0x8740 \"①\" is a vendor"), r.err.rfind("0x8740 \"①\" is a vendor"));
    const test::ProcessResult plain =
        test::runProcess({TILEMARK_TOOL, "--info", "-t", "grid", "x"});
    EXPECT_EQ(plain.err.find("note:"), std::string::npos) << plain.err;
}

}  // namespace
}  // namespace tilemark::tool
