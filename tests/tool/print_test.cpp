// The tool's print pictures as a user makes them: EPS and PDF read by real renderers and both
// decoders, colours and transparency in the files, the printed size, and the refusals of
// colours that scanners or the file type cannot take.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/print_fixture.h"
#include "tests/tool/tool_process.h"

namespace tilemark {
namespace {

test::ProcessResult tool(std::vector<std::string> args, const std::string& stdoutPath = "") {
    args.insert(args.begin(), TILEMARK_TOOL);
    return test::runProcess(args, "", stdoutPath);
}

// A 24-bit bottom-up BMP file as RGBA (width 0 when it is not one).
test::RgbaPicture readBmp(const std::string& path) {
    const std::string f = test::readFile(path);
    test::RgbaPicture picture;
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return picture;
    const auto u32 = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(f[at]) |
                                static_cast<unsigned char>(f[at + 1]) << 8 |
                                static_cast<unsigned char>(f[at + 2]) << 16);
    };
    const int width = u32(18), height = u32(22);
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (f.size() < 54 + rowBytes * height) return picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        const char* row = f.data() + 54 + rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto channel = [&](int k) { return static_cast<std::uint8_t>(row[3 * x + k]); };
            picture.pixels.push_back(Colour{channel(2), channel(1), channel(0), 255});
        }
    }
    return picture;
}

// The picture of `path` as pixels: PNG read with libpng, BMP by hand, SVG through
// rsvg-convert, EPS through Ghostscript and PDF through Poppler, at `dpi`.
test::RgbaPicture pixelsOf(const std::string& path, int dpi) {
    const std::string ext = std::filesystem::path(path).extension().string();
    const std::string png = path + ".png";
    const std::string resolution = std::to_string(dpi);
    if (ext == ".bmp") return readBmp(path);
    if (ext == ".svg") {
        EXPECT_EQ(
            test::runProcess({"rsvg-convert", "-d", resolution, "-p", resolution, path, "-o", png})
                .exitCode,
            0);
    } else if (ext == ".eps") {
        EXPECT_EQ(test::renderWithGhostscript(path, png, dpi).exitCode, 0);
    } else if (ext == ".pdf") {
        EXPECT_EQ(test::renderWithPoppler(path, png, dpi).exitCode, 0);
    } else {
        return test::readPngAsRgba(path);
    }
    return test::readPngAsRgba(png);
}

struct PrintCase {
    std::vector<std::string> args;
    const char* file;
    int dpi;  // what a module of `cell` pixels is drawn at
    int cell;
    std::string sjis;
};

// Every type in colours, with and without a resolution, by extension or -t: rendered at the
// resolution it asks for, the picture has `cell` pixels a module, and zbar and zxing-cpp both
// read the text's Shift_JIS bytes.
TEST(Print, PicturesInColourDecodeWithBothReaders) {
    const std::string kanji = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語
    const PrintCase cases[] = {
        {{"-l", "M", "01234567"}, "a.eps", 72, 5, "01234567"},
        {{"-d", "300", "-s", "4", "日本語"}, "b.eps", 300, 4, kanji},
        {{"--fg", "1B365D", "--bg", "fff8e7", "-s", "3", "HELLO EPS"}, "c.eps", 72, 3, "HELLO EPS"},
        {{"-l", "H", "日本語"}, "d.pdf", 72, 5, kanji},
        {{"--dpi=600", "-s", "6", "--fg", "00000099", "--bg", "ffffff", "translucent"},
         "e.pdf",
         600,
         6,
         "translucent"},
        {{"-t", "pdf", "-d", "144", "-s", "2", "no extension"}, "f", 144, 2, "no extension"},
        {{"-t", "eps", "-s", "2", "https://example.com/eps"},
         "g",
         72,
         2,
         "https://example.com/eps"},
        {{"--fg", "7a0019", "--bg", "fff8e7", "-s", "3", "PNG 日本語"},
         "h.png",
         72,
         3,
         "PNG " + kanji},
        {{"--fg", "1b365d", "--bg", "ffffff00", "-d", "300", "-s", "3", "transparent"},
         "i.png",
         300,
         3,
         "transparent"},
        {{"--fg", "004d40", "--bg", "e0f2f1", "-s", "3", "--margin", "2", "BMP"},
         "j.bmp",
         72,
         3,
         "BMP"},
        {{"--fg", "1b365d", "--bg", "ffffff00", "-d", "192", "-s", "4", "SVG"},
         "k.svg",
         192,
         4,
         "SVG"},
    };
    test::ScratchFolder folder;
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        const test::ProcessResult r = test::runToolWriting(path, c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::string picturePath = path;
        if (std::string(c.file).find('.') == std::string::npos) {
            // Named by -t alone: give the renderers the extension they go by.
            picturePath = path + (test::readFile(path).rfind("%PDF", 0) == 0 ? ".pdf" : ".eps");
            std::filesystem::rename(path, picturePath);
        }
        const test::RgbaPicture picture = pixelsOf(picturePath, c.dpi);
        ASSERT_GT(picture.width, 0);
        EXPECT_EQ(picture.width % c.cell, 0);
        EXPECT_EQ(picture.width, picture.height);
        EXPECT_TRUE(test::decodesAs(picture, c.sjis));
    }
}

