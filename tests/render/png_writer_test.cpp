#include "render/png_writer.h"

#include <gtest/gtest.h>

#include "encoder/grid_view_of.h"
#include "tests/support/print_fixture.h"

namespace tilemark {
namespace {

// The PNG holds the same pixels as the BMP: module colours, pure black and white, with margin.
// Large and small cells, no margin and odd widths put runs across the writer's 64-pixel words
// and module rows of one and many pixel rows; pngcheck finds the chunks sound, zbar reads it.
TEST(PngWriter, PixelsShowTheGrid) {
    struct Case {
        const char* text;
        int level;
        int cell;
        int margin;
    };
    test::ScratchFolder folder;
    const std::string large(1200, 'x');  // version 27, 125 modules a side
    for (const Case& c : {Case{"01234567", kLevelM, 5, 2}, Case{"HELLO WORLD", kLevelQ, 1, 0},
                          Case{"0123456789012345678901234567890123456789", kLevelH, 7, 4},
                          Case{"odd width", kLevelL, 3, 3}, Case{large.c_str(), kLevelL, 9, 1},
                          Case{"https://example.jp/item/1", kLevelL, 2, 4}}) {
        SCOPED_TRACE(c.text);
        const auto s = test::encodeSymbol(c.text, c.level);
        ASSERT_NE(s, nullptr);
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(buildPng(gridViewOf(*s), c.cell, c.margin, png, error)) << error;
        const std::string path = folder.file("p.png");
        test::writeFile(path, std::string(png.begin(), png.end()));
        const test::GreyPicture pic = test::readPngAsGrey(path);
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
        const test::ProcessResult check = test::runProcess({"pngcheck", "-q", path});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        // zbar needs some quiet zone to find a symbol.
        if (c.margin > 0) {
            EXPECT_EQ(test::zbarDecodeText(path), c.text);
        }
        // One bit per pixel, greyscale: IHDR bit depth 1, colour type 0.
        EXPECT_EQ(png[24], 1);
        EXPECT_EQ(png[25], 0);
    }
}

// The narrowest and the lowest symbols, Micro QR's M1 (11 x 11) and rMQR's R7x43, and cells of
// the large-cell path (9 and 64 pixels) without a margin, where rows end on a light module that
// the row must not run past; drawn from a pattern of their sizes. One module less either way
// is no symbol.
TEST(PngWriter, SmallestSymbolsAndLargeCellsWithoutMargin) {
    struct Case {
        int width, height, cell, margin;
    };
    test::ScratchFolder folder;
    for (const Case& c : {Case{11, 11, 1, 0}, Case{43, 7, 1, 0}, Case{11, 11, 3, 2},
                          Case{43, 7, 9, 0}, Case{11, 11, 64, 0}, Case{43, 7, 64, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " cell " +
                     std::to_string(c.cell) + " margin " + std::to_string(c.margin));
        std::vector<std::uint8_t> cells(static_cast<std::size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width - 1; ++x)
                cells[static_cast<std::size_t>(y * c.width + x)] = (x * 7 + y * 3) % 5 < 2;
        const GridView grid(cells.data(), c.width, c.height, 1, c.width);
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(buildPng(grid, c.cell, c.margin, png, error)) << error;
        const std::string path = folder.file("small.png");
        test::writeFile(path, std::string(png.begin(), png.end()));
        const test::GreyPicture pic = test::readPngAsGrey(path);
        ASSERT_EQ(pic.width, (c.width + 2 * c.margin) * c.cell);
        ASSERT_EQ(pic.height, (c.height + 2 * c.margin) * c.cell);
        int wrong = 0;
        for (int py = 0; py < pic.height; ++py) {
            for (int px = 0; px < pic.width; ++px) {
                const int x = px / c.cell - c.margin;
                const int y = py / c.cell - c.margin;
                const bool dark =
                    x >= 0 && x < c.width && y >= 0 && y < c.height && grid.dark(x, y);
                wrong += pic.at(px, py) != (dark ? 0 : 255);
            }
        }
        EXPECT_EQ(wrong, 0);
        const GridView narrower(cells.data(), c.width - 1, c.height, 1, c.width);
        const GridView lower(cells.data(), c.width, c.height - 1, 1, c.width);
        EXPECT_FALSE(buildPng(c.width == 11 ? narrower : lower, c.cell, c.margin, png, error));
    }
}

TEST(PngWriter, RefusesOutOfRangeArguments) {
    const auto s = test::encodeSymbol("A", kLevelL);
    ASSERT_NE(s, nullptr);
    std::vector<std::uint8_t> png{1, 2, 3};
    std::string error;
    EXPECT_FALSE(buildPng(gridViewOf(*s), 0, 4, png, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(png.empty());
}

}  // namespace
}  // namespace tilemark

namespace tilemark {
namespace {

// What libpng reads from a PNG file's chunks.
struct PngChunks {
    int bitDepth = 0;
    int colourType = -1;
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;  // tRNS, palette order
    bool hasPhys = false;
    png_uint_32 physX = 0, physY = 0;
    int physUnit = -1;
};

PngChunks readChunks(const std::string& path) {
    PngChunks chunks;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return chunks;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        chunks.bitDepth = png_get_bit_depth(png, info);
        chunks.colourType = png_get_color_type(png, info);
        png_colorp palette = nullptr;
        int entries = 0;
        if (png_get_PLTE(png, info, &palette, &entries) != 0)
            chunks.palette.assign(palette, palette + entries);
        png_bytep alpha = nullptr;
        int alphas = 0;
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0)
            chunks.alpha.assign(alpha, alpha + alphas);
        chunks.hasPhys =
            png_get_pHYs(png, info, &chunks.physX, &chunks.physY, &chunks.physUnit) != 0;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return chunks;
}

// Black on white stays one-bit greyscale; other colours become two palette entries (dark,
// light) with their alpha in tRNS when one is not opaque; a resolution becomes pHYs in pixels
// per metre. Read back with libpng, every pixel has its colour.
TEST(PngWriter, ColoursTransparencyAndResolution) {
    struct Case {
        PictureStyle style;
        int colourType;
        Colour dark;  // as the pixels must show it
        bool transparency;
        png_uint_32 perMetre;  // 0: no pHYs
    };
    const Colour navy{0x1b, 0x36, 0x5d, 255}, cream{0xff, 0xf8, 0xe7, 255};
    const Colour clear{0xff, 0xff, 0xff, 0};
    const Case cases[] = {
        {{kBlack, kWhite, 0}, PNG_COLOR_TYPE_GRAY, kBlack, false, 0},
        {{kBlack, kWhite, 300}, PNG_COLOR_TYPE_GRAY, kBlack, false, 11811},
        {{navy, cream, 0}, PNG_COLOR_TYPE_PALETTE, navy, false, 0},
        {{navy, clear, 96}, PNG_COLOR_TYPE_PALETTE, navy, true, 3780},
        {{Colour{0, 0, 0, 0x80}, kWhite, 0},
         PNG_COLOR_TYPE_PALETTE,
         Colour{0x7f, 0x7f, 0x7f, 255},
         false,
         0},
        {{navy, Colour{0xff, 0xf8, 0xe7, 0x40}, 1200}, PNG_COLOR_TYPE_PALETTE, navy, true, 47244},
    };
    const auto s = test::encodeSymbol("PNG colours", kLevelQ);
    ASSERT_NE(s, nullptr);
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perMetre);
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(buildPng(gridViewOf(*s), 3, 4, png, error, c.style)) << error;
        const std::string path = folder.file("c.png");
        test::writeFile(path, std::string(png.begin(), png.end()));
        const PngChunks chunks = readChunks(path);
        EXPECT_EQ(chunks.bitDepth, 1);
        EXPECT_EQ(chunks.colourType, c.colourType);
        if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
            ASSERT_EQ(chunks.palette.size(), 2u);
            EXPECT_EQ(chunks.palette[0].red, c.dark.red);
            EXPECT_EQ(chunks.palette[0].green, c.dark.green);
            EXPECT_EQ(chunks.palette[0].blue, c.dark.blue);
            EXPECT_EQ(chunks.palette[1].red, c.style.light.red);
            EXPECT_EQ(chunks.palette[1].blue, c.style.light.blue);
        }
        EXPECT_EQ(!chunks.alpha.empty(), c.transparency);
        EXPECT_EQ(chunks.hasPhys, c.perMetre != 0);
        if (c.perMetre != 0) {
            EXPECT_EQ(chunks.physX, c.perMetre);
            EXPECT_EQ(chunks.physY, c.perMetre);
            EXPECT_EQ(chunks.physUnit, PNG_RESOLUTION_METER);
        }
        const test::RgbaPicture picture = test::readPngAsRgba(path);
        ASSERT_EQ(picture.width, (s->size + 8) * 3);
        EXPECT_EQ(test::wrongPixels(picture, *s, 3, 4, c.dark, c.style.light), 0);
    }
}

}  // namespace
}  // namespace tilemark
