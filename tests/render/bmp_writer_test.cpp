/*
 * Checks the BMP writer byte by byte: header fields, pixel colours, row order, row padding,
 * refused arguments and the resolution fields. Most tests encode a symbol, let the writer fill a
 * buffer of the exact file size and compare each pixel with the module it should show. The
 * smallest sizes use a made-up cell pattern instead of an encoded symbol. Pixel mismatches are
 * counted and asserted once per picture, so one fault does not produce thousands of failures.
 */
#include "render/bmp_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "encoder/grid_view_of.h"
#include "tests/support/print_fixture.h"

namespace tilemark {
namespace {

// Little-endian, as BMP stores its fields. The top byte is cast before the shift because 128 or
// more shifted by 24 does not fit a signed int.
std::uint32_t u32(const std::vector<std::uint8_t>& b, int at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t u16(const std::vector<std::uint8_t>& b, int at) {
    return b[at] | b[at + 1] << 8;
}

// Returns the file in the default style, and also expects the writer to report exactly the size
// that bmpFileBytes predicts.
std::vector<std::uint8_t> bmpOf(const EncoderState& s, int cell, int margin) {
    std::vector<std::uint8_t> file(
        static_cast<std::size_t>(bmpFileBytes(pictureSide(s.size, cell, margin))));
    EXPECT_EQ(buildBmp(gridViewOf(s), cell, margin, file.data(), file.size()), file.size());
    return file;
}

struct SizeCase {
    int cell;
    int margin;
    std::uint32_t side;
    std::uint32_t fileBytes;
};

// Version 1 at the window's margin of two modules, and the tool's default margin.
TEST(BmpWriter, HeaderAndSizeOfVersionOnePictures) {
    const auto s = test::encodeSymbol("01234567", kLevelM, 1);
    ASSERT_NE(s, nullptr);
    // Version 1 has 21 modules a side. For cell 5 and margin 2 the side is (21 + 2 * 2) * 5 = 125
    // pixels; a row of 375 bytes is padded to 376, and 54 + 376 * 125 = 47054.
    for (const SizeCase& c :
         {SizeCase{5, 2, 125, 47054}, SizeCase{4, 2, 100, 30054}, SizeCase{1, 2, 25, 1954},
          SizeCase{5, 4, 145, 63274}, SizeCase{3, 0, 63, 12150}}) {
        SCOPED_TRACE("cell " + std::to_string(c.cell) + " margin " + std::to_string(c.margin));
        const std::vector<std::uint8_t> f = bmpOf(*s, c.cell, c.margin);
        ASSERT_EQ(f.size(), c.fileBytes);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(u32(f, 2), c.fileBytes);
        EXPECT_EQ(u32(f, 6), 0u);  // both reserved fields
        // Pixel data starts right after the 14-byte file header and the 40-byte information
        // header.
        EXPECT_EQ(u32(f, 10), 54u);
        EXPECT_EQ(u32(f, 14), 40u);
        EXPECT_EQ(u32(f, 18), c.side);
        // A positive height means that rows are stored bottom-up, which the pixel tests rely on.
        EXPECT_EQ(u32(f, 22), c.side);
        EXPECT_EQ(u16(f, 26), 1u);
        EXPECT_EQ(u16(f, 28), 24u);
        // Compression, image size, both resolutions and the two colour counts are all zero when no
        // resolution is given.
        for (int at = 30; at < 54; at += 4)
            EXPECT_EQ(u32(f, at), 0u) << "offset " << at;
    }
}

// Every pixel is pure white or pure black and shows the module it lies in; the bottom row comes
// first and the fill bytes of each row are zero.
TEST(BmpWriter, PixelsShowTheGridBottomUp) {
    struct Case {
        const char* text;
        int level;
        int cell;
        int margin;
    };
    for (const Case& c : {Case{"01234567", kLevelM, 5, 2}, Case{"HELLO WORLD", kLevelQ, 1, 2},
                          Case{"https://example.com/a", kLevelH, 3, 4},
                          Case{"abcdefghijklmnopqrstuvwxyz0123456789", kLevelL, 2, 0}}) {
        SCOPED_TRACE(c.text);
        const auto s = test::encodeSymbol(c.text, c.level);
        ASSERT_NE(s, nullptr);
        const std::vector<std::uint8_t> f = bmpOf(*s, c.cell, c.margin);
        const long long side = pictureSide(s->size, c.cell, c.margin);
        const long long rowBytes = bmpRowBytes(side);
        int wrong = 0;
        for (long long row = 0; row < side; ++row) {
            // Row 0 of the file is the lowest row of the picture, so py counts down from side - 1.
            const long long py = side - 1 - row;
            const std::uint8_t* p = f.data() + 54 + row * rowBytes;
            for (long long px = 0; px < side; ++px) {
                // All three channels are equal for black and white, so channel order is not
                // covered here; the colour test covers it.
                const std::uint8_t want = test::darkPixel(*s, c.cell, c.margin, px, py) ? 0 : 255;
                for (int k = 0; k < 3; ++k)
                    wrong += p[3 * px + k] != want;
            }
            for (long long k = 3 * side; k < rowBytes; ++k)
                wrong += p[k] != 0;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The narrowest and the lowest symbols there are, Micro QR's M1 (11 x 11) and rMQR's R7x43,
// drawn from a pattern of their sizes; rows of 33, 129, 78 and 423 bytes are padded to 36,
// 132, 80 and 424. One module less either way is no symbol.
TEST(BmpWriter, SmallestSymbolsAndTheirRowPadding) {
    struct Case {
        int width, height, cell, margin;
        std::uint32_t pictureWidth, pictureHeight, rowBytes;
    };
    for (const Case& c : {Case{11, 11, 1, 0, 11, 11, 36}, Case{43, 7, 1, 0, 43, 7, 132},
                          Case{11, 11, 2, 1, 26, 26, 80}, Case{43, 7, 3, 2, 141, 33, 424}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " cell " +
                     std::to_string(c.cell) + " margin " + std::to_string(c.margin));
        std::vector<std::uint8_t> cells(static_cast<std::size_t>(c.width * c.height));
        // A repeating pattern mixes dark and light along both axes, so swapped coordinates or a
        // wrong row stride show up as wrong pixels.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                cells[static_cast<std::size_t>(y * c.width + x)] = (x * 7 + y * 3) % 5 < 2;
        const GridView grid(cells.data(), c.width, c.height, 1, c.width);
        const std::uint32_t fileBytes = 54 + c.rowBytes * c.pictureHeight;
        // The buffer starts non-zero, so fill bytes the writer fails to clear are counted as wrong
        // below.
        std::vector<std::uint8_t> f(fileBytes, 0xAB);
        ASSERT_EQ(buildBmp(grid, c.cell, c.margin, f.data(), f.size()), fileBytes);
        EXPECT_EQ(u32(f, 2), fileBytes);
        EXPECT_EQ(u32(f, 18), c.pictureWidth);
        EXPECT_EQ(u32(f, 22), c.pictureHeight);
        int wrong = 0;
        for (std::uint32_t row = 0; row < c.pictureHeight; ++row) {
            const int py = static_cast<int>(c.pictureHeight - 1 - row);  // bottom-up
            const std::uint8_t* p = f.data() + 54 + row * c.rowBytes;
            for (std::uint32_t px = 0; px < c.pictureWidth; ++px) {
                // Dividing before subtracting the margin keeps margin pixels negative: with cell 3
                // and margin 2, pixel 5 gives 1 - 2 = -1, outside the symbol, and pixel 6 gives
                // module 0.
                const int x = static_cast<int>(px) / c.cell - c.margin;
                const int y = py / c.cell - c.margin;
                const bool dark =
                    x >= 0 && x < c.width && y >= 0 && y < c.height && grid.dark(x, y);
                for (int k = 0; k < 3; ++k)
                    wrong += p[3 * px + k] != (dark ? 0 : 255);
            }
            for (std::uint32_t k = 3 * c.pictureWidth; k < c.rowBytes; ++k)
                wrong += p[k] != 0;
        }
        EXPECT_EQ(wrong, 0);
        // Both views keep the original row stride over the same cells, so only the stated size
        // changes: 10 x 11 for the square symbol, 43 x 6 for the flat one.
        const GridView narrower(cells.data(), c.width - 1, c.height, 1, c.width);
        const GridView lower(cells.data(), c.width, c.height - 1, 1, c.width);
        EXPECT_EQ(buildBmp(c.width == 11 ? narrower : lower, c.cell, c.margin, f.data(), f.size()),
                  0u);
    }
}

TEST(BmpWriter, RefusesBadArgumentsAndSmallBuffers) {
    const auto s = test::encodeSymbol("A", kLevelL);
    ASSERT_NE(s, nullptr);
    // 1954 bytes is the exact file for 21 modules with cell 1 and margin 2: 25 rows of 76 bytes
    // plus 54. The first call below offers one byte less.
    std::vector<std::uint8_t> f(1954, 0xAB);
    EXPECT_EQ(buildBmp(gridViewOf(*s), 1, 2, f.data(), 1953), 0u);
    EXPECT_EQ(buildBmp(gridViewOf(*s), 0, 2, f.data(), f.size()), 0u);
    EXPECT_EQ(buildBmp(gridViewOf(*s), 1, -1, f.data(), f.size()), 0u);
    EXPECT_EQ(buildBmp(gridViewOf(s->grid, 10), 1, 2, f.data(), f.size()), 0u);
    // Has to come before the last call, which succeeds and overwrites the marker.
    EXPECT_EQ(f[0], 0xAB) << "a refused request writes nothing";
    EXPECT_EQ(buildBmp(gridViewOf(*s), 1, 2, f.data(), f.size()), 1954u);
}

}  // namespace
}  // namespace tilemark

namespace tilemark {
namespace {

// Colours are written as they are (the dark one painted over the light one, alpha dropped)
// and the resolution as pixels per metre; everything else is the file of black on white.
TEST(BmpWriter, ColoursAndResolution) {
    struct Case {
        PictureStyle style;
        std::uint8_t dark[3];  // blue, green, red as in the file
        std::uint8_t light[3];
        // Dots per inch divided by 0.0254 and rounded to nearest: 72 gives 2834.6, stored as 2835,
        // and 1 gives 39.4, stored as 39. A resolution of 0 stays 0.
        std::uint32_t perMetre;
    };
    const auto s = test::encodeSymbol("colours", kLevelM);
    ASSERT_NE(s, nullptr);
    const std::vector<std::uint8_t> plain = bmpOf(*s, 3, 2);
    // In the last case, black with alpha 0x80 over white leaves 255 - 128 = 127, or 0x7f, in each
    // channel.
    for (const Case& c : {
             Case{{kBlack, kWhite, 300}, {0, 0, 0}, {255, 255, 255}, 11811},
             Case{{kBlack, kWhite, 72}, {0, 0, 0}, {255, 255, 255}, 2835},
             Case{{kBlack, kWhite, 1}, {0, 0, 0}, {255, 255, 255}, 39},
             Case{{Colour{0x1b, 0x36, 0x5d, 255}, Colour{0xff, 0xf8, 0xe7, 255}, 0},
                  {0x5d, 0x36, 0x1b},
                  {0xe7, 0xf8, 0xff},
                  0},
             Case{{Colour{0, 0, 0, 0x80}, kWhite, 600}, {0x7f, 0x7f, 0x7f}, {255, 255, 255}, 23622},
         }) {
        SCOPED_TRACE(c.perMetre);
        std::vector<std::uint8_t> f(plain.size());
        ASSERT_EQ(buildBmp(gridViewOf(*s), 3, 2, f.data(), f.size(), c.style), f.size());
        EXPECT_EQ(u32(f, 38), c.perMetre);
        EXPECT_EQ(u32(f, 42), c.perMetre);
        // Bytes 38 to 45 hold the two resolution fields, the only part of the header that a style
        // may change.
        EXPECT_TRUE(std::equal(f.begin(), f.begin() + 38, plain.begin()));
        EXPECT_TRUE(std::equal(f.begin() + 46, f.begin() + 54, plain.begin() + 46));
        int wrong = 0;
        for (std::size_t i = 54; i < f.size(); ++i) {
            const std::size_t rowBytes = static_cast<std::size_t>(bmpRowBytes(u32(f, 18)));
            const std::size_t inRow = (i - 54) % rowBytes;
            if (inRow >= 3 * u32(f, 18)) continue;  // fill bytes
            // i - inRow % 3 is the first byte of the pixel. The plain picture is pure black or
            // white, so that one byte tells whether the pixel is dark.
            const std::uint8_t* want = plain[i - inRow % 3] == 0 ? c.dark : c.light;
            wrong += f[i] != want[inRow % 3];
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace tilemark
