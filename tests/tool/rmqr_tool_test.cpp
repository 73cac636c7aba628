// The built tool with --rmqr: every picture type read back by zxing-cpp 2.x, the sizes the
// options choose, --info, batch mode, and every refusal with its exit status and message.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/picture_fixture.h"
#include "tests/support/print_fixture.h"
#include "tests/support/wasm_reader.h"
#include "tilemark/tilemark.hpp"

namespace tilemark {
namespace {

// Runs the built program as a child process and judges it by exit status, standard output,
// standard error and the files it writes. Picture files take one path: written to a scratch
// folder, turned into PNG by an outside renderer where the reader needs it, then handed to the
// reader together. Text pictures take another: they are compared with a grid drawn straight from
// the library, so the tool and the encoder must agree module by module. The remaining tests read
// the --info lines or refusal messages by searching for a part of standard error. Every run goes
// through the helper below, which puts the program's path before the arguments and passes on the
// text for standard input.
test::ProcessResult tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), TILEMARK_TOOL);
    return test::runProcess(args, input);
}

// The picture of a PNG, BMP, SVG, EPS or PDF file as a file the reader takes (PNG or BMP).
std::string readable(const std::string& path) {
    // The extension alone picks the renderer, so a file named without one must already be a PNG,
    // as `f` is in the picture test: it falls to the last branch and is returned unchanged.
    const std::string ext = std::filesystem::path(path).extension().string();
    const std::string png = path + ".png";
    if (ext == ".svg") {
        EXPECT_EQ(test::runProcess({"rsvg-convert", path, "-o", png}).exitCode, 0);
    } else if (ext == ".eps") {
        // At 72 dots an inch one point becomes one pixel, so a module 5 points wide is drawn 5
        // pixels wide.
        EXPECT_EQ(test::renderWithGhostscript(path, png, 72).exitCode, 0);
    } else if (ext == ".pdf") {
        EXPECT_EQ(test::renderWithPoppler(path, png, 72).exitCode, 0);
    } else {
        return path;
    }
    return png;
}

// The symbol the library makes of `text` with `request`, row by row as the grid type writes
// it.
std::string libraryGrid(Request request) {
    auto encoder = std::make_unique<Encoder>();
    const Result result = encoder->encode(request);
    EXPECT_TRUE(result.ok());
    // EXPECT_TRUE records the failure but lets the function go on, and ASSERT cannot be used in a
    // function that returns a value. This return keeps the loops from reading the symbol of a
    // failed result.
    if (!result.ok()) return {};
    std::string grid;
    for (int y = 0; y < result.symbol().height(); ++y) {
        for (int x = 0; x < result.symbol().width(); ++x)
            grid += result.symbol().dark(x, y) ? '#' : '.';
        grid += '\n';
    }
    return grid;
}

