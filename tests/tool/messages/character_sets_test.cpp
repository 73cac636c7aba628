/*
 * Checks the table of character sets from three sides: that its entries are consistent and can be
 * found again, that text converts to the expected bytes, and that a refusal says what went wrong.
 * Each conversion case looks its set up by name first, so the later tests rest on the lookup that
 * the first one proves. The converter takes UTF-8 and reports through its return value, with the
 * bytes or the message left in the caller's strings.
 */
#include "tool/messages/character_sets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tilemark::tool {
namespace {

// One name and one designator per set, found by either; a name in any case.
TEST(CharacterSets, NamesAndDesignators) {
    // insert().second is false for a value already present, so a repeated ECI or name fails at its
    // second set.
    std::set<int> ecis;
    std::set<std::string> names;
    for (const CharacterSet& set : characterSets()) {
        EXPECT_TRUE(ecis.insert(set.eci).second) << set.eci;
        EXPECT_TRUE(names.insert(set.name).second) << set.name;
        // Addresses are compared, not contents: both lookups must return the very entry of the
        // table, not a copy or another set with equal fields.
        EXPECT_EQ(findCharacterSet(set.name), &set);
        EXPECT_EQ(characterSetOfEci(set.eci), &set);
        // A set converts through iconv or by hand: never neither, never both.
        EXPECT_EQ(set.iconv == nullptr, set.hand != HandForm::kNone) << set.name;
    }
    // ISO 8859-1 .. -16 without -12, which was never published: 3..13, 15..18.
    for (int part = 1; part <= 16; ++part) {
        const CharacterSet* set = findCharacterSet("ISO-8859-" + std::to_string(part));
        if (part == 12) {
            EXPECT_EQ(set, nullptr);
            continue;
        }
        ASSERT_NE(set, nullptr) << part;
        // Part 1 gives 3 and part 16 gives 18. The missing part 12 would give 14, which must
        // therefore find no set.
        EXPECT_EQ(set->eci, part + 2);
    }
    EXPECT_EQ(findCharacterSet("Windows-1256")->eci, 24);
    EXPECT_EQ(findCharacterSet("GB18030")->eci, 32);
    EXPECT_EQ(findCharacterSet("binary")->eci, 899);
    EXPECT_EQ(findCharacterSet("utf8"), nullptr);  // the tool's own word, not an IANA name
    EXPECT_EQ(characterSetOfEci(14), nullptr);
}

struct Converted {
    const char* set;
    const char* utf8;
    std::string bytes;
};

// The sets converted without iconv, and two through it.
TEST(CharacterSets, ConvertsWithAndWithoutIconv) {
    using namespace std::literals;
    // The s suffix keeps the zero bytes: without it "\x00\x41..." would end at its first byte and
    // the expected string would be empty. U+1F600 lies above U+FFFF, so UTF-16 needs the pair D83D
    // DE00. The binary row is not valid UTF-8 and must pass through unchanged.
    const Converted cases[] = {
        {"iso-8859-1", "Àÿ", "\xC0\xFF"},
        {"utf-16be", "A😀", "\x00\x41\xD8\x3D\xDE\x00"s},
        {"utf-16le", "A😀", "\x41\x00\x3D\xD8\x00\xDE"s},
        {"utf-32be", "😀", "\x00\x01\xF6\x00"s},
        {"utf-32le", "😀", "\x00\xF6\x01\x00"s},
        {"us-ascii", "A~", "A~"},
        {"iso646-inv", "A%", "A%"},
        {"binary", "\xFF\xFE", "\xFF\xFE"},
        {"iso-8859-5", "Ж", "\xB6"},
        {"shift_jis", "漢ｱ", "\x8A\xBF\xB1"},
    };
    for (const Converted& c : cases) {
        SCOPED_TRACE(c.set);
        std::string bytes, error;
        ASSERT_TRUE(convertToCharacterSet(c.utf8, *findCharacterSet(c.set), bytes, error)) << error;
        EXPECT_EQ(bytes, c.bytes);
    }
}

struct Lacking {
    const char* set;
    const char* utf8;
    const char* message;
};

// The first character the set lacks, by character and byte number.
TEST(CharacterSets, NamesTheCharacterTheSetLacksAndItsPlace) {
    // Both numbers count from 1. The six Cyrillic letters take two bytes each, so the euro sign is
    // character 7 at byte 13; three Hangul and a space take 3 * 3 + 1 bytes, so the next character
    // is number 5 at byte 11.
    const Lacking cases[] = {
        {"iso-8859-5", "Привет€",
         "the character \"€\" U+20AC at character 7 (byte 13) has no "
         "iso-8859-5 form"},
        {"us-ascii", "abcé", "\"é\" U+00E9 at character 4 (byte 4) has no us-ascii form"},
        {"iso646-inv", "a#b", "\"#\" U+0023 at character 2 (byte 2) has no iso646-inv form"},
        {"iso646-inv", "x~", "at character 2 (byte 2)"},
        {"big5", "中文😀", "U+1F600 at character 3 (byte 7) has no big5 form"},
        {"euc-kr", "한국어 ä", "U+00E4 at character 5 (byte 11) has no euc-kr form"},
        {"shift_jis", "한", "U+D55C at character 1 (byte 1) has no shift_jis form"},
    };
    for (const Lacking& c : cases) {
        SCOPED_TRACE(c.set);
        std::string bytes, error;
        EXPECT_FALSE(convertToCharacterSet(c.utf8, *findCharacterSet(c.set), bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The way out is offered whichever set refused the text.
        EXPECT_NE(error.find("--encoding utf-8 takes any character"), std::string::npos);
    }
}

}  // namespace
}  // namespace tilemark::tool
