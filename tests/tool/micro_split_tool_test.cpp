// The built tool with --micro and --split: pictures read back, file names from the pattern,
// and every refusal with its exit status and message.
#include <gtest/gtest.h>

#include "tests/support/picture_fixture.h"
#include "tilemark/tilemark.hpp"
#include "tool/verify/decode_symbol.h"

namespace tilemark {
namespace {

// The argument list is taken by value because the tool's own path goes in front of it: runProcess
// gets one list with the program first. Tests that read from standard input, through --batch - or
// --split without a TEXT, pass that text as input; the others leave it empty.
test::ProcessResult tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), TILEMARK_TOOL);
    return test::runProcess(args, input);
}

// Gives an empty optional when the picture has no width, so a file that could not be read as a
// picture never reaches the decoder. The micro flag goes on to decodeSymbol, so each caller states
// which kind of symbol it expects: true in the Micro QR tests, false for the parts of a split.
std::optional<std::string> decodePng(const std::string& path, bool micro) {
    const test::GreyPicture picture = test::readPngAsGrey(path);
    if (picture.width == 0) return std::nullopt;
    return tool::decodeSymbol(picture.pixels.data(), picture.width, picture.height, micro);
}

TEST(MicroTool, SymbolsScanWithTheMicroQuietZone) {
    struct Case {
        std::vector<std::string> args;
        std::string sjis;
        // Micro QR sizes grow by two modules a version, 11 for M1 up to 17 for M4, so this number
        // also pins the version. "12345" is all digits and fits M1, while "HELLO" at level M needs
        // at least M2, hence 13.
        int size;  // modules a side
    } cases[] = {
        {{"--micro", "12345"}, "12345", 11},
        {{"--micro", "-l", "M", "HELLO"}, "HELLO", 13},
        // Micro QR is always planned shortest: --optimize changes nothing.
        {{"--micro", "--optimize", "--encoding", "sjis", "12345"}, "12345", 11},
        {{"-v", "M3", "-m", "2", "abc"}, "abc", 15},
        {{"--micro", "-l", "Q", "日本"}, "\x93\xfa\x96\x7b", 17},
        {{"--micro", "-v", "m4", "--strict-version", "-l", "m", "Tel 03-1234"}, "Tel 03-1234", 17},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The common options go in front, which leaves the TEXT last as each case wrote it. All
        // cases write to the same m.png, so the status must be asserted before the file is read:
        // after a failed run the picture of the case before could still be there.
        args.insert(args.begin(), {"--verify", "-o", folder.file("m.png")});
        const test::ProcessResult r = tool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const test::GreyPicture picture = test::readPngAsGrey(folder.file("m.png"));
        // The quiet zone counts on both sides: M1 gives (11 + 4) * 5 = 75 pixels and M4 gives (17
        // + 4) * 5 = 105. A margin of 4, the default for QR Code, would make both wider.
        EXPECT_EQ(picture.width, (c.size + 2 * 2) * 5) << "margin 2, cell 5";
        // The decoder's answer is compared as raw bytes, so the expected text is Shift_JIS even
        // where the argument was UTF-8. An empty optional is unequal to any string, so an
        // undecodable picture fails here too.
        EXPECT_EQ(decodePng(folder.file("m.png"), true), c.sjis);
    }
    // An explicit margin wins.
    ASSERT_EQ(tool({"--micro", "--margin", "4", "-o", folder.file("m4.png"), "1"}).exitCode, 0);
    EXPECT_EQ(test::readPngAsGrey(folder.file("m4.png")).width, (11 + 8) * 5);
}

