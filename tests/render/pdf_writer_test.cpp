/*
 * Builds PDFs from encoded symbols and judges them from outside, through the programs that read
 * PDFs, not by comparing stored bytes. A local helper builds the document as a string; the tests
 * write it to a scratch folder, let qpdf and pdfinfo inspect it, render it to a PNG and compare
 * that picture with the encoder's own grid. The first test covers page size, content and opaque
 * colours, the second translucent ones.
 */
#include "render/pdf_writer.h"

#include <gtest/gtest.h>

#include "encoder/grid_view_of.h"
#include "tests/support/print_fixture.h"

namespace tilemark {
namespace {

// One row of the table below. The margin counts modules, the cell counts pixels at the style's
// resolution.
struct PdfCase {
    const char* text;
    int level;
    int version;
    int cell;
    int margin;
    PictureStyle style;
    const char* pageSize;  // as pdfinfo shows it
};

// The red, green and blue values of both colours differ, so channels written in the wrong order
// would show in the picture.
constexpr Colour kNavy{0x1b, 0x36, 0x5d, 255};
constexpr Colour kCream{0xff, 0xf8, 0xe7, 255};

// The check is an EXPECT because an ASSERT cannot stand in a function that returns a value. After
// a failure the caller goes on with whatever the string holds.
std::string pdfOf(const EncoderState& s, int cell, int margin, const PictureStyle& style) {
    std::string pdf, error;
    EXPECT_TRUE(buildPdf(gridViewOf(s), cell, margin, pdf, error, style)) << error;
    return pdf;
}

// The page is exactly the symbol's size, qpdf finds the file sound, its content is one path
// of the dark modules, and rendered by Ghostscript at the resolution that makes `cell` pixels
// of a module it shows exactly the modules (Poppler: each module's centre), which both
// decoders read.
TEST(PdfWriter, RendersToTheGridAtItsSize) {
    // The page side is (size + 2 * margin) * cell pixels, turned into points by 72 / resolution.
    // Version 2 has 25 modules, so (25 + 8) * 5 = 165 pixels, and at 300 dots per inch 165 * 72 /
    // 300 = 39.6 points. With resolution 0 a pixel is one point: (21 + 8) * 5 = 145.
    const PdfCase cases[] = {
        {"01234567", kLevelM, 1, 5, 4, {}, "145 x 145 pts"},
        {"HELLO WORLD", kLevelQ, 1, 2, 0, {kNavy, kCream, 0}, "42 x 42 pts"},
        {"https://example.com/p", kLevelL, 2, 5, 4, {kBlack, kWhite, 300}, "39.6 x 39.6 pts"},
        {"\x93\xFA\x96\x7B\x8C\xEA", kLevelH, 1, 3, 4, {kNavy, kWhite, 96}, "65.25 x 65.25 pts"},
        {"version 40 at level H", kLevelH, 40, 3, 4, {kBlack, kCream, 216}, "185 x 185 pts"},
    };
    test::ScratchFolder folder;
    for (const PdfCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = test::encodeSymbol(c.text, c.level, c.version);
        ASSERT_NE(s, nullptr);
        // The expected page size holds for this version alone, so a different one stops the test
        // here.
        ASSERT_EQ(s->version, c.version);
        const std::string pdf = pdfOf(*s, c.cell, c.margin, c.style);
        EXPECT_EQ(pdf, pdfOf(*s, c.cell, c.margin, c.style)) << "the same bytes every time";
        const std::string pdfPath = folder.file("s.pdf");
        test::writeFile(pdfPath, pdf);

        // qpdf also exits with a nonzero code for mere warnings, so 0 means it had nothing to
        // report.
        const test::ProcessResult check = test::runProcess({"qpdf", "--check", pdfPath});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        const test::ProcessResult info = test::runProcess({"pdfinfo", pdfPath});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        // pdfinfo can complain about damaged syntax on its error stream and still exit with 0.
        EXPECT_EQ(info.err, "");
        EXPECT_NE(info.out.find(std::string("Page size:      ") + " " + c.pageSize),
                  std::string::npos)
            << info.out;
        // Object 4 is the page's content stream; qpdf prints it with its compression undone, so
        // that the operators can be searched as text.
        const test::ProcessResult content =
            test::runProcess({"qpdf", "--show-object=4", "--filtered-stream-data", pdfPath});
        ASSERT_EQ(content.exitCode, 0) << content.err;
        int rectangles = 0, fills = 0;
        for (std::size_t at = content.out.find(" re "); at != std::string::npos;
             at = content.out.find(" re ", at + 1))
            ++rectangles;
        for (std::size_t at = content.out.find(" f\n"); at != std::string::npos;
             at = content.out.find(" f\n", at + 1))
            ++fills;
        // The background square, then one path of the dark modules' outline, filled once.
        EXPECT_EQ(rectangles, 1);
        // This one is the background's fill. The outline's own f follows a line break, not a
        // space, so the search above passes over it and the next check looks for it at the end.
        EXPECT_EQ(fills, 1);
        EXPECT_EQ(content.out.substr(content.out.size() - 5), " h\nf\n");

        // Resolution 0 is rendered at 72, where one point is one pixel. Otherwise the style's
        // resolution undoes the scaling of the page: 39.6 points at 300 give 165 pixels again.
        const int dpi = c.style.dotsPerInch == 0 ? 72 : c.style.dotsPerInch;
        const int side = (s->size + 2 * c.margin) * c.cell;
        for (const char* renderer : {"pdftoppm", "gs"}) {
            SCOPED_TRACE(renderer);
            const std::string pngPath = folder.file("s.png");
            const test::ProcessResult r = std::string(renderer) == "gs"
                                              ? test::renderWithGhostscript(pdfPath, pngPath, dpi)
                                              : test::renderWithPoppler(pdfPath, pngPath, dpi);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const test::RgbaPicture picture = test::readPngAsRgba(pngPath);
            ASSERT_EQ(picture.width, side);
            ASSERT_EQ(picture.height, side);
            const bool exact = std::string(renderer) == "gs";
            EXPECT_EQ(exact ? test::wrongPixels(picture, *s, c.cell, c.margin, c.style.dark,
                                                c.style.light, 1)
                            : test::wrongModuleCentres(picture, *s, c.cell, c.margin, c.style.dark,
                                                       c.style.light, 1),
                      0);
            EXPECT_TRUE(test::decodesAs(picture, c.text));
        }
    }
}

// Alpha is the fill opacity: rendered with transparency, the light modules and the margin
// have the light colour's alpha (none at all when it is 00) and the dark modules the dark
// colour painted over the light one.
TEST(PdfWriter, AlphaBecomesFillOpacity) {
    struct Case {
        Colour dark;
        Colour light;
    };
    const auto s = test::encodeSymbol("alpha", kLevelM);
    ASSERT_NE(s, nullptr);
    test::ScratchFolder folder;
    for (const Case& c :
         {Case{kNavy, Colour{0xff, 0xff, 0xff, 0}}, Case{kNavy, Colour{0xff, 0xf8, 0xe7, 0x80}},
          Case{Colour{0, 0, 0, 0x80}, kCream}}) {
        // The light alphas 0, 128 and 255 differ, so the trace tells the cases apart.
        SCOPED_TRACE(int{c.light.alpha});
        const std::string pdf = pdfOf(*s, 4, 2, {c.dark, c.light, 0});
        test::writeFile(folder.file("a.pdf"), pdf);
        EXPECT_EQ(test::runProcess({"qpdf", "--check", folder.file("a.pdf")}).exitCode, 0);
        const test::ProcessResult r = test::renderWithPoppler(
            folder.file("a.pdf"), folder.file("a.png"), 72, test::Backdrop::kTransparent);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const test::RgbaPicture picture = test::readPngAsRgba(folder.file("a.png"));
        // The 4 added to the size is the margin of 2 modules on both sides, the other 4 the pixels
        // per module.
        ASSERT_EQ(picture.width, (s->size + 4) * 4);
        // A pixel nothing was painted on comes back as all zeros, not as the white that the style
        // names beside its zero alpha.
        const Colour light = c.light.alpha == 0 ? Colour{0, 0, 0, 0} : c.light;
        // The dark modules lie on top of the light square, so a translucent dark colour lets it
        // through: black at 0x80 over cream leaves red at 255 * 127 / 255 = 127.
        EXPECT_EQ(test::wrongModuleCentres(picture, *s, 4, 2, paintOver(c.dark, c.light), light, 1),
                  0);
        EXPECT_TRUE(test::decodesAs(picture, "alpha"));
    }
}

}  // namespace
}  // namespace tilemark
