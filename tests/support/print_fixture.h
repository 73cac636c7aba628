// Helpers for tests of coloured and printed pictures: read a PNG as RGBA with libpng, render
// EPS and PDF files to PNG with Ghostscript and Poppler, tell the colour a pixel must have,
// and read a rendered symbol with both real decoders.
#pragma once

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/colour.h"
#include "tests/support/decoders.h"
#include "tests/support/picture_fixture.h"

namespace tilemark::test {

// An 8-bit RGBA picture, alpha not premultiplied.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // row-major, top row first
    Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Any PNG file as RGBA (width 0 when it cannot be read).
inline RgbaPicture readPngAsRgba(const std::string& path) {
    RgbaPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        picture.pixels.push_back(Colour{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return picture;
}

enum class Backdrop { kWhite, kTransparent };

// Renders an EPS (cropped to its bounding box) or PDF file with Ghostscript at `dpi` pixels per
// inch into a PNG, on white or keeping transparency.
inline ProcessResult renderWithGhostscript(const std::string& input, const std::string& png,
                                           int dpi, Backdrop backdrop = Backdrop::kWhite) {
    return runProcess({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                       backdrop == Backdrop::kWhite ? "-sDEVICE=png16m" : "-sDEVICE=pngalpha",
                       "-r" + std::to_string(dpi), "-sOutputFile=" + png, input});
}

// Renders page 1 of a PDF file with Poppler at `dpi` into `png`: pdftoppm on white, or
// pdftocairo keeping transparency. Both tint the pixel beyond an edge that lies on a pixel
// border (Splash) or may (cairo): compare them with wrongModuleCentres.
inline ProcessResult renderWithPoppler(const std::string& pdf, const std::string& png, int dpi,
                                       Backdrop backdrop = Backdrop::kWhite) {
    std::string stem = png.substr(0, png.size() - 4);  // both tools add ".png"
    if (backdrop == Backdrop::kWhite) {
        return runProcess(
            {"pdftoppm", "-png", "-singlefile", "-r", std::to_string(dpi), pdf, stem});
    }
    return runProcess(
        {"pdftocairo", "-png", "-transp", "-singlefile", "-r", std::to_string(dpi), pdf, stem});
}

// Whether two colours agree to `tolerance` in every channel; all fully transparent colours
// are alike.
inline bool near(Colour a, Colour b, int tolerance) {
    if (a.alpha == 0 && b.alpha == 0) return true;
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// The number of pixels of `picture` that differ (by more than `tolerance` in a channel) from
// the symbol of `s` at `cell` pixels per module with `margin`: `dark` on dark modules, `light`
// elsewhere.
inline int wrongPixels(const RgbaPicture& picture, const EncoderState& s, int cell, int margin,
                       Colour dark, Colour light, int tolerance = 0) {
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Colour want = darkPixel(s, cell, margin, x, y) ? dark : light;
            wrong += near(picture.at(x, y), want, tolerance) ? 0 : 1;
        }
    }
    return wrong;
}

// The number of modules, margin included, whose centre pixel differs from its colour as in
// wrongPixels.
inline int wrongModuleCentres(const RgbaPicture& picture, const EncoderState& s, int cell,
                              int margin, Colour dark, Colour light, int tolerance = 0) {
    int wrong = 0;
    for (int y = cell / 2; y < picture.height; y += cell) {
        for (int x = cell / 2; x < picture.width; x += cell) {
            const Colour want = darkPixel(s, cell, margin, x, y) ? dark : light;
            wrong += near(picture.at(x, y), want, tolerance) ? 0 : 1;
        }
    }
    return wrong;
}

// The picture as a decoder's grey input: laid on white, and turned light for dark when
// `reversed`, as a reader that reads reversed symbols does.
inline Picture greyForDecoder(const RgbaPicture& picture, bool reversed = false) {
    Picture grey;
    grey.width = picture.width;
    grey.height = picture.height;
    for (const Colour& c : picture.pixels) {
        const Colour seen = paintOver(c, kWhite);
        const int luma = (299 * seen.red + 587 * seen.green + 114 * seen.blue + 500) / 1000;
        grey.pixels.push_back(static_cast<std::uint8_t>(reversed ? 255 - luma : luma));
    }
    return grey;
}

// Both decoders read the picture as exactly `expected` (bytes, as in the symbol).
inline ::testing::AssertionResult decodesAs(const RgbaPicture& picture, const std::string& expected,
                                            bool reversed = false) {
    if (picture.width == 0) return ::testing::AssertionFailure() << "no picture";
    const Picture grey = greyForDecoder(picture, reversed);
    const Reading zxing = readWithZxing(grey);
    if (!zxing.found || zxing.bytes != expected) {
        return ::testing::AssertionFailure() << "zxing-cpp read " << (zxing.found ? "" : "no ")
                                             << "symbol [" << hexBytes(zxing.bytes) << "]";
    }
    const Reading zbar = readWithZbar(grey);
    if (!zbar.found || zbar.bytes != expected) {
        return ::testing::AssertionFailure() << "zbar read " << (zbar.found ? "" : "no ")
                                             << "symbol [" << hexBytes(zbar.bytes) << "]";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tilemark::test