TEST(RmqrTool, EveryPictureTypeReadsBack) {
    TILEMARK_REQUIRE_WASM_READER();
    // The expected pixels are (modules + 2 * margin) * module size, worked out separately for each
    // side because the symbols are not square. R13x27 with margin 2 at 5 pixels gives (27 + 4) * 5
    // = 155 by (13 + 4) * 5 = 85; R17x43 with margin 4 gives 51 * 5 = 255 by 25 * 5 = 125. That
    // R17x43 row also writes its size as r17X43, so the letters of a size are accepted in either
    // case.
    struct Case {
        std::vector<std::string> args;
        const char* file;
        std::string bytes;           // as the reader returns them: Shift_JIS, or UTF-8 with ECI 26
        const char* version;         // R<rows>x<columns>
        int pixelsWide, pixelsHigh;  // margin 2 unless given
    } cases[] = {
        {{"HELLO RMQR 12345"}, "a.png", "HELLO RMQR 12345", "R13x27", 31 * 5, 17 * 5},
        {{"-v", "R7x139", "-s", "3", "0123456789012345"},
         "b.bmp",
         "0123456789012345",
         "R7x139",
         143 * 3,
         11 * 3},
        {{"--rmqr-height", "11", "-l", "H", "部品 A-1234"},
         "c.svg",
         "\x95\x94\x95\x69 A-1234",
         "R11x43",
         47 * 5,
         15 * 5},
        {{"-v", "r17X43", "--margin", "4", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
         "d.eps",
         "Caf\xC3\xA9 \xF0\x9F\x98\x80",
         "R17x43",
         51 * 5,
         25 * 5},
        {{"-v", "R9x77", "--fg", "1b365d", "https://example.jp/p/123"},
         "e.pdf",
         "https://example.jp/p/123",
         "R9x77",
         81 * 5,
         13 * 5},
        {{"-t", "png", "-s", "2", "--rmqr", "--encoding", "utf8", "ラベル"},
         "f",
         "\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB",
         "R13x27",
         31 * 2,
         17 * 2},
    };
    test::ScratchFolder folder;
    std::vector<std::string> pictures;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The shared options go in front because each case ends with its text, which has to stay
        // the last argument.
        args.insert(args.begin(), {"--rmqr", "-o", folder.file(c.file)});
        const test::ProcessResult r = tool(args);
        ASSERT_EQ(r.exitCode, 0) << c.file << ": " << r.err;
        // One picture is added per case, in the order of the table, and a failed run leaves the
        // test at once. The index of a picture is therefore the index of its case, which the
        // comparison after the loop relies on.
        pictures.push_back(readable(folder.file(c.file)));
        // The picture's size: the width of the symbol and its rows, each with the margin.
        const std::string ext = std::filesystem::path(c.file).extension().string();
        // The case without an extension is a PNG by its -t option, so its size is checked here
        // too.
        if (ext == ".png" || ext.empty()) {
            const test::GreyPicture picture = test::readPngAsGrey(folder.file(c.file));
            EXPECT_EQ(picture.width, c.pixelsWide) << c.file;
            EXPECT_EQ(picture.height, c.pixelsHigh) << c.file;
        }
        // The vector pictures state their size in points, a module being `cell` of them.
        const std::string w = std::to_string(c.pixelsWide), h = std::to_string(c.pixelsHigh);
        // The EPS line ends in a newline and the PDF box in a bracket, so a longer number that
        // merely begins with the expected digits does not match.
        const std::map<std::string, std::string> sizeLines = {
            {".svg", "width=\"" + w + "\" height=\"" + h + "\""},
            {".eps", "%%BoundingBox: 0 0 " + w + " " + h + "\n"},
            {".pdf", "/MediaBox [0 0 " + w + " " + h + "]"},
        };
        // PNG, BMP and the name without an extension have no entry in the map and pass by.
        if (const auto line = sizeLines.find(ext); line != sizeLines.end()) {
            EXPECT_NE(test::readFile(folder.file(c.file)).find(line->second), std::string::npos)
                << line->second;
        }
        if (ext == ".bmp") {
            const std::string bmp = test::readFile(folder.file(c.file));
            // The height field takes up bytes 22 to 25, so 26 bytes are the least that the reads
            // below need.
            ASSERT_GE(bmp.size(), 26u);
            // Joins the two low bytes of a little-endian field, which is enough for sizes below
            // 65536. The width 143 * 3 = 429 is stored as AD 01 and read as 173 + 256. Without the
            // casts to unsigned char, a byte such as AD could count as negative.
            const auto u32 = [&](std::size_t at) {
                return static_cast<int>(static_cast<unsigned char>(bmp[at]) |
                                        static_cast<unsigned char>(bmp[at + 1]) << 8);
            };
            EXPECT_EQ(u32(18), c.pixelsWide);
            EXPECT_EQ(u32(22), c.pixelsHigh);
        }
    }
    // All pictures are read in one call; the size check that follows must hold before the results
    // are matched to cases by index.
    const std::vector<test::WasmSymbol> read = test::readWithZxingWasm(pictures);
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(read[i].format, "RMQRCode");
        EXPECT_EQ(read[i].version, cases[i].version);
        EXPECT_EQ(read[i].bytes, cases[i].bytes) << test::hexBytes(read[i].bytes);
    }
}

