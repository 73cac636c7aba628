#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "bmp_writer.h"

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

// One row of pixels, bit 1 = white, most significant bit first.
void fillRow(const ModuleGrid& grid, int size, int cell, long long marginPixels, long long side,
             long long py, png_bytep row) {
    const long long rowBytes = (side + 7) / 8;
    std::memset(row, 0xFF, static_cast<std::size_t>(rowBytes));
    const long long my = py - marginPixels;
    if (my < 0 || my >= static_cast<long long>(size) * cell) return;
    const int y = static_cast<int>(my / cell);
    for (int x = 0; x < size; ++x) {
        if (grid.at(x, y) == 0) continue;
        const long long px0 = marginPixels + static_cast<long long>(x) * cell;
        for (long long px = px0; px < px0 + cell; ++px) {
            row[px / 8] = static_cast<png_byte>(row[px / 8] & ~(0x80 >> (px % 8)));
        }
    }
}

// Holds no object with a destructor: libpng leaves it by longjmp on error.
bool encode(png_structp png, png_infop info, const ModuleGrid& grid, int size, int cell, int margin,
            png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    const long long side = pictureSide(size, cell, margin);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const long long marginPixels = static_cast<long long>(margin) * cell;
    for (long long py = 0; py < side; ++py) {
        fillRow(grid, size, cell, marginPixels, side, py, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool buildPng(const ModuleGrid& grid, int size, int cell, int margin,
              std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (size < 11 || size > kMaxModules || cell < 1 || cell > 0xFFFF || margin < 0 ||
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
        ok = encode(png, info, grid, size, cell, margin, row.data());
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        error = sink.message[0] != '\0' ? sink.message : "the PNG library could not start";
        out.clear();
    }
    return ok;
}

}  // namespace tilemark