// A PDF on standard output is refused on a terminal but written to a pipe or file.
TEST(Print, PdfGoesToStandardOutputButNotToATerminal) {
    test::ScratchFolder folder;
    const test::ProcessResult r = tool({"-t", "pdf", "stdout"}, folder.file("out.pdf"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(test::decodesAs(pixelsOf(folder.file("out.pdf"), 72), "stdout"));
    const test::ProcessResult t = test::runProcess(
        {"script", "-qec", std::string(TILEMARK_TOOL) + " -t pdf HELLO", "/dev/null"});
    EXPECT_EQ(t.exitCode, 2);
    EXPECT_NE(t.out.find("a pdf picture is not sent to a terminal"), std::string::npos) << t.out;
}

// The printed size: -s 5 --margin 4 -d 300 makes version 1 145 pixels, 145/300 inch (34.8
// points) a side in every type; without -d EPS and PDF count points and PNG and BMP record no
// size.
TEST(Print, ResolutionGivesEveryTypeTheSameSize) {
    test::ScratchFolder folder;
    const auto make = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"-l", "M", "-o", folder.file(name)};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("01234567");
        const test::ProcessResult r = tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return test::readFile(folder.file(name));
    };
    EXPECT_NE(make("a.eps", {"-d", "300"}).find("\n%%HiResBoundingBox: 0 0 34.8 34.8\n"),
              std::string::npos);
    EXPECT_NE(make("b.eps", {}).find("\n%%HiResBoundingBox: 0 0 145 145\n"), std::string::npos);
    EXPECT_NE(make("c.svg", {"-d", "300"}).find("width=\"34.8pt\" height=\"34.8pt\""),
              std::string::npos);
    make("d.pdf", {"-d", "300"});
    make("e.pdf", {});
    for (const auto& [name, size] :
         {std::pair{"d.pdf", "34.8 x 34.8 pts"}, std::pair{"e.pdf", "145 x 145 pts"}}) {
        const test::ProcessResult info = test::runProcess({"pdfinfo", folder.file(name)});
        EXPECT_NE(info.out.find(std::string("Page size:       ") + size), std::string::npos)
            << info.out;
    }

    // PNG: the same pixels, with a pHYs chunk of 11811 pixels per metre (300.0 dpi).
    const std::string plainPng = make("f.png", {});
    const std::string png = make("g.png", {"-d", "300"});
    EXPECT_EQ(plainPng.find("pHYs"), std::string::npos);
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    EXPECT_EQ(png.substr(phys - 4, 4 + 4 + 9),
              std::string("\0\0\0\x09pHYs\0\0\x2E\x23\0\0\x2E\x23\x01", 17));
    EXPECT_EQ(test::readPngAsRgba(folder.file("f.png")).pixels,
              test::readPngAsRgba(folder.file("g.png")).pixels);

    // BMP: only the two resolution fields differ; without -d it is the file it always was.
    const std::string plainBmp = make("h.bmp", {"--margin", "2"});
    const std::string bmp = make("i.bmp", {"--margin", "2", "-d", "300"});
    ASSERT_EQ(plainBmp.size(), 47054u);
    ASSERT_EQ(bmp.size(), plainBmp.size());
    EXPECT_EQ(plainBmp.substr(38, 8), std::string(8, '\0'));
    EXPECT_EQ(bmp.substr(38, 8), std::string("\x23\x2E\0\0\x23\x2E\0\0", 8));
    EXPECT_EQ(bmp.substr(0, 38), plainBmp.substr(0, 38));
    EXPECT_EQ(bmp.substr(46), plainBmp.substr(46));
    // Black on white given explicitly is the default picture.
    EXPECT_EQ(make("j.bmp", {"--margin", "2", "--fg", "000000", "--bg", "FFFFFF"}), plainBmp);
}

// --invert-colours draws the negative: white modules on black by default, which a reader that
// reads reversed symbols (here: both decoders given the picture turned over) reads.
TEST(Print, InvertColoursDrawsTheReversedSymbol) {
    test::ScratchFolder folder;
    ASSERT_EQ(tool({"-o", folder.file("plain.png"), "REVERSED"}).exitCode, 0);
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{},
          std::vector<std::string>{"--fg", "ffffff", "--bg", "000000"}}) {
        std::vector<std::string> args = {"--invert-colours", "-o", folder.file("reversed.png")};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("REVERSED");
        const test::ProcessResult r = tool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const test::RgbaPicture plain = test::readPngAsRgba(folder.file("plain.png"));
        const test::RgbaPicture reversed = test::readPngAsRgba(folder.file("reversed.png"));
        ASSERT_EQ(reversed.pixels.size(), plain.pixels.size());
        int notNegative = 0;
        for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
            const Colour p = plain.pixels[i], q = reversed.pixels[i];
            notNegative += q.red != 255 - p.red || q.green != 255 - p.green ||
                           q.blue != 255 - p.blue || q.alpha != 255;
        }
        EXPECT_EQ(notNegative, 0);
        EXPECT_TRUE(test::decodesAs(reversed, "REVERSED", true));
    }
    // A transparent ground is judged as black for a reversed symbol, as white for a plain one.
    EXPECT_EQ(
        tool({"--invert-colours", "--bg", "00000000", "-o", folder.file("r.png"), "R"}).exitCode,
        0);
    EXPECT_EQ(
        tool({"--fg", "ffffff", "--bg", "00000000", "-o", folder.file("r.png"), "R"}).exitCode, 2);
    // A reversed PDF too, in colours.
    ASSERT_EQ(tool({"--invert-colours", "--fg", "fff8e7", "--bg", "1b365d", "-o",
                    folder.file("reversed.pdf"), "REVERSED"})
                  .exitCode,
              0);
    EXPECT_TRUE(test::decodesAs(pixelsOf(folder.file("reversed.pdf"), 72), "REVERSED", true));
}

