/*
 * Checks buildPng by encoding short texts, writing the PNG to a scratch folder, decoding it to
 * grey values and comparing each pixel with the one computed from the symbol's grid. Two header
 * bytes are read directly, since a decoded picture no longer shows how it was stored. A second
 * test covers refused arguments.
 */
#include "png_writer.h"

#include <gtest/gtest.h>

#include "support/picture_fixture.h"

namespace tilemark {
namespace {

// The PNG holds the same pixels as the BMP: module colours, pure black and white, with margin.
TEST(PngWriter, PixelsShowTheGrid) {
    struct Case {
        const char* text;
        int level;
        int cell;
        int margin;
    };
    test::ScratchFolder folder;
    for (const Case& c : {Case{"01234567", kLevelM, 5, 2}, Case{"HELLO WORLD", kLevelQ, 1, 0},
                          Case{"0123456789012345678901234567890123456789", kLevelH, 7, 4},
                          Case{"odd width", kLevelL, 3, 3}}) {
        SCOPED_TRACE(c.text);
        const auto s = test::encodeSymbol(c.text, c.level);
        ASSERT_NE(s, nullptr);
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(buildPng(s->grid, s->size, c.cell, c.margin, png, error)) << error;
        const std::string path = folder.file("p.png");
        test::writeFile(path, std::string(png.begin(), png.end()));
        const test::GreyPicture pic = test::readPngAsGrey(path);
        // The margin counts in modules on both sides: 21 modules, margin 2 and cell 5 give (21 +
        // 4) * 5 = 125 pixels. QR sizes and the cells used here are odd, so rows never fill their
        // last byte.
        const int side = (s->size + 2 * c.margin) * c.cell;
        ASSERT_EQ(pic.width, side);
        ASSERT_EQ(pic.height, side);
        int wrong = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                wrong += pic.at(x, y) != (test::darkPixel(*s, c.cell, c.margin, x, y) ? 0 : 255);
            }
        }
        EXPECT_EQ(wrong, 0);
        // One bit per pixel, greyscale: IHDR bit depth 1, colour type 0.
        EXPECT_EQ(png[24], 1);
        // The signature takes 8 bytes, the chunk length and type 8, width and height 8, which puts
        // the depth at 24 and the colour type at 25.
        EXPECT_EQ(png[25], 0);
    }
}

TEST(PngWriter, RefusesOutOfRangeArguments) {
    const auto s = test::encodeSymbol("A", kLevelL);
    ASSERT_NE(s, nullptr);
    // Filled beforehand, so the final check proves that a failure empties the vector.
    std::vector<std::uint8_t> png{1, 2, 3};
    std::string error;
    EXPECT_FALSE(buildPng(s->grid, s->size, 0, 4, png, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(png.empty());
}

}  // namespace
}  // namespace tilemark
