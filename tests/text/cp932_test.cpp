// The code page 932 table against glibc's CP932 for every code point: the same characters
// with the same codes, except U+0080, which Windows (and so the table) writes as 0x80 and glibc
// not at all. The test under Wine checks the table against Windows itself.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/cp932.h"
#include "text/cp932_readers.h"
#include "text/utf8.h"

namespace tilemark::text {
namespace {

// `in` through the conversion `cd` into `out`; false when iconv refuses any of it.
bool convertWith(iconv_t cd, const std::string& in, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const bool ok = iconv(cd, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
    out.assign(buffer, sizeof buffer - toLeft);
    return ok;
}

std::string utf32(char32_t cp) {
    const char bytes[4] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8 & 0xFF),
                           static_cast<char>(cp >> 16 & 0xFF), static_cast<char>(cp >> 24)};
    return std::string(bytes, 4);
}

// glibc's code of `cp` where it converts it to one or two bytes and back to the same
// character; kNoCp932Code otherwise.
int glibcCode(iconv_t toCp932, iconv_t fromCp932, char32_t cp) {
    std::string bytes;
    std::string back;
    if (!convertWith(toCp932, utf32(cp), bytes) || bytes.empty() || bytes.size() > 2)
        return kNoCp932Code;
    if (!convertWith(fromCp932, bytes, back) || back != utf32(cp)) return kNoCp932Code;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    return bytes.size() == 1 ? b0 : b0 << 8 | static_cast<unsigned char>(bytes[1]);
}

TEST(Cp932Table, EqualsGlibcForEveryCodePointButU0080) {
    const iconv_t none = reinterpret_cast<iconv_t>(-1);
    const iconv_t to = iconv_open("CP932", "UTF-32LE");
    const iconv_t from = iconv_open("UTF-32LE", "CP932");
    ASSERT_TRUE(to != none && from != none) << "glibc has no CP932 converter";
    int characters = 0;
    int differences = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const int table = cp932Code(cp);
        const int glibc = glibcCode(to, from, cp);
        if (table != kNoCp932Code) ++characters;
        if (cp == 0x80) {
            EXPECT_EQ(table, 0x80) << "Windows writes U+0080 as 0x80";
            EXPECT_EQ(glibc, kNoCp932Code) << "glibc has no form for U+0080";
            continue;
        }
        if (table != glibc && ++differences <= 20) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << ": table " << table
                          << ", glibc " << glibc;
        }
    }
    iconv_close(to);
    iconv_close(from);
    EXPECT_EQ(differences, 0);
    // ASCII, U+0080, 63 half-width katakana, 7,326 double-byte characters and the 1,880 of the
    // user-defined area.
    EXPECT_EQ(characters, 9398);
}

// Every code the table gives reads back as its character; the duplicates that Windows reads
// but never writes (NEC's copies of IBM's extensions, IBM's of NEC's) read as none.
TEST(Cp932Table, CodesReadBackAsTheirCharacters) {
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        const int code = cp932Code(cp);
        if (code == kNoCp932Code) continue;
        ASSERT_EQ(cp932Character(static_cast<std::uint16_t>(code)), static_cast<std::int32_t>(cp))
            << std::hex << code;
    }
    struct Case {
        std::uint16_t code;
        std::int32_t character;
    };
    const Case cases[] = {
        {0x82A0, 0x3042},        // あ
        {0x8160, 0xFF5E},        // ～, as Windows reads it
        {0x5C, 0x5C},            // "\", not "¥"
        {0xFA5C, 0x7E8A},        // 纊, IBM's extension: the code Windows writes
        {0xED40, kNoCp932Code},  // 纊 again in NEC's copy: Windows writes FA5C for it
        {0x8754, 0x2160},        // Ⅰ, NEC's row 13
        {0xFA4A, kNoCp932Code},  // Ⅰ again in IBM's copy
        {0xF040, 0xE000},        // the first user-defined character
        {0x85A0, kNoCp932Code},  // an unassigned code
        {0xA0, kNoCp932Code},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932Character(c.code), c.character) << std::hex << c.code;
    EXPECT_EQ(cp932Code(0x00A5), kNoCp932Code) << "¥ would be written as \\";
    EXPECT_EQ(cp932Code(0x1F600), kNoCp932Code);
}

