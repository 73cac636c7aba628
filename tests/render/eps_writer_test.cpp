#include "render/eps_writer.h"

#include <gtest/gtest.h>

#include "encoder/grid_view_of.h"
#include "tests/support/print_fixture.h"

namespace tilemark {
namespace {

struct EpsCase {
    const char* text;
    int level;
    int version;
    int cell;
    int margin;
    PictureStyle style;
    const char* boundingBox;  // the two comments' upper right corners
    const char* hiResBox;
};

constexpr Colour kNavy{0x1b, 0x36, 0x5d, 255};
constexpr Colour kCream{0xff, 0xf8, 0xe7, 255};
constexpr Colour kClear{0xff, 0xff, 0xff, 0};

// Rendered by Ghostscript at the resolution that makes `cell` pixels of a module, the EPS shows
// exactly the modules in its colours, on a page of exactly its size, and both decoders read it.
TEST(EpsWriter, RendersToTheGridAtItsSize) {
    const EpsCase cases[] = {
        // No resolution: a module is `cell` points; 29 modules of 5 points.
        {"01234567", kLevelM, 1, 5, 4, {}, "145 145", "145 145"},
        {"HELLO WORLD", kLevelQ, 1, 2, 0, {kNavy, kCream, 0}, "42 42", "42 42"},
        // 300 dpi: 33 modules of 5 pixels, 165 pixels, are 39.6 points.
        {"https://example.com/p", kLevelL, 2, 5, 4, {kBlack, kWhite, 300}, "40 40", "39.6 39.6"},
        // 96 dpi: 29 modules of 3 pixels are 65.25 points.
        {"\x93\xFA\x96\x7B\x8C\xEA", kLevelL, 1, 3, 4, {kNavy, kWhite, 96}, "66 66", "65.25 65.25"},
        // A translucent dark colour over an opaque light one is the colour they make.
        {"translucent dark over cream",
         kLevelM,
         3,
         4,
         2,
         {Colour{0, 0, 0, 0xc0}, kCream, 144},
         "66 66",
         "66 66"},
    };
    test::ScratchFolder folder;
    for (const EpsCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto s = test::encodeSymbol(c.text, c.level, c.version);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->version, c.version);
        const std::string eps = buildEps(gridViewOf(*s), c.cell, c.margin, c.style);
        EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
        EXPECT_NE(eps.find(std::string("\n%%BoundingBox: 0 0 ") + c.boundingBox + "\n"),
                  std::string::npos);
        EXPECT_NE(eps.find(std::string("\n%%HiResBoundingBox: 0 0 ") + c.hiResBox + "\n"),
                  std::string::npos);
        // One path of all dark modules, filled once.
        const std::size_t path = eps.find("newpath\n");
        ASSERT_NE(path, std::string::npos);
        EXPECT_EQ(eps.find("newpath", path + 1), std::string::npos);
        EXPECT_EQ(eps.find("fill\n", path), eps.rfind("fill\n"));
        for (std::size_t at = 0, next; (next = eps.find('\n', at)) != std::string::npos;
             at = next + 1) {
            ASSERT_LE(next - at, 255u) << "DSC line limit";
        }

        const std::string epsPath = folder.file("s.eps"), pngPath = folder.file("s.png");
        test::writeFile(epsPath, eps);
        const int dpi = c.style.dotsPerInch == 0 ? 72 : c.style.dotsPerInch;
        const test::ProcessResult r = test::renderWithGhostscript(epsPath, pngPath, dpi);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const test::RgbaPicture picture = test::readPngAsRgba(pngPath);
        const int side = (s->size + 2 * c.margin) * c.cell;
        ASSERT_EQ(picture.width, side);
        ASSERT_EQ(picture.height, side);
        const Colour dark = paintOver(c.style.dark, c.style.light);
        EXPECT_EQ(test::wrongPixels(picture, *s, c.cell, c.margin, dark, c.style.light, 1), 0);
        EXPECT_TRUE(test::decodesAs(picture, c.text));
    }
}

// A fully transparent light colour leaves the square unpainted: rendered with transparency,
// only the dark modules are there.
TEST(EpsWriter, TransparentBackgroundIsLeftUnpainted) {
    const auto s = test::encodeSymbol("transparent", kLevelM);
    ASSERT_NE(s, nullptr);
    const std::string eps = buildEps(gridViewOf(*s), 4, 4, {kNavy, kClear, 0});
    EXPECT_EQ(eps.find("rectfill"), std::string::npos);
    test::ScratchFolder folder;
    test::writeFile(folder.file("t.eps"), eps);
    const test::ProcessResult r = test::renderWithGhostscript(
        folder.file("t.eps"), folder.file("t.png"), 72, test::Backdrop::kTransparent);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const test::RgbaPicture picture = test::readPngAsRgba(folder.file("t.png"));
    ASSERT_EQ(picture.width, (s->size + 8) * 4);
    // pngalpha gives unpainted pixels as transparent black.
    EXPECT_EQ(test::wrongPixels(picture, *s, 4, 4, kNavy, Colour{0, 0, 0, 0}), 0);
    EXPECT_TRUE(test::decodesAs(picture, "transparent"));
}

}  // namespace
}  // namespace tilemark