struct Refusal {
    std::vector<std::string> args;  // "@" stands for the scratch folder
    const char* message;
};

// Colours that scanners cannot tell apart, the wrong way round, alpha that a type cannot hold,
// and the options on types without colours: exit 2, one line, nothing written.
TEST(Print, RefusesWhatCannotBeDrawn) {
    const Refusal cases[] = {
        {{"--fg", "777777", "--bg", "888888", "-o", "@/a.png"},
         "the colours --fg 777777 and --bg 888888 have a symbol contrast of 6 % (luminance "
         "difference); scanners need at least 40 %"},
        {{"--fg", "ffff00", "-o", "@/a.pdf"}, "symbol contrast of 7 %"},
        {{"--fg", "cccccc", "-o", "@/a.svg"}, "symbol contrast of 39 %"},
        {{"--fg", "00000030", "-o", "@/a.eps"},
         "symbol contrast of 37 % (luminance difference, "
         "laid on white)"},
        {{"--fg", "ffffff", "--bg", "000000", "-o", "@/a.png"},
         "with --fg ffffff and --bg 000000 the dark modules are lighter than the light ones; swap "
         "the colours, or give --invert-colours for readers that read reversed symbols"},
        {{"--invert-colours", "--fg", "000000", "--bg", "ffffff", "-o", "@/a.png"},
         "--invert-colours draws the dark modules in the lighter colour, but --fg 000000 is darker "
         "than --bg ffffff"},
        {{"--invert-colours", "--fg", "ffffff00", "-o", "@/a.png"}, "symbol contrast of 0 %"},
        {{"--fg", "000000", "--bg", "000000", "-o", "@/a.png"}, "symbol contrast of 0 %"},
        {{"--bg", "ffffff00", "-o", "@/a.bmp"},
         "a BMP has no transparency, and --bg ffffff00 is not opaque"},
        {{"--bg", "ffffff80", "-o", "@/a.eps"},
         "an EPS paints opaquely and can only leave the "
         "background unpainted, so --bg ffffff80 cannot "
         "be translucent"},
        {{"--fg", "00000080", "--bg", "ffffff00", "-o", "@/a.eps"},
         "on a transparent background --fg 00000080 cannot be translucent"},
        {{"--fg", "#000000", "-o", "@/a.png"},
         "foreground colour (--fg) '#000000' is not allowed; use RRGGBB or RRGGBBAA"},
        {{"--bg", "fffff", "-o", "@/a.png"}, "background colour (--bg) 'fffff' is not allowed"},
        {{"--bg", "white", "-o", "@/a.png"}, "background colour (--bg) 'white' is not allowed"},
        {{"-d", "0", "-o", "@/a.png"}, "resolution '0' is not allowed; use 1..10000"},
        {{"--dpi", "10001", "-o", "@/a.png"}, "resolution '10001' is not allowed"},
        {{"--dpi", "72.5", "-o", "@/a.png"}, "resolution '72.5' is not allowed"},
        {{"--fg", "1b365d", "-t", "utf8", "-o", "@/a.txt"},
         "--fg applies to the picture types bmp, png, svg, eps and pdf, not to utf8; --invert "
         "chooses a terminal's colours"},
        {{"-d", "300", "-t", "grid", "-o", "@/a.txt"}, "--dpi applies to the picture types"},
        {{"--invert-colours", "-t", "ascii", "-o", "@/a.txt"},
         "--invert-colours applies to the picture types"},
        {{"--invert", "-o", "@/a.pdf"}, "--invert applies to the types utf8 and ascii only"},
    };
    for (const Refusal& c : cases) {
        test::ScratchFolder folder;
        std::vector<std::string> args = c.args;
        std::string shown;
        for (std::string& a : args) {
            if (!a.empty() && a[0] == '@') a = folder.path() + a.substr(1);
            shown += a + " ";
        }
        args.push_back("x");
        SCOPED_TRACE(shown);
        const test::ProcessResult r = tool(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(folder.entries().empty());
    }
}

}  // namespace
}  // namespace tilemark