// The lead bytes are 0x81-0x9F and 0xE0-0xFC, the user-defined 0xF0-0xF9 and the extensions
// up to 0xFC included; the bytes beside each edge stand alone.
TEST(Cp932LeadByte, ExactlyTheTwoRanges) {
    struct Case {
        unsigned char byte;
        bool lead;
    };
    const Case cases[] = {
        {0x00, false}, {0x7F, false}, {0x80, false}, {0x81, true},  {0x9F, true},
        {0xA0, false}, {0xDF, false}, {0xE0, true},  {0xEF, true},  {0xF0, true},
        {0xF9, true},  {0xFA, true},  {0xFC, true},  {0xFD, false}, {0xFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCp932LeadByte(c.byte), c.lead) << std::hex << int{c.byte};
    // What the table writes agrees: every pair starts with a lead byte, no single byte is one.
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        const int code = cp932Code(cp);
        if (code == kNoCp932Code) continue;
        const bool pair = code > 0xFF;
        ASSERT_EQ(isCp932LeadByte(static_cast<unsigned char>(pair ? code >> 8 : code)), pair)
            << std::hex << code;
    }
}

// Every code of one or two bytes reads as glibc reads it, duplicates included, but 0x80, which
// Windows alone reads (as U+0080).
TEST(Cp932Table, ReadsEveryCodeAsGlibc) {
    const iconv_t from = iconv_open("UTF-32LE", "CP932");
    ASSERT_TRUE(from != reinterpret_cast<iconv_t>(-1)) << "glibc has no CP932 converter";
    int differences = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        if (code > 0xFF && !isCp932LeadByte(static_cast<unsigned char>(code >> 8))) continue;
        std::string bytes;
        if (code > 0xFF) bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
        std::string read;
        std::int32_t glibc = kNoCp932Code;
        if (convertWith(from, bytes, read) && read.size() == 4) {
            char32_t cp = 0;
            std::memcpy(&cp, read.data(), 4);
            glibc = static_cast<std::int32_t>(cp);
        }
        const std::int32_t ours = cp932Reading(static_cast<std::uint16_t>(code));
        if (code == 0x80) {
            EXPECT_EQ(ours, 0x80);
            EXPECT_EQ(glibc, kNoCp932Code);
            continue;
        }
        if (ours != glibc && ++differences <= 20) {
            ADD_FAILURE() << std::hex << code << ": ours " << ours << ", glibc " << glibc;
        }
    }
    iconv_close(from);
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(cp932Reading(0xED40), 0x7E8A);  // 纊 in NEC's copy
    EXPECT_EQ(cp932Reading(0xFA4A), 0x2160);  // Ⅰ in IBM's copy
    EXPECT_EQ(cp932Reading(0xED7F), kNoCp932Code);
}

TEST(Cp932Readers, WhatEveryReaderShowsAsTyped) {
    struct Case {
        std::uint16_t code;
        bool asTyped;
    };
    const Case cases[] = {
        {'A', true},    {0x5C, false},   {0x7E, false},   {0x80, false},   {0xB1, true},
        {0x82A0, true}, {0x8160, false}, {0x817C, false}, {0x8740, false}, {0x889F, true},
        {0xEAA4, true}, {0xED40, false}, {0xF040, false}, {0xFA40, false}, {0xFC4B, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readersShowAsTyped(c.code), c.asTyped) << std::hex << c.code;
}

TEST(Utf8, DecodesWellFormedAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        int length;  // 0: not well-formed
        char32_t cp;
    };
    const Case cases[] = {
        {"ASCII", "A", 1, U'A'},
        {"two bytes", "\xC3\xA9", 2, U'\u00E9'},
        {"three bytes", "\xE3\x81\x82", 3, U'\u3042'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"last scalar", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"overlong slash", "\xC0\xAF", 0, 0},
        {"overlong three", "\xE0\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lone continuation", "\x80", 0, 0},
        {"truncated", "\xE3\x81", 0, 0},
        {"bad continuation", "\xE3\x41\x82", 0, 0},
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        const int n = decodeUtf8Char(c.bytes, 0, cp);
        EXPECT_EQ(n, c.length) << c.name;
        if (c.length > 0) {
            EXPECT_EQ(cp, c.cp) << c.name;
        }
    }
}

}  // namespace
}  // namespace tilemark::text
