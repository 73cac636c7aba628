/*
 * Checks buildSvg in two ways: by searching its text for the size, the view box and a single path,
 * and by having rsvg-convert turn it into a PNG whose pixels are compared with the symbol's grid.
 * The tool has to be installed for the test to pass.
 */
#include "svg_writer.h"

#include <gtest/gtest.h>

#include "support/picture_fixture.h"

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
        const std::string svg = buildSvg(s->grid, s->size, c.cell, c.margin);
        // The view box counts modules while width and height count pixels, so one user unit is one
        // module. With 21 modules, margin 2 and cell 5 the box is 25 units wide and the picture
        // 125 pixels.
        const int modules = s->size + 2 * c.margin;
        const std::string side = std::to_string(modules * c.cell);
        EXPECT_NE(svg.find("width=\"" + side + "\" height=\"" + side + "\""), std::string::npos);
        EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(modules) + " " +
                           std::to_string(modules) + "\""),
                  std::string::npos);
        EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
        // One path for all dark modules.
        const std::size_t first = svg.find("<path");
        ASSERT_NE(first, std::string::npos);
        // Starting one past the first match keeps it from being found again.
        EXPECT_EQ(svg.find("<path", first + 1), std::string::npos);

        test::writeFile(folder.file("s.svg"), svg);
        const test::ProcessResult r =
            test::runProcess({"rsvg-convert", folder.file("s.svg"), "-o", folder.file("s.png")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const test::GreyPicture pic = test::readPngAsGrey(folder.file("s.png"));
        ASSERT_EQ(pic.width, modules * c.cell);
        int wrong = 0;
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x) {
                // Only exact 0 or 255 counts as right, so a single antialiased grey pixel between
                // two modules fails the test.
                wrong += pic.at(x, y) != (test::darkPixel(*s, c.cell, c.margin, x, y) ? 0 : 255);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace tilemark
