/*
 * Checks the SVG in two ways: as text, for the attributes that set size, scale and colour, and as
 * a picture, after rsvg-convert has turned it into a PNG that is compared pixel by pixel with the
 * encoder's grid. The first test uses the default black and white with plain pixel sizes, the
 * second passes styles with colours, opacity and a resolution.
 */
#include "render/svg_writer.h"

#include <gtest/gtest.h>

#include "encoder/grid_view_of.h"
#include "tests/support/print_fixture.h"

namespace tilemark {
namespace {

// Rasterised by a real renderer, the SVG shows exactly the modules, with no grey seams
// between neighbours and a white margin.
TEST(SvgWriter, RendersToTheGridWithoutSeams) {
    struct Case {
        const char* text;
        int level;
        int cell;
        int margin;
    };
    test::ScratchFolder folder;
    for (const Case& c : {Case{"01234567", kLevelM, 5, 2}, Case{"HELLO WORLD", kLevelQ, 3, 4},
                          Case{"https://example.com/some/longer/path?x=1", kLevelL, 1, 1}}) {
        SCOPED_TRACE(c.text);
        const auto s = test::encodeSymbol(c.text, c.level);
        ASSERT_NE(s, nullptr);
        const std::string svg = buildSvg(gridViewOf(*s), c.cell, c.margin);
        // The drawing is laid out in modules and scaled by its outer size. A symbol of 21 modules
        // with margin 2 and cell 5 has a viewBox of 25 and a width of 125.
        const int modules = s->size + 2 * c.margin;
        const std::string side = std::to_string(modules * c.cell);
        EXPECT_NE(svg.find("width=\"" + side + "\" height=\"" + side + "\""), std::string::npos);
        EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(modules) + " " +
                           std::to_string(modules) + "\""),
                  std::string::npos);
        EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
        // One path for all dark modules.
        const std::size_t first = svg.find("<path");
        // This must hold before the next search: npos + 1 wraps round to 0, so without any path
        // that search would start over, find nothing and pass.
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(svg.find("<path", first + 1), std::string::npos);

        test::writeFile(folder.file("s.svg"), svg);
        const test::ProcessResult r =
            test::runProcess({"rsvg-convert", folder.file("s.svg"), "-o", folder.file("s.png")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const test::GreyPicture pic = test::readPngAsGrey(folder.file("s.png"));
        ASSERT_EQ(pic.width, modules * c.cell);
        // Wrong pixels are counted and checked once, so a bad picture gives one failure and not
        // thousands.
        int wrong = 0;
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x) {
                // The comparison is exact, so a pixel blended at a module's edge is neither 0 nor
                // 255 and counts as wrong.
                wrong += pic.at(x, y) != (test::darkPixel(*s, c.cell, c.margin, x, y) ? 0 : 255);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace tilemark

namespace tilemark {
namespace {

// Colours become fill and fill-opacity, a transparent light colour leaves out the square, and
// with a resolution the size is in points: rendered at that resolution, the picture has
// `cell` pixels a module again, in its colours.
TEST(SvgWriter, ColoursTransparencyAndPrintedSize) {
    struct Case {
        PictureStyle style;
        const char* size;       // width and height
        const char* darkFill;   // the path's fill attributes
        const char* lightFill;  // the square's, or nullptr when there is none
    };
    const Colour navy{0x1b, 0x36, 0x5d, 255};
    // The symbol has 21 modules, so the side is (21 + 8) * 3 = 87 pixels. With a resolution it
    // becomes points: 87 * 72 / 300 = 20.88 and 87 * 72 / 96 = 65.25. Opacity is alpha / 255: 128
    // / 255 = 0.50196 and 64 / 255 = 0.25098.
    const Case cases[] = {
        {{navy, Colour{0xff, 0xf8, 0xe7, 255}, 0}, "87", "fill=\"#1b365d\"", "fill=\"#fff8e7\""},
        {{kBlack, kWhite, 300}, "20.88pt", "fill=\"#000\"", "fill=\"#fff\""},
        {{navy, Colour{0xff, 0xff, 0xff, 0}, 96}, "65.25pt", "fill=\"#1b365d\"", nullptr},
        {{Colour{0, 0, 0, 0x80}, Colour{0xff, 0xf8, 0xe7, 0x40}, 0},
         "87",
         "fill=\"#000\" fill-opacity=\"0.50196\"",
         "fill=\"#fff8e7\" fill-opacity=\"0.25098\""},
    };
    const auto s = test::encodeSymbol("SVG colours", kLevelL);
    ASSERT_NE(s, nullptr);
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string svg = buildSvg(gridViewOf(*s), 3, 4, c.style);
        EXPECT_NE(svg.find(std::string("width=\"") + c.size + "\" height=\"" + c.size + "\""),
                  std::string::npos)
            << svg.substr(0, 200);
        // The path data must follow the fill directly, so an opaque dark colour with a needless
        // fill-opacity fails here too.
        EXPECT_NE(
            svg.find(std::string("<path shape-rendering=\"crispEdges\" ") + c.darkFill + " d=\""),
            std::string::npos);
        // This works both ways: the square must be there when a light fill is expected and must be
        // missing when it is not.
        EXPECT_EQ(svg.find("<rect") != std::string::npos, c.lightFill != nullptr);
        if (c.lightFill != nullptr) {
            EXPECT_NE(svg.find(c.lightFill), std::string::npos);
        }

        test::writeFile(folder.file("c.svg"), svg);
        // A size without a unit is in CSS pixels of 1/96 inch, so 96 maps them one to one. A size
        // in points needs the style's own resolution: 20.88 * 300 / 72 = 87 pixels.
        const std::string dpi = std::to_string(c.style.dotsPerInch == 0 ? 96 : c.style.dotsPerInch);
        const test::ProcessResult r =
            test::runProcess({"rsvg-convert", "-d", dpi, "-p", dpi, folder.file("c.svg"), "-o",
                              folder.file("c.png")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const test::RgbaPicture picture = test::readPngAsRgba(folder.file("c.png"));
        ASSERT_EQ(picture.width, (s->size + 8) * 3);
        // Without the square nothing is painted behind the modules, so the light pixels read back
        // as all zeros and not as the style's white with zero alpha.
        const Colour light = c.lightFill == nullptr ? Colour{0, 0, 0, 0} : c.style.light;
        // The dark colour is laid over the background chosen above, so where both are translucent
        // the expected module colour is a blend with its own alpha.
        EXPECT_EQ(test::wrongPixels(picture, *s, 3, 4, paintOver(c.style.dark, light), light, 1),
                  0);
    }
}

}  // namespace
}  // namespace tilemark
