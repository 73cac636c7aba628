// The tool's streams beyond one text in one character set, made by the tool itself and read
// back: every ECI by name, segments with ECIs of their own, GS1 and AIM, Structured Append
// parts made by hand. zxing-wasm reports what was transmitted (the ECI designators in place,
// the symbology identifier, the sequence fields); zxing-cpp 1.4 and zbar read the data bytes;
// zint, told the same, makes a symbol whose transmitted form must be the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/decoders.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/wasm_reader.h"

namespace tilemark::test {
namespace {

using namespace std::literals;

// The tool's PNG of `args` in `folder`, or a failure with its message.
::testing::AssertionResult makeWithTool(const ScratchFolder& folder, const std::string& name,
                                        std::vector<std::string> args) {
    args.insert(args.begin(), {TILEMARK_TOOL, "-o", folder.file(name)});
    const ProcessResult r = runProcess(args);
    if (r.exitCode != 0) return ::testing::AssertionFailure() << name << ": " << r.err;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult makeWithZint(const ScratchFolder& folder, const std::string& name,
                                        std::vector<std::string> args) {
    args.insert(args.begin(), {"zint", "-b", "58", "-o", folder.file(name)});
    const ProcessResult r = runProcess(args);
    if (r.exitCode != 0) return ::testing::AssertionFailure() << "zint " << name << ": " << r.err;
    return ::testing::AssertionSuccess();
}

// Any bytes as zint's --esc takes them on a command line.
std::string zintEscaped(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
    }
    return out;
}

Picture pictureOf(const std::string& path) {
    const GreyPicture grey = readPngAsGrey(path);
    return {grey.width, grey.height, {grey.pixels.begin(), grey.pixels.end()}};
}

// "\000026" as zxing-wasm writes an ECI designator into the transmitted bytes.
std::string eciMark(int eci) {
    std::string digits = std::to_string(eci);
    return "\\" + std::string(6 - digits.size(), '0') + digits;
}

// Every picture of `files` read by zxing-wasm in one run, one symbol each.
std::vector<WasmSymbol> readAll(const ScratchFolder& folder,
                                const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    for (const std::string& f : files)
        paths.push_back(folder.file(f));
    std::vector<WasmSymbol> symbols = readWithZxingWasm(paths);
    EXPECT_EQ(symbols.size(), files.size()) << "a picture was not read";
    symbols.resize(files.size());
    return symbols;
}

struct EciCase {
    const char* name;        // --encoding
    int eci;                 // what it writes
    const char* utf8;        // the text typed
    std::string_view bytes;  // the text in that set (Python's codecs)
    bool zbarShows;          // zbar 0.23 converts this set; it shows the others' bytes as UTF-8
};

const EciCase kEciCases[] = {
    {"iso-8859-1", 3, "Café", "\x43\x61\x66\xE9"sv, true},
    {"ISO-8859-2", 4, "Łódź", "\xA3\xF3\x64\xBC"sv, true},
    {"iso-8859-3", 5, "Ħaġar", "\xA1\x61\xF5\x61\x72"sv, true},
    {"iso-8859-4", 6, "Ķīļā", "\xD3\xEF\xB6\xE0"sv, true},
    {"iso-8859-5", 7, "Привет", "\xBF\xE0\xD8\xD2\xD5\xE2"sv, true},
    {"iso-8859-6", 8, "مرحبا", "\xE5\xD1\xCD\xC8\xC7"sv, true},
    {"iso-8859-7", 9, "Γειά", "\xC3\xE5\xE9\xDC"sv, true},
    {"iso-8859-8", 10, "שלום", "\xF9\xEC\xE5\xED"sv, true},
    {"iso-8859-9", 11, "İğdır", "\xDD\xF0\x64\xFD\x72"sv, true},
    {"iso-8859-10", 12, "Ŋŧ", "\xAF\xBB"sv, true},
    {"iso-8859-11", 13, "สวัสดี", "\xCA\xC7\xD1\xCA\xB4\xD5"sv, true},
    {"iso-8859-13", 15, "Ąčęė", "\xC0\xE8\xE6\xEB"sv, true},
    {"iso-8859-14", 16, "Ŵŷ", "\xD0\xFE"sv, true},
    {"iso-8859-15", 17, "€uro", "\xA4\x75\x72\x6F"sv, true},
    {"iso-8859-16", 18, "Șț", "\xAA\xFE"sv, true},
    {"Shift_JIS", 20, "漢字ｱ", "\x8A\xBF\x8E\x9A\xB1"sv, true},
    {"windows-1250", 21, "Łódź", "\xA3\xF3\x64\x9F"sv, false},
    {"windows-1251", 22, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"sv, false},
    {"windows-1252", 23, "€‰", "\x80\x89"sv, false},
    {"windows-1256", 24, "مرحبا", "\xE3\xD1\xCD\xC8\xC7"sv, false},
    {"utf-16be", 25, "Grüße 漢", "\x00\x47\x00\x72\x00\xFC\x00\xDF\x00\x65\x00\x20\x6F\x22"sv,
     false},
    {"utf-8", 26, "Café 😀", "\x43\x61\x66\xC3\xA9\x20\xF0\x9F\x98\x80"sv, true},
    {"us-ascii", 27, "ASCII!", "ASCII!"sv, true},
    {"big5", 28, "中文", "\xA4\xA4\xA4\xE5"sv, true},
    {"gb2312", 29, "中文", "\xD6\xD0\xCE\xC4"sv, false},
    {"euc-kr", 30, "한국어", "\xC7\xD1\xB1\xB9\xBE\xEE"sv, false},
    {"gbk", 31, "中文", "\xD6\xD0\xCE\xC4"sv, false},
    {"gb18030", 32, "中文😀", "\xD6\xD0\xCE\xC4\x94\x39\xFC\x36"sv, false},
    {"utf-16le", 33, "Grüße", "\x47\x00\x72\x00\xFC\x00\xDF\x00\x65\x00"sv, false},
    {"utf-32be", 34, "Ab😀", "\x00\x00\x00\x41\x00\x00\x00\x62\x00\x01\xF6\x00"sv, false},
    {"utf-32le", 35, "Ab😀", "\x41\x00\x00\x00\x62\x00\x00\x00\x00\xF6\x01\x00"sv, false},
    {"iso646-inv", 170, "ABC abc 123", "ABC abc 123"sv, true},
    {"binary", 899, "raw bytes", "raw bytes"sv, true},
};

// Every named set: the bytes and the ECI in place as zxing-wasm reads them, the same as zint
// makes of --eci; the text as typed by zxing-wasm (for every set that is text) and by zbar
// where it knows the set; the bytes by zxing-cpp 1.4.
TEST(StreamRoundTrip, EveryEciByNameAsZintMakesIt) {
    TILEMARK_REQUIRE_WASM_READER();
    ScratchFolder folder;
    std::vector<std::string> files;
    for (const EciCase& c : kEciCases) {
        const std::string ours = std::string(c.name) + ".png";
        const std::string zints = std::string(c.name) + "-zint.png";
        ASSERT_TRUE(makeWithTool(folder, ours, {"--encoding", c.name, c.utf8}));
        ASSERT_TRUE(makeWithZint(
            folder, zints,
            {"--binary", "--esc", "--eci=" + std::to_string(c.eci), "-d", zintEscaped(c.bytes)}));
        files.push_back(ours);
        files.push_back(zints);
    }
    const std::vector<WasmSymbol> read = readAll(folder, files);
    for (std::size_t k = 0; k < std::size(kEciCases); ++k) {
        const EciCase& c = kEciCases[k];
        SCOPED_TRACE(c.name);
        const WasmSymbol& ours = read[2 * k];
        const WasmSymbol& zints = read[2 * k + 1];
        EXPECT_EQ(ours.bytes, c.bytes);
        EXPECT_EQ(ours.bytesEci, "]Q2" + eciMark(c.eci) + std::string(c.bytes));
        EXPECT_EQ(ours.bytesEci, zints.bytesEci);
        if (c.eci != 170 && c.eci != 899) {
            EXPECT_EQ(ours.text, c.utf8);
        }
        const Picture picture = pictureOf(folder.file(files[2 * k]));
        EXPECT_EQ(readWithZxing(picture).bytes, c.bytes) << "zxing-cpp 1.4";
        if (c.zbarShows) {
            EXPECT_EQ(readWithZbar(picture, false).text, c.utf8) << "zbar";
        }
    }
}

// --eci-number writes any designator, in one, two or three codewords, over the bytes given;
// zint writes the same (but no header for 0, which its --eci takes for the default).
TEST(StreamRoundTrip, EciNumberOfEveryWidth) {
    TILEMARK_REQUIRE_WASM_READER();
    ScratchFolder folder;
    const int kNumbers[] = {0, 127, 128, 16383, 16384, 999999};
    std::vector<std::string> files;
    for (int n : kNumbers) {
        files.push_back("eci-" + std::to_string(n) + ".png");
        ASSERT_TRUE(
            makeWithTool(folder, files.back(), {"--eci-number", std::to_string(n), "AB12"}));
    }
    for (int n : kNumbers) {
        if (n == 0) continue;
        files.push_back("eci-" + std::to_string(n) + "-zint.png");
        ASSERT_TRUE(makeWithZint(folder, files.back(),
                                 {"--binary", "--eci=" + std::to_string(n), "-d", "AB12"}));
    }
    const std::vector<WasmSymbol> read = readAll(folder, files);
    for (std::size_t k = 0; k < std::size(kNumbers); ++k) {
        SCOPED_TRACE(kNumbers[k]);
        EXPECT_EQ(read[k].bytesEci, "]Q2" + eciMark(kNumbers[k]) + "AB12");
        if (k > 0) {
            EXPECT_EQ(read[k].bytesEci, read[std::size(kNumbers) + k - 1].bytesEci);
        }
    }
}

struct SegmentCase {
    std::vector<std::string> seg;   // the --seg values, in order
    std::vector<std::string> zint;  // zint's options for the same segments
    std::string transmitted;        // what zxing-wasm reports
};

// Each segment after its own ECI, in order; zint's --segN gives the same transmission.
TEST(StreamRoundTrip, SegmentsWithTheirOwnEcis) {
    TILEMARK_REQUIRE_WASM_READER();
    const SegmentCase kCases[] = {
        {{"7:Привет", "26:こんにちは"},
         {"--eci=7", "-d", "Привет", "--seg1=26,こんにちは"},
         "]Q2" + eciMark(7) + "\xBF\xE0\xD8\xD2\xD5\xE2" + eciMark(26) + "こんにちは"},
        {{"iso-8859-1:Café 123456", "big5:中文", "utf-8:😀"},
         {"--eci=3", "-d", "Café 123456", "--seg1=28,中文", "--seg2=26,😀"},
         "]Q2" + eciMark(3) + "Caf\xE9 123456" + eciMark(28) + "\xA4\xA4\xA4\xE5" + eciMark(26) +
             "😀"},
        {{"20:漢字", "3:Ä"},
         {"--eci=20", "-d", "漢字", "--seg1=3,Ä"},
         "]Q2" + eciMark(20) + "\x8A\xBF\x8E\x9A" + eciMark(3) + "\xC4"},
    };
    ScratchFolder folder;
    std::vector<std::string> files;
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        std::vector<std::string> args;
        for (const std::string& s : kCases[k].seg) {
            args.push_back("--seg");
            args.push_back(s);
        }
        files.push_back("seg" + std::to_string(k) + ".png");
        ASSERT_TRUE(makeWithTool(folder, files.back(), args));
        files.push_back("seg" + std::to_string(k) + "-zint.png");
        ASSERT_TRUE(makeWithZint(folder, files.back(), kCases[k].zint));
    }
    const std::vector<WasmSymbol> read = readAll(folder, files);
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read[2 * k].bytesEci, kCases[k].transmitted);
        EXPECT_EQ(read[2 * k].bytesEci, read[2 * k + 1].bytesEci);
    }
}