// Encodes the same text through the library and compares module by module. Level and mask are
// fixed on both sides, so a difference points to the tool's handling of options or its grid
// output, not to another choice of mask.
TEST(MicroTool, GridIsTheEncodersGrid) {
    const test::ProcessResult r = tool({"--micro", "-l", "M", "-m", "1", "-t", "grid", "A1B2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto encoder = std::make_unique<Encoder>();
    const Result result = encoder->encode(
        {.text = "A1B2", .level = Level::M, .mask = 1, .symbology = Symbology::microQr});
    ASSERT_TRUE(result.ok());
    const Symbol& symbol = result.symbol();
    std::string expected;
    // Rows run from top to bottom and each ends in a newline, the last one included. The grid has
    // no quiet zone, so a symbol of 13 modules a side gives 13 * 14 = 182 characters.
    for (int y = 0; y < symbol.size(); ++y) {
        for (int x = 0; x < symbol.size(); ++x)
            expected += symbol.dark(x, y) ? '#' : '.';
        expected += '\n';
    }
    EXPECT_EQ(r.out, expected);
}

// Ten digits are exactly what M2 holds at level L; at level M it holds eight, so the list of
// levels has to name M3 for M. The information is looked for on standard error, which keeps it
// apart from the grid on standard output.
TEST(MicroTool, InfoNamesTheVersionAndTheEdgeScores) {
    const test::ProcessResult r = tool({"--micro", "--info", "-t", "grid", "0123456789"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("version: M2 (Micro QR, 13 x 13 modules)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("chosen by the Micro QR evaluation"), std::string::npos);
    EXPECT_NE(r.err.find("  M: M3, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("H: not in Micro QR"), std::string::npos);
}

// One refused command line, shared by the Micro QR and the split tests. The message is matched as
// a substring, so wording around it may change without touching the table.
struct Refusal {
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // a part of the one-line message
};

// Every record of a batch becomes a Micro QR symbol of its own size.
TEST(MicroTool, BatchRecordsAreMicroSymbols) {
    test::ScratchFolder folder;
    const test::ProcessResult r =
        tool({"--batch", "-", "--micro", "--verify", "-o", folder.path() + "/r{n}.png"},
             "12345\nHELLO\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(decodePng(folder.file("r1.png"), true), "12345");
    EXPECT_EQ(decodePng(folder.file("r2.png"), true), "HELLO");
}

TEST(MicroTool, RefusalsSayWhatIsAllowed) {
    // Status 2 goes with options that are wrong or contradict each other whatever the text is,
    // status 1 with a text that does not suit valid options. The lengths sit just past limits: 36
    // digits against 35, and 25 digits against the 21 that M4 holds at level Q but within the 30
    // it holds at level M.
    const Refusal cases[] = {
        {{"--micro", "-l", "H", "1"}, 2, "Micro QR has no level H; use -l L, M or Q"},
        {{"-v", "M1", "-l", "M", "1"}, 2, "M1 has no level M; use -l L (error detection only)"},
        {{"-v", "M3", "-l", "Q", "1"}, 2, "M3 has no level Q; use -l L or M with -v M3"},
        {{"--micro", "-v", "3", "1"}, 2, "symbol version 3 is a QR Code version; give -v M1..M4"},
        {{"-v", "M5", "1"}, 2, "use 1..40, M1..M4 for Micro QR or R7x43..R17x139 for rMQR"},
        {{"--micro", "-m", "4", "1"}, 2, "mask 4 is not a Micro QR mask; use -m 0..3"},
        {{"--micro", "--split", "2", "12"}, 2, "Micro QR has no Structured Append"},
        {{"--micro", std::string(36, '7')}, 1, "Micro QR holds at most 35 digits"},
        {{"--micro", "-l", "Q", std::string(25, '7')}, 1, "it fits at level M in M4"},
        {{"-v", "M1", "--strict-version", "A"}, 1, "it needs M2: give -v M2"},
        {{"--micro", "-l", "Q", "abcdefghij"}, 1, "it fits at level M in M4"},
        // Micro QR has no ECI: neither the options that ask for one nor a text that needs one.
        {{"--micro", "--encoding", "utf8", "1"},
         2,
         "--encoding utf8 is not available with --micro"},
        {{"-v", "M4", "--encoding", "latin1", "1"}, 2, "give --encoding auto or sjis"},
        {{"--micro", "--eci", "1"}, 2, "--eci asks for an ECI header, which Micro QR does not"},
        {{"--micro", "Caf\xC3\xA9"},
         1,
         "Micro QR has no ECI, and this text needs one (auto: \"\xC3\xA9\" U+00E9"},
    };
    for (const Refusal& c : cases) {
        const test::ProcessResult r = tool(c.args);
        // The last argument is the TEXT in each row, so it serves to name the failing case.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Standard output has to stay empty, or a program reading the picture from a pipe would
        // receive something for a refused symbol.
        EXPECT_EQ(r.out, "");
    }
}

// Appends whole units until the length is reached, so a character of several bytes is never cut;
// the result may be longer than asked. The unit must not be empty, or the loop would not end.
std::string repeated(const std::string& unit, int bytes) {
    std::string s;
    while (static_cast<int>(s.size()) < bytes)
        s += unit;
    return s;
}

TEST(SplitTool, FilesFollowThePatternAndJoinToTheText) {
    struct Case {
        std::vector<std::string> args;
        std::string input;  // UTF-8 on standard input
        // These are the bytes the decoder returns, which are Shift_JIS only in some rows: the
        // UTF-8 set expects UTF-8 back and the latin1 set expects Latin-1, with \xF6 for the o
        // with two dots.
        std::string sjis;
        // The list is both the expected content of the folder and the order in which the parts are
        // joined, so it has to follow the part numbers.
        std::vector<std::string> files;
    };
    // A version 40 symbol at level L holds 7089 digits, so 7100 is just enough to make auto choose
    // two symbols.
    const std::string digits = repeated("0123456789", 7100);
    // The pair takes 6 bytes in UTF-8 and 4 in Shift_JIS, so 1800 and 1200 bytes both mean 300
    // pairs. Version 10 at level M holds 131 such characters, so four symbols reach 524 at most
    // and the 600 need five.
    const std::string kana = repeated("カナ", 1800);  // 600 characters
    const Case cases[] = {
        {{"--split", "auto", "-o", "@/part-{i}-of-{count}.png"},
         digits,
         digits,
         {"part-1-of-2.png", "part-2-of-2.png"}},
        {{"--split", "3", "-l", "Q", "-o", "@/s{i:02}.png"},
         "Structured Append 日本",
         "Structured Append \x93\xfa\x96\x7b",
         {"s01.png", "s02.png", "s03.png"}},
        {{"--split", "auto", "-v", "10", "-l", "M", "--verify", "-o", "@/k{i}.png"},
         kana,
         repeated("\x83\x4a\x83\x69", 1200),
         {"k1.png", "k2.png", "k3.png", "k4.png", "k5.png"}},
        // Every symbol of a UTF-8 set carries ECI 26; the bytes join to the text.
        {{"--split", "3", "--verify", "-o", "@/u{i}.png"},
         repeated("Caf\xC3\xA9 \xF0\x9F\x98\x80 \xED\x95\x9C ", 120),
         repeated("Caf\xC3\xA9 \xF0\x9F\x98\x80 \xED\x95\x9C ", 120),
         {"u1.png", "u2.png", "u3.png"}},
        {{"--split", "2", "--encoding", "latin1", "--eci", "--optimize", "-o", "@/l{i}.png"},
         "Gr\xC3\xB6\xC3\x9F"
         "e 123456",
         "Gr\xF6\xDF"
         "e 123456",
         {"l1.png", "l2.png"}},
        // Half-width katakana go in a byte segment: auto then gives each symbol ECI 20.
        {{"--split", "2", "--verify", "-o", "@/h{i}.png"},
         "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3\xEF\xBD\xB4",
         "\xB1\xB2\xB3\xB4",
         {"h1.png", "h2.png"}},
        // A text that fits one symbol gives one ordinary symbol.
        {{"--split", "auto", "-o", "@/one-{i}.png"}, "short", "short", {"one-1.png"}},
    };
    for (const Case& c : cases) {
        test::ScratchFolder folder;
        std::vector<std::string> args = c.args;
        // The folder's path is known only here, so the table writes @ for it.
        for (std::string& a : args) {
            if (a[0] == '@') a = folder.path() + a.substr(1);
        }
        const test::ProcessResult r = tool(args, c.input);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(folder.entries(), c.files);
        std::string joined;
        for (const std::string& name : c.files) {
            const auto part = decodePng(folder.file(name), false);
            // Stops before the optional is read; the parts after a missing one could not give the
            // right text anyway.
            ASSERT_TRUE(part.has_value()) << name;
            joined += *part;
        }
        EXPECT_EQ(joined, c.sjis);
    }
}

TEST(SplitTool, TextPicturesFollowEachOtherOnStandardOutput) {
    const test::ProcessResult r = tool({"--split", "2", "-t", "ascii", "ABCDEF"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\n\n"), std::string::npos);
}

TEST(SplitTool, RefusalsSayWhatIsAllowed) {
    test::ScratchFolder folder;
    // The limits come from the symbol capacities. Version 1 at level L has 152 data bits; 20 go to
    // the Structured Append header and 12 to mode and length, leaving 15 bytes, so 60 letters need
    // 4 symbols. Version 40 at level H holds 1273 bytes, so 16 * 1300 cannot fit 16 symbols.
    const Refusal cases[] = {
        {{"--split", "1", "x"}, 2, "symbol count '1' is not allowed; use auto or a number 2..16"},
        {{"--split", "17", "x"}, 2, "use auto or a number 2..16"},
        {{"--split", "2", "-o", folder.file("a.png"), "xy"}, 2, "give -o a name with {i}"},
        {{"--split", "2", "-t", "png", "xy"}, 2, "cannot send several png pictures"},
        {{"--split", "3", "-o", folder.file("{i}.svg"), "xy"}, 1, "the text has 2 characters"},
        // Shift_JIS pairs count once, whichever row their lead byte is in.
        {{"--split", "3", "--encoding", "sjis", "-o", folder.file("{i}.svg"), "\uE000纊"},
         1,
         "the text has 2 characters"},
        {{"--split", "3", "--encoding", "sjis", "-o", folder.file("{i}.svg"), "亜ｱ"},
         1,
         "the text has 2 characters"},
        {{"--split", "2", "-v", "1", "-o", folder.file("{i}.svg"), repeated("a", 60)},
         1,
         "the text needs 4 symbols of version 1 at level L; give --split 4 or more"},
        {{"--split", "2", "--batch", "-", "-o", folder.file("{i}.svg")},
         2,
         "--batch makes one symbol per record: give one of them"},
        {{"--split", "auto", "-l", "H", "-o", folder.file("{i}.svg"), repeated("a", 1300 * 16)},
         1,
         "does not fit 16 symbols of version 40 at level H; give a lower level, or shorten"},
    };
    for (const Refusal& c : cases) {
        const test::ProcessResult r = tool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The folder is shared by all the cases and looked at once at the end, so a file left by one
    // of them fails the test without saying which.
    EXPECT_TRUE(folder.entries().empty()) << "a refused set writes nothing";
}

}  // namespace
}  // namespace tilemark