// The text pictures draw the library's symbol: the grid as it is, the terminal types with
// their margin of 2.
TEST(RmqrTool, TextPicturesAreTheLibrarysSymbol) {
    // The library counts rMQR sizes from 1, by height and then by width: five of height 7, five of
    // height 9 and six of height 11 come first, so R13x27 is 17 and R13x43 is 18.
    const std::string expected =
        libraryGrid({.text = "R13x43 TEXT", .version = 18, .symbology = Symbology::rmqr});
    const test::ProcessResult grid = tool({"-v", "R13x43", "-t", "grid", "R13x43 TEXT"});
    ASSERT_EQ(grid.exitCode, 0) << grid.err;
    EXPECT_EQ(grid.out, expected);
    // ascii: two characters a module, a light margin of 2 modules around it.
    const test::ProcessResult ascii = tool({"-v", "R13x43", "-t", "ascii", "R13x43 TEXT"});
    ASSERT_EQ(ascii.exitCode, 0) << ascii.err;
    std::string fromAscii;
    std::istringstream lines(ascii.out);
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        // 43 modules and 2 of margin on either side make 47, at two characters each 94. The check
        // also keeps the indexing below inside the line.
        ASSERT_EQ(line.size(), 2u * (43 + 4)) << rows;
        // Rows 0, 1, 15 and 16 are margin; they count towards the total but are left out of the
        // comparison.
        if (rows < 2 || rows >= 2 + 13) continue;
        // x counts modules from the left edge of the margin, so the symbol starts at 2. Only the
        // first character of each pair is looked at.
        for (int x = 2; x < 2 + 43; ++x)
            fromAscii += line[2 * x] == '#' ? '.' : '#';  // light on dark by default
        fromAscii += '\n';
    }
    EXPECT_EQ(rows, 13 + 4);
    EXPECT_EQ(fromAscii, expected);
    // utf8: two rows a character.
    const test::ProcessResult utf8 = tool({"-v", "R13x43", "R13x43 TEXT"});
    ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
    // 13 rows and 4 of margin make 17, an odd number, so the last character row holds a single
    // module row: (17 + 1) / 2 = 9 lines.
    EXPECT_EQ(std::count(utf8.out.begin(), utf8.out.end(), '\n'), (13 + 4 + 1) / 2);
}

// A height leaves only the width to choose, and -v without --strict-version sets a starting size
// that may grow. In the last case the 40 digits alone take 13 * 10 + 4 = 134 bits, and the symbol
// widens from 43 to 59 while its height stays 9.
TEST(RmqrTool, SizesAreChosenAsAsked) {
    struct Case {
        std::vector<std::string> args;
        const char* version;  // the --info line
    } cases[] = {
        // The smallest area: R11x27 (297 modules) before R7x43 (301).
        {{"--rmqr", "123"}, "version: R11x27 (rMQR, 27 x 11 modules)"},
        {{"--rmqr", "-l", "H", "123"}, "version: R11x27 (rMQR, 27 x 11 modules)"},
        // 30 capitals take 173 bits: more than R7x77 holds (160), though it is smaller.
        {{"--rmqr", std::string(30, 'A')}, "version: R13x43 (rMQR, 43 x 13 modules)"},
        {{"--rmqr-height", "17", "1"}, "version: R17x43 (rMQR, 43 x 17 modules)"},
        {{"--rmqr-height", "7", std::string(60, '9')}, "version: R7x99 (rMQR, 99 x 7 modules)"},
        {{"-v", "R15x99", "1"}, "version: R15x99 (rMQR, 99 x 15 modules)"},
        // A requested size too small gives way to a wider one as tall.
        {{"-v", "R9x43", std::string(40, '5')}, "version: R9x59 (rMQR, 59 x 9 modules)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // --info writes to standard error, so the grid on standard output does not mix with the
        // line searched for.
        args.insert(args.begin(), {"--info", "-t", "grid"});
        const test::ProcessResult r = tool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(c.version), std::string::npos) << r.err;
    }
}

TEST(RmqrTool, InfoShowsTheStreamAndBothLevels) {
    const test::ProcessResult r = tool({"--rmqr", "--info", "-t", "grid", "HELLO RMQR 12345"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The figures depend on each other. Eleven alphanumeric characters take 5 * 11 + 6 = 61 bits
    // and five digits 10 + 7 = 17; a mode of 3 bits and a count of 5 bring them to 69 and 25.
    // Together that is 94 of 96, hence the 2 bits left at level M.
    for (const char* line :
         {"version: R13x27 (rMQR, 27 x 13 modules)\n", "level: M\n",
          "mask: 0 (rMQR has one mask)\n", "segments: 2\n",
          "  1. alphanumeric, 11 bytes, 69 bits\n", "  2. numeric, 5 bytes, 25 bits\n",
          "data bits: 94 of 96\n", "  L: not in rMQR\n", "  M: R13x27, 2 bits left\n",
          "  H: R13x43, 8 bits left\n"}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
    }
    // An ECI header is counted and shown.
    const test::ProcessResult eci = tool({"--rmqr", "--info", "-t", "grid", "Caf\xC3\xA9"});
    ASSERT_EQ(eci.exitCode, 0) << eci.err;
    // The accented letter is not in Shift_JIS, so the text goes out as UTF-8 behind an ECI header:
    // 3 bits of mode and 8 for the number 26.
    EXPECT_NE(eci.err.find("eci: 26 (header, 11 bits)"), std::string::npos) << eci.err;
}

TEST(RmqrTool, BatchRecordsAreRmqrSymbols) {
    TILEMARK_REQUIRE_WASM_READER();
    test::ScratchFolder folder;
    // --rmqr-height selects rMQR by itself, without --rmqr. The records come from standard input,
    // one a line, and {n} in the file name counts them from 1.
    const test::ProcessResult r =
        tool({"--batch", "-", "--rmqr-height", "9", "-o", folder.path() + "/r{n}.png"},
             "12345\nHELLO\nhttps://example.jp/parts/A-1234\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<test::WasmSymbol> read = test::readWithZxingWasm(
        {folder.file("r1.png"), folder.file("r2.png"), folder.file("r3.png")});
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].bytes, "12345");
    EXPECT_EQ(read[1].bytes, "HELLO");
    EXPECT_EQ(read[2].bytes, "https://example.jp/parts/A-1234");
    // Only the height is fixed by the option; each record gets the width it needs, so the
    // comparison stops after "R9x".
    for (const test::WasmSymbol& s : read)
        EXPECT_EQ(s.version.substr(0, 3), "R9x");
}