struct Fnc1Case {
    std::vector<std::string> args;  // the tool's options and text
    std::vector<std::string> zint;  // for ]Q3 only
    std::string identifier;         // ]Q3 or ]Q5
    std::string bytes;              // the data, with GS for FNC1 and the AIM indicator first
};

// FNC1 in first and second position: the identifier, the element strings with GS only after
// the AIs of variable length that another follows, and a literal % kept apart from FNC1.
TEST(StreamRoundTrip, Gs1AndAimAsZintMakesThem) {
    TILEMARK_REQUIRE_WASM_READER();
    const Fnc1Case kCases[] = {
        {{"--gs1", "(01)09501101530003(17)250101(10)AB-123"},
         {"--gs1", "-d", "[01]09501101530003[17]250101[10]AB-123"},
         "]Q3",
         "01095011015300031725010110AB-123"},
        {{"--gs1", "(10)ABC%123(21)X%%Y(00)106141412345678908"},
         {"--gs1", "-d", "[10]ABC%123[21]X%%Y[00]106141412345678908"},
         "]Q3",
         "10ABC%123\x1D"
         "21X%%Y\x1D"
         "00106141412345678908"},
        {{"--gs1", "(3103)000189(21)12345678901234567890(91)A"},
         {"--gs1", "-d", "[3103]000189[21]12345678901234567890[91]A"},
         "]Q3",
         "3103000189"
         "2112345678901234567890\x1D"
         "91A"},
        {{"--aim", "37", "ABC123"}, {}, "]Q5", "37ABC123"},
        {{"--aim", "a", "hello"}, {}, "]Q5", "ahello"},
    };
    ScratchFolder folder;
    std::vector<std::string> files;
    std::vector<std::size_t> zintOf(std::size(kCases), 0);
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        files.push_back("fnc1-" + std::to_string(k) + ".png");
        ASSERT_TRUE(makeWithTool(folder, files.back(), kCases[k].args));
    }
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        if (kCases[k].identifier != "]Q3") continue;
        zintOf[k] = files.size();
        files.push_back("fnc1-" + std::to_string(k) + "-zint.png");
        ASSERT_TRUE(makeWithZint(folder, files.back(), kCases[k].zint));
    }
    const std::vector<WasmSymbol> read = readAll(folder, files);
    for (std::size_t k = 0; k < std::size(kCases); ++k) {
        SCOPED_TRACE(kCases[k].args.back());
        EXPECT_EQ(read[k].symbologyIdentifier, kCases[k].identifier);
        EXPECT_EQ(read[k].bytes, kCases[k].bytes);
        if (zintOf[k] != 0) {
            EXPECT_EQ(read[k].bytesEci, read[zintOf[k]].bytesEci);
        }
        EXPECT_EQ(readWithZxing(pictureOf(folder.file(files[k]))).bytes, kCases[k].bytes)
            << "zxing-cpp 1.4";
    }
}

