#include "render/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "render/picture_geometry.h"

namespace tilemark {

namespace {

struct Sink {
    std::vector<std::uint8_t>* out;
    char message[200];
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "not enough memory");
    }
}

void flushNothing(png_structp) {}

void recordError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::strncpy(sink->message, message, sizeof sink->message - 1);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// One row of pixels for module row `y` (-1 = the margin), bit 1 = light, most significant bit
// first.
void fillRow(GridView grid, int size, int cell, long long marginPixels, long long side, int y,
             png_bytep row) {
    const long long rowBytes = (side + 7) / 8;
    std::memset(row, 0xFF, static_cast<std::size_t>(rowBytes));
    if (y < 0) return;
    for (int x = 0; x < size; ++x) {
        if (!grid.dark(x, y)) continue;
        const long long px0 = marginPixels + static_cast<long long>(x) * cell;
        for (long long px = px0; px < px0 + cell; ++px) {
            row[px / 8] = static_cast<png_byte>(row[px / 8] & ~(0x80 >> (px % 8)));
        }
    }
}

// Holds no object with a destructor: libpng leaves it by longjmp on error.
bool encode(png_structp png, png_infop info, GridView grid, int size, int cell, int margin,
            const PictureStyle& style, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    const long long side = pictureSide(size, cell, margin);
    const bool grey = isBlackOnWhite(style);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1,
                 grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!grey) {
        // Index 0 dark, 1 light, as the bits of fillRow.
        const Colour dark = paintOver(style.dark, style.light);
        const Colour& light = style.light;
        png_color palette[2] = {{dark.red, dark.green, dark.blue},
                                {light.red, light.green, light.blue}};
        png_set_PLTE(png, info, palette, 2);
        if (dark.alpha != 255 || light.alpha != 255) {
            png_byte alpha[2] = {dark.alpha, light.alpha};
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
    }
    if (style.dotsPerInch != 0) {
        const png_uint_32 perMetre = pixelsPerMetre(style.dotsPerInch);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    // Measured on symbols of short and long texts at several cell sizes: no filter and zlib's
    // default level make the smallest files; the row filters only add bytes to two-colour
    // pictures, and level 9 saves about 1 % for a quarter more time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const long long marginPixels = static_cast<long long>(margin) * cell;
    int filled = -2;  // the module row `row` holds
    for (long long py = 0; py < side; ++py) {
        const long long my = py - marginPixels;
        const int y =
            my < 0 || my >= static_cast<long long>(size) * cell ? -1 : static_cast<int>(my / cell);
        // Each module row repeats for `cell` pixel rows.
        if (y != filled) fillRow(grid, size, cell, marginPixels, side, y, row);
        filled = y;
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool buildPng(GridView grid, int cell, int margin, std::vector<std::uint8_t>& out,
              std::string& error, const PictureStyle& style) {
    const int size = grid.size();
    out.clear();
    if (size < 11 || size > GridView::kMaxSize || cell < 1 || cell > 0xFFFF || margin < 0 ||
        margin > 0xFFFF) {
        error = "picture size out of range";
        return false;
    }
    const long long side = pictureSide(size, cell, margin);
    if (side > PNG_USER_WIDTH_MAX) {
        error = "picture wider than PNG allows";
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>((side + 7) / 8));
    Sink sink{&out, {}};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, recordError, ignoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &sink, appendBytes, flushNothing);
        ok = encode(png, info, grid, size, cell, margin, style, row.data());
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        error = sink.message[0] != '\0' ? sink.message : "the PNG library could not start";
        out.clear();
    }
    return ok;
}

}  // namespace tilemark
