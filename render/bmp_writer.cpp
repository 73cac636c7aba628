/*
 * Builds a complete BMP file in the caller's buffer. buildBmp checks its ranges and the capacity
 * before the first byte goes out, so a refusal leaves the buffer untouched. It then writes the
 * headers and walks the rows in file order, filling each one with the light colour and painting
 * the dark modules over it.
 */
#include "render/bmp_writer.h"

#include <cstring>

namespace tilemark {

namespace {

// Low byte first whatever the machine's own byte order, as BMP fields are stored; put32 builds on
// it, so 54 becomes the bytes 54, 0, 0, 0.
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The 14-byte file header and the 40-byte info header; every field not set here is 0.
void writeHeaders(std::uint8_t* out, std::uint32_t width, std::uint32_t height,
                  std::uint32_t fileBytes, std::uint32_t perMetre) {
    std::memset(out, 0, kBmpHeaderBytes);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, fileBytes);
    put32(out + 10, kBmpHeaderBytes);  // offset of the pixel rows
    put32(out + 14, 40);               // size of the info header
    put32(out + 18, width);
    put32(out + 22, height);    // positive: rows stored bottom-up
    put16(out + 26, 1);         // planes
    put16(out + 28, 24);        // bits per pixel
    put32(out + 38, perMetre);  // horizontal resolution
    put32(out + 42, perMetre);  // vertical resolution
}

// `count` pixels of colour c, in the file's order blue, green, red.
void fillPixels(std::uint8_t* p, long long count, Colour c) {
    // Equal channels make every byte the same, so one memset does; the default black and white
    // both take this path.
    if (c.red == c.green && c.green == c.blue) {
        std::memset(p, c.red, static_cast<std::size_t>(3 * count));
        return;
    }
    for (long long i = 0; i < count; ++i, p += 3) {
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
}

}  // namespace

std::size_t buildBmp(GridView grid, int cell, int margin, std::uint8_t* out, std::size_t capacity,
                     const PictureStyle& style) {
    const int width = grid.width(), height = grid.height();
    if (width < 11 || width > GridView::kMaxSize || height < 7 || height > GridView::kMaxSize ||
        cell < 1 || cell > 0xFFFF || margin < 0 || margin > 0xFFFF) {
        return 0;
    }
    const long long side = pictureSide(width, cell, margin);
    const long long pictureHeight = pictureSide(height, cell, margin);
    const long long fileBytes = bmpFileBytes(side, pictureHeight);
    if (fileBytes > 0xFFFFFFFFLL || static_cast<unsigned long long>(fileBytes) > capacity) return 0;

    writeHeaders(out, static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(pictureHeight),
                 static_cast<std::uint32_t>(fileBytes),
                 style.dotsPerInch == 0 ? 0 : pixelsPerMetre(style.dotsPerInch));
    const Colour light = style.light;
    // Forcing the light to opaque makes the mix opaque too: black with alpha 128 over white gives
    // grey 127.
    const Colour dark = paintOver(style.dark, Colour{light.red, light.green, light.blue, 255});
    const long long rowBytes = bmpRowBytes(side);
    const long long marginPixels = static_cast<long long>(margin) * cell;
    for (long long row = 0; row < pictureHeight; ++row) {
        // The file's first row is the picture's bottom row.
        const long long py = pictureHeight - 1 - row;
        std::uint8_t* p = out + kBmpHeaderBytes + row * rowBytes;
        fillPixels(p, side, light);
        // The 0 to 3 padding bytes are cleared because the buffer may hold old data: a side of 29
        // has 87 pixel bytes in a row of 88.
        std::memset(p + 3 * side, 0, static_cast<std::size_t>(rowBytes - 3 * side));
        const long long my = py - marginPixels;
        // Margin rows stay light. The test must come before the division, which rounds towards
        // zero and would turn a my of -1 into module row 0.
        if (my < 0 || my >= static_cast<long long>(height) * cell) continue;
        // With cell 4 and margin 4, picture row 23 gives my = 7 and so module row 1.
        const int y = static_cast<int>(my / cell);
        for (int x = 0; x < width; ++x) {
            if (!grid.dark(x, y)) continue;
            const long long px = marginPixels + static_cast<long long>(x) * cell;
            fillPixels(p + 3 * px, cell, dark);
        }
    }
    return static_cast<std::size_t>(fileBytes);
}

}  // namespace tilemark