TEST(RmqrTool, RefusalsNameTheConflictAndWhatIsAllowed) {
    // Exit status 2 stands for options that are wrong or contradict each other, 1 for a text that
    // does not fit. Height 8 lies within 7..17 but is no rMQR height, while 19 is outside the
    // range, and the two get different messages. The 362 digits are one more than the most that
    // rMQR holds.
    struct Refusal {
        std::vector<std::string> args;
        int exitCode;
        std::string message;  // a part of the one-line message
    } cases[] = {
        {{"--rmqr", "-l", "L", "1"}, 2, "rMQR has no level L; use -l M or H with --rmqr"},
        {{"-v", "R7x43", "-l", "Q", "1"}, 2, "rMQR has no level Q; use -l M or H"},
        {{"--rmqr", "-v", "5", "1"}, 2, "symbol version 5 is a QR Code version; give -v R7x43"},
        {{"-v", "R8x43", "1"}, 2, "rMQR size 'R8x43' does not exist; use R7x43, R7x59"},
        {{"-v", "R11x27x", "1"}, 2, "use 1..40, M1..M4 for Micro QR or R7x43..R17x139"},
        {{"--rmqr-height", "8", "1"},
         2,
         "rMQR height 8 is not allowed; use 7, 9, 11, 13, 15 or 17"},
        {{"--rmqr-height", "19", "1"}, 2, "rMQR height '19' is not allowed; use 7..17"},
        {{"-v", "R7x43", "--rmqr-height", "9", "1"},
         2,
         "-v R7x43 gives the size and --rmqr-height 9 chooses one; give one of them"},
        {{"--rmqr", "--micro", "1"}, 2, "--micro asks for Micro QR and --rmqr for rMQR"},
        {{"-v", "M2", "--rmqr-height", "7", "1"},
         2,
         "--micro asks for Micro QR and --rmqr-height for rMQR"},
        {{"--micro", "-v", "R7x59", "1"}, 2, "and -v R7x59 for rMQR; give one of them"},
        {{"--rmqr", "-m", "3", "1"}, 2, "mask 3 is not an rMQR mask"},
        {{"--rmqr-height", "9", "--strict-version", "1"},
         2,
         "--strict-version needs a symbol version; give -v R7x43..R17x139 with --rmqr"},
        {{"--rmqr", "--split", "2", "-o", "p{i}.png", "12"}, 2, "rMQR has no Structured Append"},
        {{"--rmqr", "--verify", "1"}, 2, "zxing-cpp 1.4, which does not read rMQR"},
        {{"-v", "R7x43", "--strict-version", "1234567890123"},
         1,
         "does not fit R7x43 at level M; it needs R7x59: give -v R7x59"},
        {{"-v", "R7x43", "-l", "H", std::string(100, '1')},
         1,
         "does not fit R7x139 at level H; it fits at level M in R7x139"},
        {{"--rmqr", "-l", "H", std::string(300, '1')},
         1,
         "does not fit R17x139 at level H; it fits at level M in R15x139"},
        {{"--rmqr", std::string(362, '1')}, 1, "rMQR holds at most 361 digits"},
        {{"--rmqr-height", "7", std::string(200, '1')}, 1, "a taller rMQR symbol may hold it"},
    };
    for (const Refusal& c : cases) {
        const test::ProcessResult r = tool(c.args);
        // The last argument labels a failure, but many cases share the text "1", so the error
        // output is printed to tell them apart.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A refusal must leave standard output empty, so that a pipe never receives part of a
        // picture.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace tilemark
