// The built tool, run as a user runs it: its pictures against the encoder and real decoders,
// and every kind of failure against its exit code, message and the files it must not touch.
#include <gtest/gtest.h>

#include <filesystem>

#include "render/bmp_writer.h"
#include "tests/support/picture_fixture.h"
#include "tests/tool/tool_process.h"
#include "tool/verify/decode_symbol.h"

namespace tilemark {
namespace {

// The arguments come by value, so putting the program's path in front changes this copy and not
// the caller's list. The order of the rest is kept, which matters because the text goes last in
// many cases. `stdoutPath` is for the test that sends standard output to a device; the other
// callers leave it empty and look at the result's `out`.
test::ProcessResult tool(std::vector<std::string> args, const std::string& input = "",
                         const std::string& stdoutPath = "") {
    args.insert(args.begin(), TILEMARK_TOOL);
    return test::runProcess(args, input, stdoutPath);
}

// A variant of the tool built for the tests (see tests/tool/CMakeLists.txt).
test::ProcessResult variant(const char* program, std::vector<std::string> args) {
    // Argument 0 must be the variant's own path; what the caller passes starts at argument 1, so a
    // test can give a variant the same list as `tool`.
    args.insert(args.begin(), program);
    return test::runProcess(args);
}

// The cases fill these fields by position, so a new field must go at the end with a default or
// every row has to change. Without -v a row has version 0, without -m it has mask -1, and
// `allowLarger` is 0 just in the row with --strict-version.
struct GridCase {
    std::vector<std::string> args;  // the text last, or none when `input` is read
    std::string input;
    // Bytes, not necessarily Shift_JIS: for the rows with a UTF-8 or Latin-1 stream this holds the
    // text in that encoding.
    std::string sjis;  // what the encoder must be given
    int level;
    int version;
    int mask;
    int allowLarger;
    // Last, so that a row whose stream is plain Shift_JIS without an ECI header can leave it out.
    StreamOptions stream = kShiftJisStream;
};

// The tool picks this by itself when a text is not kept in Shift_JIS: "①～ｱ" without --encoding
// expects it, while the same text with --encoding sjis expects five Shift_JIS bytes and the
// default stream.
constexpr StreamOptions kUtf8Stream{kEciUtf8, KanjiPairs::kAsBytes};
// Expected with --eci, and also without it for "ｱｲｳ", where half-width katakana alone makes the
// automatic choice add the header.
constexpr StreamOptions kShiftJisEci{kEciShiftJis, KanjiPairs::kKanjiMode};

// Zero times or an empty unit gives an empty string. 100 times the six bytes of `kanji` gives the
// 600 bytes expected for the 300 characters the tool is given.
std::string repeated(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// The grid the tool prints is the encoder's grid for the converted text and the same settings.
TEST(Tool, GridEqualsTheEncodersGrid) {
    // Written as escapes because this source file is UTF-8: the literal 日本語 would be nine bytes
    // here, not the six of its Shift_JIS form.
    const std::string kanji = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語
    // Pairs of rows fix the edges. 40 letters with -v 1 do not fit version 1, which holds 17 bytes
    // at level L, and still succeed because a larger symbol is allowed. The final line end of
    // UTF-8 input is dropped, CRLF included, but with --sjis it stays part of the data. "-" means
    // standard input, except after "--", where it is the text itself and the input given is
    // ignored.
    const GridCase cases[] = {
        {{"-l", "M", "01234567"}, "", "01234567", kLevelM, 0, -1, 1},
        {{"-l", "Q", "-m", "3", "HELLO WORLD"}, "", "HELLO WORLD", kLevelQ, 0, 3, 1},
        {{"-l", "H", "こんにちは世界 ABC123"},
         "",
         "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x90\xA2\x8A\x45 ABC123",
         kLevelH,
         0,
         -1,
         1},
        {{"--level=m", "-v", "12", "日本語"}, "", kanji, kLevelM, 12, -1, 1},
        {{"-v", "2", "--strict-version", "-m7", "HELLO"}, "", "HELLO", kLevelL, 2, 7, 0},
        {{"-v", "30", "tiny"}, "", "tiny", kLevelL, 30, -1, 1},
        {{"-v", "1", std::string(40, 'q')}, "", std::string(40, 'q'), kLevelL, 1, -1, 1},
        {{"-l", "Q", repeated("日本語", 100)}, "", repeated(kanji, 100), kLevelQ, 0, -1, 1},
        {{"--encoding", "sjis", "①～ｱ"}, "", "\x87\x40\x81\x60\xB1", kLevelL, 0, -1, 1},
        {{"①～ｱ"}, "", "①～ｱ", kLevelL, 0, -1, 1, kUtf8Stream},
        {{"--encoding", "utf8", "-l", "M", "東京 2024"},
         "",
         "東京 2024",
         kLevelM,
         0,
         -1,
         1,
         kUtf8Stream},
        {{"ｱｲｳ"}, "", "\xB1\xB2\xB3", kLevelL, 0, -1, 1, kShiftJisEci},
        {{"--encoding", "sjis", "--eci", "漢字"},
         "",
         "\x8A\xBF\x8E\x9A",
         kLevelL,
         0,
         -1,
         1,
         kShiftJisEci},
        {{"--encoding", "latin1", "-l", "Q", "Café"},
         "",
         "Caf\xE9",
         kLevelQ,
         0,
         -1,
         1,
         StreamOptions{kNoEciHeader, KanjiPairs::kAsBytes}},
        {{"--encoding", "latin1", "--eci", "Café"},
         "",
         "Caf\xE9",
         kLevelL,
         0,
         -1,
         1,
         StreamOptions{kEciLatin1, KanjiPairs::kAsBytes}},
        {{"--sjis", "--eci"}, "\xB1\n", "\xB1\n", kLevelL, 0, -1, 1, kShiftJisEci},
        {{"--optimize", "aA00A00"},
         "",
         "aA00A00",
         kLevelL,
         0,
         -1,
         1,
         StreamOptions{kNoEciHeader, KanjiPairs::kKanjiMode, SegmentPlanner::kShortest}},
        {{"-s", "9", "--margin", "0", "cell and margin do not change the grid"},
         "",
         "cell and margin do not change the grid",
         kLevelL,
         0,
         -1,
         1},
        {{}, "from standard input\n", "from standard input", kLevelL, 0, -1, 1},
        {{"-l", "H", "-"}, "crlf line\r\n", "crlf line", kLevelH, 0, -1, 1},
        {{"--sjis"}, "\xB1\xB2\xB3\x93\xFA\n", "\xB1\xB2\xB3\x93\xFA\n", kLevelL, 0, -1, 1},
        {{"--sjis", "-l", "M"}, "\x80\xFF\xA0", "\x80\xFF\xA0", kLevelM, 0, -1, 1},
        // A byte-order mark is dropped from UTF-8, kept in Shift_JIS bytes.
        {{"\xEF\xBB\xBFHI"}, "", "HI", kLevelL, 0, -1, 1},
        {{}, "\xEF\xBB\xBF\xE6\x97\xA5\n", "\x93\xFA", kLevelL, 0, -1, 1},
        {{"--sjis"}, "\xEF\xBB\xBFHI", "\xEF\xBB\xBFHI", kLevelL, 0, -1, 1},
        {{"--", "-"}, "not read", "-", kLevelL, 0, -1, 1},
    };
    for (const GridCase& c : cases) {
        std::vector<std::string> args = c.args;
        // Must come before "-t grid" is added: `back()` on an empty list is undefined, so the rows
        // without arguments are named by their input instead.
        SCOPED_TRACE(args.empty() ? c.input : args.back());
        // In front and not at the end, because after "--" further words would count as text and
        // not as options.
        args.insert(args.begin(), {"-t", "grid"});
        const test::ProcessResult r = tool(args, c.input);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const auto want =
            test::encodeSymbol(c.sjis, c.level, c.version, c.mask, c.allowLarger, c.stream);
        // Fatal, since the next line dereferences the pointer. A null here means the encoder
        // refused the row's settings, so there is no grid to compare with.
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(r.out, test::gridPicture(*want));
    }
}

// Without -t the file's extension has a say in the picture type, so the names are part of what is
// tested: an extension the tool does not know, or none, must still give a picture zbar can read.
struct PictureCase {
    std::vector<std::string> args;
    const char* file;
    std::string sjis;
};

// Every file type the tool writes reads back with zbar as the text's Shift_JIS bytes.
TEST(Tool, PicturesDecodeWithZbar) {
    // The rows vary cell size, margin, level and mask as well as the type, as a reader needs
    // enough pixels per module and enough white around the symbol. Margins as small as 1 are
    // covered here.
    const PictureCase cases[] = {
        {{"-l", "M", "01234567"}, "a.bmp", "01234567"},
        {{"-s", "3", "--margin", "2", "こんにちは世界"},
         "b.bmp",
         "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x90\xA2\x8A\x45"},
        {{"-l", "H", "-m", "6", "漢字テスト"}, "c.png", "\x8A\xBF\x8E\x9A\x83\x65\x83\x58\x83\x67"},
        {{"-s", "2", "-v", "10", "-l", "Q", "https://example.com/tilemark?x=1"},
         "d.png",
         "https://example.com/tilemark?x=1"},
        {{"-s", "4", "HELLO WORLD"}, "e.svg", "HELLO WORLD"},
        {{"-l", "M", "--margin", "1", "SVG 日本語 123"},
         "f.svg",
         "SVG \x93\xFA\x96\x7B\x8C\xEA 123"},
        {{"-t", "png", "no extension"}, "g", "no extension"},
        {{"unknown extension"}, "i.gif", "unknown extension"},
        {{"--margin", "3", "none at all"}, "qrcode", "none at all"},
        {{"-s", "2", std::string(500, '7')}, "h.bmp", std::string(500, '7')},
    };
    // One folder serves all rows, so every row needs a file name of its own; otherwise a picture
    // left by an earlier row could be read in its place.
    test::ScratchFolder folder;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        const test::ProcessResult r = test::runToolWriting(path, c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // With -o the picture goes to the file, so standard output has to stay empty.
        EXPECT_EQ(r.out, "");
        std::string picture = path;
        // An SVG is turned into pixels first, as zbar is given bitmaps here. The copy gets a
        // second extension, "e.svg" becoming "e.svg.png", so it cannot replace the file under
        // test.
        if (std::filesystem::path(path).extension() == ".svg") {
            picture = path + ".png";
            ASSERT_EQ(test::runProcess({"rsvg-convert", path, "-o", picture}).exitCode, 0);
        }
        EXPECT_EQ(test::zbarDecode(picture), c.sjis);
    }
}

// Text outside Shift_JIS, and text that strict Shift_JIS readers show otherwise, is read back
// by zbar as typed (as text, with its own conversion), and --verify passes it with zxing-cpp.
TEST(Tool, EveryTextReadsBackAsTyped) {
    // The backslash and the tilde are here because bytes 0x5C and 0x7E are the yen sign and the
    // overline in JIS X 0201: a strict reader would show "C:\データ~1" with those two changed. "¥" is
    // the opposite case, a character whose code in that set is the backslash's. The text is kept
    // apart from the options so that the loop can put it last.
    const struct {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{}, "é"},
        {{"-l", "M"}, "Café 😀 東京"},
        {{"-l", "Q"}, "안녕하세요"},
        {{}, "C:\\データ~1"},
        {{"-l", "H"}, "¥"},
        {{}, "東京都千代田区千代田1-1"},
        {{}, "ｱｲｳ 漢字abc"},
        {{"--encoding", "utf8"}, "東京"},
        {{"--encoding", "latin1", "--eci"}, "Größe ÀB"},
    };
    test::ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--verify", "-o", folder.file("t.png"), c.text});
        const test::ProcessResult r = tool(args);
        // Fatal because every row writes the same t.png: after a failed run the next line would
        // decode the picture of the row before and report a misleading difference.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(test::zbarDecodeText(folder.file("t.png")), c.text);
    }
}

// -r reads the text from a file as from standard input; --info names the character set.
TEST(Tool, ReadsTheTextFromAFile) {
    test::ScratchFolder folder;
    // Both files end in a line end to show the two rules side by side: it is dropped from the
    // UTF-8 text and kept in the --sjis bytes, so the second symbol holds three bytes.
    test::writeFile(folder.file("in.txt"), "Café\n");
    test::writeFile(folder.file("raw.sjis"), "\x8A\xBF\n");
    test::ProcessResult r = tool({"--info", "-t", "grid", "-r", folder.file("in.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              test::gridPicture(*test::encodeSymbol("Café", kLevelL, 0, -1, 1, kUtf8Stream)));
    // The reason names the first character that rules out Shift_JIS. The header's 12 bits are a
    // 4-bit mode indicator and an 8-bit ECI number.
    EXPECT_NE(r.err.find("encoding: UTF-8, ECI 26 (auto: \"é\" U+00E9 has no Shift_JIS form)\n"
                         "eci: 26 (header, 12 bits)\n"),
              std::string::npos)
        << r.err;
    // "Café" is 5 bytes in UTF-8, so the segment takes 4 mode bits, 8 count bits and 40 data bits,
    // 52 in all. With the 12 of the ECI header that makes 64, out of the 19 data bytes, or 152
    // bits, of version 1 at level L.
    EXPECT_NE(r.err.find("1. byte, 5 bytes, 52 bits\ndata bits: 64 of 152"), std::string::npos)
        << r.err;

    r = tool({"--sjis", "-t", "grid", "--read-from", folder.file("raw.sjis")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, test::gridPicture(*test::encodeSymbol("\x8A\xBF\n", kLevelL)));

    // "-" as the file name reads standard input, under the same rule as no text at all: the line
    // end is dropped.
    r = tool({"-t", "grid", "-r", "-"}, "from standard input\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, test::gridPicture(*test::encodeSymbol("from standard input", kLevelL)));
}

// The window's picture sizes, with margin 2, and nothing but pure white and black.
TEST(Tool, BmpSizesAndPurePixels) {
    struct Case {
        const char* cell;
        std::uintmax_t bytes;
    };
    test::ScratchFolder folder;
    // Version 1 has 21 modules, 25 with a margin of 2 on each side. At cell size 5 that is 125
    // pixels: a row takes 375 bytes, padded to 376, and 376 * 125 + 54 bytes of headers = 47054.
    // At size 4 the 300 bytes need no padding; at size 1 the row grows from 75 to 76.
    for (const Case& c : {Case{"5", 47054}, Case{"4", 30054}, Case{"1", 1954}}) {
        SCOPED_TRACE(c.cell);
        const std::string path = folder.file("v1.bmp");
        const test::ProcessResult r =
            tool({"-s", c.cell, "--margin", "2", "-o", path, "-l", "M", "01234567"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string bmp = test::readFile(path);
        ASSERT_EQ(bmp.size(), c.bytes);
        // The width is stored little-endian from offset 18, and its two low bytes are enough for
        // sides up to 65535. The casts keep a byte of 0x80 or more from turning negative. The
        // picture is square, so the same number serves as the count of rows.
        const int side = static_cast<unsigned char>(bmp[18]) | static_cast<unsigned char>(bmp[19])
                                                                   << 8;
        // Rows are stepped by their padded length, but the inner loop stops at the last pixel, so
        // the padding bytes are not judged as colours.
        const long long rowBytes = bmpRowBytes(side);
        int impure = 0;
        for (int row = 0; row < side; ++row) {
            for (int k = 0; k < side; ++k) {
                // Pixel data starts after 54 bytes of headers with three bytes a pixel. Whether
                // the rows are stored from the top or the bottom does not matter, since all of
                // them are visited.
                const char* px = bmp.data() + 54 + row * rowBytes + 3 * k;
                const bool white = px[0] == '\xFF' && px[1] == '\xFF' && px[2] == '\xFF';
                const bool black = px[0] == 0 && px[1] == 0 && px[2] == 0;
                // Counted and checked once after the loops, so a wrong colour gives one failure
                // and not thousands.
                impure += !white && !black;
            }
        }
        EXPECT_EQ(impure, 0);
    }
}

// Standard output is compared with the whole grid, so a single line of information sent there
// would fail the test: a picture piped to another program must not be mixed with it.
TEST(Tool, InfoGoesToStandardError) {
    const test::ProcessResult r = tool({"--info", "-l", "M", "-m", "2", "-t", "grid", "01234567"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, test::gridPicture(*test::encodeSymbol("01234567", kLevelM, 0, 2)));
    // Eight digits take 4 mode bits, 10 count bits and 27 data bits (10 + 10 + 7), 41 in all.
    // Version 1 has 128 data bits at level M, 152 at L and 72 at H, which leaves 111 and 31 bits
    // at the last two. The parts are searched one by one, so their order is not fixed here.
    for (const char* part : {"version: 1 (21 x 21 modules)", "level: M", "mask: 2 (requested)",
                             "1. numeric, 8 bytes, 41 bits", "data bits: 41 of 128", "mask 7: ",
                             "  L: version 1, 111 bits left\n", "  H: version 1, 31 bits left\n"}) {
        EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    }
}

// With --verify the symbol is read back before anything is written; a sound symbol passes in
// every picture type, also through the test seam when it leaves the symbol alone.
TEST(Tool, VerifyPassesSoundSymbols) {
    if (!tool::decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    // The program is a list because the tampering variant takes a word of its own before the
    // tool's options, "none" for no damage.
    struct Case {
        std::vector<std::string> program;
        std::vector<std::string> args;  // "@" in an argument stands for the scratch folder
        std::string input;
        std::string sjis;
        const char* file;  // what zbar reads; nullptr: the grid on standard output
    };
    const std::string kanji = "\x8A\xBF\x8E\x9A\x83\x65\x83\x58\x83\x67";  // 漢字テスト
    const Case cases[] = {
        {{TILEMARK_TOOL}, {"-l", "H", "-o", "@/a.png", "漢字テスト"}, "", kanji, "a.png"},
        {{TILEMARK_TOOL},
         {"-v", "25", "-m", "4", "-o", "@/b.bmp", "https://example.jp/"},
         "",
         "https://example.jp/",
         "b.bmp"},
        {{TILEMARK_TAMPERED, "none"},
         {"--sjis", "--margin", "1", "-o", "@/c.bmp"},
         "\x93\xFA\xB1\n",
         "\x93\xFA\xB1\n",
         "c.bmp"},
        {{TILEMARK_TOOL}, {"-l", "Q", "-t", "grid", "01234567"}, "", "01234567", nullptr},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.program;
        for (const std::string& a : c.args)
            args.push_back(a[0] == '@' ? folder.path() + a.substr(1) : a);
        // Added after the text, which also shows that options are still recognised there.
        args.push_back("--verify");
        // With --verify now last, the one before it is the row's own last argument: the text, or
        // the output path when the text comes from `input`.
        SCOPED_TRACE(args[args.size() - 2]);
        const test::ProcessResult r = test::runProcess(args, c.input);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (c.file) {
            EXPECT_EQ(test::zbarDecode(folder.file(c.file)), c.sjis);
        } else {
            // The level is fixed to match the one grid row, which asks for -l Q. A grid row at
            // another level would need a level field in `Case`.
            EXPECT_EQ(r.out, test::gridPicture(*test::encodeSymbol(c.sjis, kLevelQ)));
        }
    }
}

// --verify reads the streams of every stream option back as the bytes a reader gives: the GS1
// data with GS, the AIM indicator before the text, the segments' bytes joined.
TEST(Tool, VerifyPassesStreamSymbols) {
    if (!tool::decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    // In the GS1 row the batch number (10) has no fixed length, so a GS must separate it from
    // (21), and its % must come back as data although % stands for GS in the alphanumeric mode of
    // such symbols. The AIM rows cover both forms of the indicator, two digits and one letter. The
    // last two rows are converted to a set other than Shift_JIS or UTF-8.
    const std::vector<std::string> cases[] = {
        {"--gs1", "(01)09501101530003(10)AB%12(21)X"},
        {"--aim", "37", "ABC-123"},
        {"--aim", "z", "abc"},
        {"--seg", "7:Привет", "--seg", "26:こんにちは", "--seg", "3:123456"},
        {"--sa-index", "2", "--sa-count", "4", "--sa-parity", "90", "part"},
        {"--eci-number", "899", "raw"},
        {"--encoding", "big5", "中文"},
        {"--encoding", "utf-16be", "Grüße"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::vector<std::string> args = {TILEMARK_TOOL, "-t", "grid", "--verify"};
        args.insert(args.end(), c.begin(), c.end());
        SCOPED_TRACE(c.front());
        const test::ProcessResult r = test::runProcess(args);
        // What was read is not looked at here: the tool itself compares it with the bytes it
        // expects, and exit code 0 with no message means they agreed.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

// A symbol damaged after encoding (by the test seam) fails verification: exit 1, one line,
// nothing on standard output, the old file kept and no other file left behind. Without
// --verify the same damage goes out unseen, which is why the option exists.
TEST(Tool, VerifyStopsADamagedSymbol) {
    if (!tool::decoderAvailable()) GTEST_SKIP() << "built without a decoder";
    struct Case {
        const char* tampering;
        std::vector<std::string> args;
        const char* message;
    };
    // The two kinds of damage reach different checks. After "swap" the picture is readable but
    // gives 8 bytes in place of the 11 of "HELLO WORLD", so only the comparison can catch it;
    // after "scratch" the decoder finds nothing to compare. The last row shows that even level H
    // in a larger symbol does not correct the scratch.
    const Case cases[] = {
        {"swap", {"-o", "@/keep.png"}, "the decoder read 8 bytes that differ from the 11 bytes"},
        {"swap", {"-t", "grid"}, "the decoder read 8 bytes that differ from the 11 bytes"},
        {"scratch", {"-o", "@/keep.png"}, "the decoder could not read the picture; nothing"},
        {"scratch", {"-t", "utf8", "-l", "H", "-v", "7"}, "could not read"},
    };
    for (const Case& c : cases) {
        // A new folder for each row, because the run without --verify at the end of the loop may
        // replace keep.png, and the listing below must start from that one file.
        test::ScratchFolder folder;
        test::writeFile(folder.file("keep.png"), "the old picture");
        std::vector<std::string> args = {TILEMARK_TAMPERED, c.tampering, "--verify"};
        for (const std::string& a : c.args)
            args.push_back(a[0] == '@' ? folder.path() + a.substr(1) : a);
        args.push_back("HELLO WORLD");
        SCOPED_TRACE(std::string(c.tampering) + " " + c.args[1]);
        const test::ProcessResult r = test::runProcess(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("tilemark: --verify failed: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
        // The first line end being the last character means exactly one line. The check of the
        // prefix above is needed with it: for an empty message both sides here would be the same
        // largest value.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(test::readFile(folder.file("keep.png")), "the old picture");
        // The whole listing is compared, so a temporary file left beside the output would show up
        // even under an unknown name.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"keep.png"});

        // Index 2 is --verify, after the program and the kind of damage. This has to follow the
        // checks on keep.png, as this run succeeds and writes over it in the rows with -o.
        args.erase(args.begin() + 2);  // the same damage without --verify
        EXPECT_EQ(test::runProcess(args).exitCode, 0);
    }
}

// A tool built without a decoder refuses --verify as unavailable and works without it.
TEST(Tool, VerifyUnavailableWithoutADecoder) {
    // Exit code 2 is the one for a request the tool cannot accept, unlike the 1 of a picture that
    // failed its check, so a script can tell the two apart.
    test::ProcessResult r = variant(TILEMARK_WITHOUT_DECODER, {"--verify", "-t", "grid", "x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tilemark: --verify is not available: this tilemark was built without zxing-cpp "
              "(Debian libzxing-dev); leave out --verify\n");
    r = variant(TILEMARK_WITHOUT_DECODER, {"-t", "grid", "x"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, test::gridPicture(*test::encodeSymbol("x", kLevelL)));
}

// The encoder library needs no C++ run-time: the tool, which links that statically, would
// otherwise load libstdc++.so for it and spend several times a symbol's cost resolving it.
TEST(Tool, LibraryNeedsOnlyTheCLibraries) {
#ifdef TILEMARK_SANITIZED
    GTEST_SKIP() << "the sanitizers' run-time, linked into the library here, needs libstdc++";
#endif
    const test::ProcessResult needed =
        test::runProcess({"readelf", "-d", TILEMARK_BUILD_DIR "/encoder/libtilemark.so"});
    ASSERT_EQ(needed.exitCode, 0) << needed.err;
    // Shows that readelf did list the libraries; without it the two checks for absence below would
    // also pass on an empty or unexpected listing. Only direct dependencies are listed, not those
    // of the libraries themselves.
    EXPECT_NE(needed.out.find("libc.so"), std::string::npos) << needed.out;
    EXPECT_EQ(needed.out.find("libstdc++"), std::string::npos) << needed.out;
    EXPECT_EQ(needed.out.find("libgcc_s"), std::string::npos) << needed.out;
}

// zxing-cpp is loaded only for --verify: the tool does not link it, and a tool whose plugin
// is missing refuses --verify clearly and works without it.
TEST(Tool, VerifyPluginLoadedOnlyWhenAsked) {
    if (!tool::decoderAvailable()) GTEST_SKIP() << "built without zxing-cpp";
    const test::ProcessResult needed = test::runProcess({"readelf", "-d", TILEMARK_TOOL});
    ASSERT_EQ(needed.exitCode, 0) << needed.err;
    // The encoder library proves that the listing is usable before the absence of ZXing is taken
    // to mean anything.
    EXPECT_NE(needed.out.find("libtilemark.so"), std::string::npos) << needed.out;
    EXPECT_EQ(needed.out.find("ZXing"), std::string::npos) << needed.out;

    test::ScratchFolder folder;
    const std::string alone = folder.file("tilemark");
    // The plugin is looked for relative to the program, so a copy alone in a new folder does not
    // find it. The copy must still find libtilemark.so from there, or it would not start and both
    // runs below would fail.
    std::filesystem::copy_file(TILEMARK_TOOL, alone);
    test::ProcessResult r = test::runProcess({alone, "--verify", "-t", "grid", "x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // The message names two places. The second lies below the parent folder in a path that is not
    // fixed here, so the test compares the text up to "/../" and the end, and leaves out what is
    // between.
    const std::string start =
        "tilemark: --verify is not available: its plugin tilemark-verify.so "
        "is not installed (looked for " +
        folder.path() + "/tilemark-verify.so, " + folder.path() + "/../";
    const std::string end = "/tilemark-verify.so); leave out --verify\n";
    // `substr` stops at the end of a shorter message, so an unexpected one fails the comparison
    // and does not throw.
    EXPECT_EQ(r.err.substr(0, start.size()), start);
    EXPECT_TRUE(r.err.ends_with(end)) << r.err;
    r = test::runProcess({alone, "-t", "grid", "x"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, test::gridPicture(*test::encodeSymbol("x", kLevelL)));
}

// Only the beginnings are compared, so new options in the help or a new version number do not
// break the test.
TEST(Tool, HelpAndVersion) {
    test::ProcessResult r = tool({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage: tilemark [OPTIONS] [TEXT]\n", 0), 0u) << r.out;
    r = tool({"-V"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("tilemark ", 0), 0u) << r.out;
}

// The exit codes follow the stage that fails: 2 for options or arguments that are refused, 1 for a
// text that cannot be read, converted or fitted into a symbol, and 3 for a picture that cannot be
// written.
struct ErrorCase {
    std::vector<std::string> args;  // "@" in an argument stands for the scratch folder
    std::string input;
    int exitCode;
    const char* message;
};

// Each failure: its exit code, one line on stderr saying what is wrong, nothing on stdout, the
// existing output file unchanged and no other file left in its folder.
TEST(Tool, ErrorsChangeNothing) {
    // The limits are exact. 30 letters at level Q exceed the 11 and 20 bytes of versions 1 and 2
    // but fit the 32 of version 3. 4000 digits exceed the 3993 of version 40-Q and fit level M;
    // 4000 letters exceed even the 2953 of level L. Positions count characters and bytes
    // separately: 😀 after two kanji of three bytes each is character 3, byte 7. "b" stands in a
    // literal of its own because \xAEb would be read as one escape.
    const ErrorCase cases[] = {
        {{"--lev", "H", "-o", "@/keep.bmp", "x"}, "", 2, "unknown option '--lev'"},
        {{"--symbol", "3", "-o", "@/keep.bmp", "x"}, "", 2, "unknown option '--symbol'"},
        {{"-l", "X", "-o", "@/keep.bmp", "x"}, "", 2, "level 'X' is not allowed; use L, M, Q or H"},
        {{"-v", "41", "-o", "@/keep.bmp", "x"}, "", 2, "version '41' is not allowed; use 1..40"},
        {{"-s", "0", "-o", "@/keep.bmp", "x"}, "", 2, "cell size '0' is not allowed; use 1..64"},
        {{"--margin", "17", "-o", "@/keep.bmp", "x"}, "", 2, "margin '17' is not allowed"},
        {{"-m", "8", "-o", "@/keep.bmp", "x"}, "", 2, "mask '8' is not allowed; use 0..7"},
        {{"-t", "gif", "-o", "@/keep.bmp", "x"}, "", 2, "picture type 'gif' is not allowed"},
        {{"-o", "@/keep.bmp", "-r", "@/missing.txt"}, "", 1, "missing.txt': No such file"},
        {{"-o", "@/keep.bmp", "-r", "@/folder"}, "", 1, "folder': Is a directory"},
        {{"-o", "@/keep.bmp", "-r", "@/keep.bmp", "x"}, "", 2, "and the TEXT 'x' give the text"},
        {{"-o", "@/keep.bmp", "--encoding", "sjis", "漢字😀"},
         "",
         1,
         "\"😀\" U+1F600 at character 3 (byte 7) has no Shift_JIS form"},
        {{"-o", "@/keep.bmp", "--encoding", "latin1", "Ωmega"},
         "",
         1,
         "\"Ω\" U+03A9 at character 1 (byte 1) has no ISO 8859-1 form"},
        {{"-o", "@/keep.bmp", "--encoding", "utf16", "x"},
         "",
         2,
         "encoding 'utf16' is not allowed"},
        {{"-o", "@/keep.bmp", "a", "b"}, "", 2, "more than one TEXT argument"},
        {{"--strict-version", "-o", "@/keep.bmp", "x"}, "", 2, "needs a symbol version"},
        {{"-o", "@/keep.bmp", ""}, "", 1, "the text is empty"},
        {{"-o", "@/keep.bmp"}, "\n", 1, "the text is empty"},
        {{"-o", "@/keep.bmp"}, "ab\xFF", 1, "not valid UTF-8 at character 3 (byte 3): byte 0xFF"},
        {{"--encoding", "sjis", "-o", "@/keep.bmp",
          "a\xE2\x80\xAE"
          "b"},
         "",
         1,
         "the character U+202E at character 2"},
        {{"-o", "@/keep.bmp", "\xEF\xBB\xBF"}, "", 1, "the text is empty"},
        {{"--encoding", "sjis", "-o", "@/keep.bmp", "a\xEF\xBB\xBF"},
         "",
         1,
         "the character U+FEFF at character 2"},
        {{"-l", "Q", "-v", "1", "--strict-version", "-o", "@/keep.bmp", std::string(30, 'a')},
         "",
         1,
         "too long for version 1 at level Q; it needs version 3"},
        {{"-l", "Q", "-o", "@/keep.bmp", std::string(4000, '0')},
         "",
         1,
         "too long for version 40 at level Q; it fits at level M"},
        {{"-l", "H", "-o", "@/keep.bmp", std::string(4000, 'a')},
         "",
         1,
         "too long for version 40 at level H or any lower level"},
        {{"-o", "@/keep.bmp"}, std::string(8000, '1'), 1, "no symbol holds more than 7089"},
        // 1273 bytes would fit version 40-H without the 12 bits of the ECI header.
        {{"-l", "H", "-o", "@/keep.bmp", std::string(1271, 'e') + "é"},
         "",
         1,
         "(1273 bytes in UTF-8, ECI 26) is too long for version 40 at level H; it fits at level "
         "Q"},
        {{"-o", "@/missing/out.bmp", "x"}, "", 3, "the folder does not exist; create it first"},
        {{"-o", "@/keep.bmp/out.bmp", "x"}, "", 3, "a part of the path is not a folder"},
        {{"-t", "bmp", "-o", "@/folder", "x"}, "", 3, "it is a folder"},
        {{"-t", "grid", "-o", "/dev/full", "x"},
         "",
         3,
         "cannot write '/dev/full': no space left on the device; free some space"},
    };
    for (const ErrorCase& c : cases) {
        test::ScratchFolder folder;
        test::writeFile(folder.file("keep.bmp"), "the old picture");
        // The empty folder serves both as a -r source and as a -o target that must be refused;
        // keep.bmp doubles as a path part that is not a folder.
        std::filesystem::create_directory(folder.file("folder"));
        std::vector<std::string> args = c.args;
        std::string shown;
        for (std::string& a : args) {
            if (!a.empty() && a[0] == '@') a = folder.path() + a.substr(1);
            // Shortened for the trace alone, since some texts are thousands of characters long;
            // the tool gets the full argument.
            shown += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + " ";
        }
        SCOPED_TRACE(shown);
        const test::ProcessResult r = tool(args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("tilemark: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Together with the prefix check this allows exactly one line, so the message cannot be
        // followed by usage text or a second error.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(test::readFile(folder.file("keep.bmp")), "the old picture");
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"folder", "keep.bmp"}));
        // The listing above does not look inside the folder, where a failed write to "@/folder"
        // could have left a file.
        EXPECT_TRUE(std::filesystem::is_empty(folder.file("folder")));
    }
}

// Run under a pseudo-terminal, the binary types are refused and the text types are shown.
TEST(Tool, NoBinaryPictureOnATerminal) {
    // `script` gives the command a pseudo-terminal as its standard output, which a plain pipe
    // would not be. It takes the command as one string; -e passes on the exit code checked below,
    // -q drops its own messages, and its record goes to /dev/null.
    const std::string command = std::string(TILEMARK_TOOL) + " -t png HELLO";
    test::ProcessResult r = test::runProcess({"script", "-qec", command, "/dev/null"});
    EXPECT_EQ(r.exitCode, 2);
    // Searched in `out` because the pseudo-terminal carries standard output and standard error
    // together.
    EXPECT_NE(r.out.find("a png picture is not sent to a terminal"), std::string::npos) << r.out;
    r = test::runProcess(
        {"script", "-qec", std::string(TILEMARK_TOOL) + " -t grid HELLO", "/dev/null"});
    EXPECT_EQ(r.exitCode, 0);
    // Seven dark modules are the edge of a finder pattern. The whole grid is not compared, because
    // a terminal normally turns each line end into CR LF.
    EXPECT_NE(r.out.find("#######"), std::string::npos) << r.out;
}

TEST(Tool, FailedWriteToStandardOutputIsReported) {
    // Each kind of output has its own message, so each needs its own row. Help and version texts
    // are short and may sit in a buffer until it is flushed, in which case only the flush reports
    // the error.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"-t", "grid", "x"}, "cannot write to standard output: No space left on device"},
        {{"--help"}, "cannot write the help text to standard output: No space left on device"},
        {{"--version"}, "cannot write the version to standard output: No space left on device"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[0]);
        // Writes to /dev/full fail with "No space left on device", which tests a full disk without
        // filling one. Standard output goes there, so only the exit code and standard error are
        // left to check.
        const test::ProcessResult r = tool(args, "", "/dev/full");
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

}  // namespace
}  // namespace tilemark