// A part made by hand carries the index, count and parity given, as zint's --structapp does,
// and each holds its own part of the text.
TEST(StreamRoundTrip, StructuredAppendPartsByHand) {
    TILEMARK_REQUIRE_WASM_READER();
    const std::string parts[] = {"Tilemark ", "parts made ", "one at a time"};
    int parity = 0;
    for (const std::string& p : parts)
        for (char c : p)
            parity ^= static_cast<unsigned char>(c);
    ScratchFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back("part" + std::to_string(i) + ".png");
        ASSERT_TRUE(makeWithTool(folder, files.back(),
                                 {"--sa-index", std::to_string(i + 1), "--sa-count", "3",
                                  "--sa-parity", std::to_string(parity), parts[i]}));
    }
    files.push_back("part1-zint.png");
    ASSERT_TRUE(makeWithZint(folder, files.back(),
                             {"--structapp=2,3," + std::to_string(parity), "-d", parts[1]}));
    const std::vector<WasmSymbol> read = readAll(folder, files);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].sequenceIndex, i);
        EXPECT_EQ(read[i].sequenceSize, 3);
        EXPECT_EQ(read[i].sequenceId, std::to_string(parity));
        EXPECT_EQ(read[i].bytes, parts[i]);
    }
    EXPECT_EQ(read[1].bytesEci, read[3].bytesEci);
    EXPECT_EQ(read[1].sequenceId, read[3].sequenceId);
}

// With --batch the records are the parts, in order: the tool finds their parity, or checks
// the one given, and writes nothing when a part or the count does not match.
TEST(StreamRoundTrip, StructuredAppendPartsFromABatch) {
    TILEMARK_REQUIRE_WASM_READER();
    ScratchFolder folder;
    const std::string parts[] = {"Привет ", "из ", "трёх частей"};
    writeFile(folder.file("parts.txt"), parts[0] + "\n" + parts[1] + "\n" + parts[2] + "\n");
    // The parity of the ISO 8859-5 bytes that the symbols hold.
    int parity = 0;
    for (unsigned char b :
         "\xBF\xE0\xD8\xD2\xD5\xE2\x20\xD8\xD7\x20\xE2\xE0\xF1\xE5\x20\xE7\xD0\xE1\xE2\xD5\xD9"sv)
        parity ^= b;
    const std::vector<std::string> batch = {TILEMARK_TOOL, "--batch", folder.file("parts.txt"),
                                            "--encoding", "iso-8859-5"};
    const auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> args = batch;
        args.insert(args.end(), more.begin(), more.end());
        return runProcess(args);
    };
    ProcessResult r = run({"--sa-count", "3", "-o", folder.file("p{n}.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<WasmSymbol> read = readAll(folder, {"p1.png", "p2.png", "p3.png"});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].sequenceIndex, i);
        EXPECT_EQ(read[i].sequenceSize, 3);
        EXPECT_EQ(read[i].sequenceId, std::to_string(parity));
        EXPECT_EQ(read[i].text, parts[i]);
    }

    r = run({"--sa-count", "3", "--sa-parity", std::to_string(parity ^ 1), "-o",
             folder.file("q{n}.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the parts' parity is " + std::to_string(parity) +
                         ", not the --sa-parity " + std::to_string(parity ^ 1) + " given"),
              std::string::npos)
        << r.err;
    r = run({"--sa-count", "4", "-o", folder.file("q{n}.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the batch has 3 records, but --sa-count 4 asks for one a part"),
              std::string::npos)
        << r.err;
    for (const std::string& name : folder.entries())
        EXPECT_NE(name[0], 'q') << name << " was written";
}

}  // namespace
}  // namespace tilemark::test
