/*
 * Checks a finished picture by turning it into 8-bit grey pixels, decoding those and comparing the
 * result with the bytes the symbol should hold. PNG and BMP pixels come from the picture's own
 * bytes, while the other types are redrawn from the module grid. Both routes fill the same Raster,
 * so one decode call serves them all. When decoding fails, the options are searched for a likely
 * reason, and describeFailure later turns the outcome into one line of text.
 */
#include "tool/verify/verify_symbol.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/bmp_writer.h"
#include "render/colour.h"
#include "render/picture_geometry.h"
#include "tool/messages/printable_text.h"
#include "tool/verify/decode_symbol.h"

namespace tilemark::tool {

namespace {

constexpr int kTextPixelsPerModule = 4;
// The quiet zones serve twice: as the margin drawn around the grid type, and as the least margin
// whyUnreadable accepts.
constexpr int kQuietZoneModules = 4;
constexpr int kMicroQuietZoneModules = 2;

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;  // 0 black .. 255 white, rows top first
};

// The grey a reader sees of a pixel laid on `ground`: sRGB values composed as viewers compose
// them, then the luma of ITU-R BT.601 on the encoded values, as camera pipelines and decoders
// take it.
std::uint8_t seen(Colour pixel, Colour ground) {
    const Colour c = paintOver(pixel, ground);
    // The weights add up to 1024, so the shift by 10 divides by their sum and the 512 rounds to
    // nearest. White stays 255; pure red gives (306 * 255 + 512) >> 10 = 76.
    return static_cast<std::uint8_t>((306 * c.red + 601 * c.green + 117 * c.blue + 512) >> 10);
}

// Uses libpng's simplified reader, which needs the structure zeroed and its version set before the
// first call. On failure `why` holds libpng's message and the raster is left untouched.
bool rasterOfPng(const std::string& file, Colour ground, Raster& raster, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        why = std::string("the written PNG cannot be read back: ") + image.message;
        return false;
    }
    // Set between the two read calls, this makes libpng convert any stored colour type to four
    // 8-bit channels. PNG_IMAGE_SIZE depends on it, so the buffer can only be sized afterwards.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        why = std::string("the written PNG cannot be read back: ") + image.message;
        png_image_free(&image);
        return false;
    }
    raster.width = static_cast<int>(image.width);
    raster.height = static_cast<int>(image.height);
    raster.grey.resize(static_cast<std::size_t>(raster.width) * raster.height);
    for (std::size_t i = 0; i < raster.grey.size(); ++i) {
        const std::uint8_t* p = &rgba[4 * i];
        raster.grey[i] = seen({p[0], p[1], p[2], p[3]}, ground);
    }
    return true;
}

// Reads a little-endian 32-bit value: the bytes 36 00 00 00 in hexadecimal give 54. The cast
// through unsigned char keeps bytes above 127 from being sign-extended. The caller must make sure
// that at + 3 lies inside the file.
std::uint32_t get32(const std::string& file, std::size_t at) {
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + i]));
    };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// An uncompressed 24- or 32-bit BMP, rows bottom-up or top-down.
bool rasterOfBmp(const std::string& file, Raster& raster, std::string& why) {
    // The common start of each message is put in place first, the failure paths append to it, and
    // success clears it at the end.
    why = "the written BMP cannot be read back: ";
    if (file.size() < kBmpHeaderBytes || file.compare(0, 2, "BM") != 0) {
        why += "it has no BMP header";
        return false;
    }
    const std::uint32_t offset = get32(file, 10);
    const auto width = static_cast<std::int32_t>(get32(file, 18));
    const auto height = static_cast<std::int32_t>(get32(file, 22));
    const int bits = static_cast<unsigned char>(file[28]) | static_cast<unsigned char>(file[29])
                                                                << 8;
    const std::uint32_t compression = get32(file, 30);
    if ((bits != 24 && bits != 32) || compression != 0 || width <= 0 || height == 0) {
        why += "it is not an uncompressed 24- or 32-bit picture";
        return false;
    }
    // A negative height marks rows stored top-down. It is widened before negation because the
    // lowest 32-bit value has no positive counterpart.
    const long long rows = height < 0 ? -static_cast<long long>(height) : height;
    // BMP rows are padded to a multiple of four bytes: 29 pixels of 24 bits take 87 bytes, stored
    // as 88.
    const long long rowBytes = (bits / 8 * static_cast<long long>(width) + 3) / 4 * 4;
    if (static_cast<unsigned long long>(offset + rowBytes * rows) > file.size()) {
        why += "its pixels are cut short";
        return false;
    }
    raster.width = width;
    raster.height = static_cast<int>(rows);
    raster.grey.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (long long y = 0; y < rows; ++y) {
        // Turns bottom-up storage into the raster's top-first order: with 3 rows, y = 0 reads
        // stored row 2.
        const long long stored = height > 0 ? rows - 1 - y : y;
        const char* row = file.data() + offset + stored * rowBytes;
        for (long long x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(row + x * (bits / 8));
            // BMP stores blue, green, red, so the indices run backwards. The fourth byte of a
            // 32-bit pixel is ignored and the pixel taken as opaque, so the ground given here has
            // no effect.
            raster.grey[static_cast<std::size_t>(y * width + x)] =
                seen({p[2], p[1], p[0], 255}, kWhite);
        }
    }
    why.clear();
    return true;
}

// Fills the whole square, margin included, with the light grey first and then paints only the dark
// modules over it.
Raster rasterOfGrid(const SymbolGrid& symbol, int cell, int margin, Colour dark, Colour light,
                    Colour ground) {
    Raster raster;
    raster.width = raster.height = static_cast<int>(pictureSide(symbol.size, cell, margin));
    // A dark module lies on the light colour, which lies on the ground, so a translucent dark
    // colour lets the light one show through.
    const std::uint8_t darkGrey = seen(paintOver(dark, paintOver(light, ground)), ground);
    const std::uint8_t lightGrey = seen(light, ground);
    raster.grey.assign(static_cast<std::size_t>(raster.width) * raster.height, lightGrey);
    for (int y = 0; y < symbol.size; ++y) {
        for (int x = 0; x < symbol.size; ++x) {
            if (!symbol.view().dark(x, y)) continue;
            // The margin counts in modules, so it is added before scaling: module (0, 0) with a
            // margin of 4 and a cell of 3 starts at pixel 12 and covers 12 to 14 in both
            // directions.
            const int left = (x + margin) * cell;
            const int top = (y + margin) * cell;
            for (int row = top; row < top + cell; ++row) {
                std::memset(&raster.grey[static_cast<std::size_t>(row) * raster.width + left],
                            darkGrey, static_cast<std::size_t>(cell));
            }
        }
    }
    return raster;
}

// Why a reader finds nothing in a picture made with these options, or empty when they do not
// explain it.
std::string whyUnreadable(const SymbolGrid& symbol, const Options& o, int margin) {
    if (o.invertColours) {
        return "the symbol is inverted (light modules on a dark ground), which it does not read";
    }
    const Colour ground = kWhite;
    const double contrast = symbolContrast(o.style.dark, o.style.light, ground);
    const int quiet = symbol.micro ? kMicroQuietZoneModules : kQuietZoneModules;
    if (margin < quiet) {
        return "the margin of " + std::to_string(margin) + (margin == 1 ? " module" : " modules") +
               " is narrower than the quiet zone of " + std::to_string(quiet) + " that it needs";
    }
    if (!isBlackOnWhite(o.style)) {
        // The contrast is shown as a rounded percentage: 0.426 becomes 43.
        return "it does not tell these colours (symbol contrast " +
               std::to_string(static_cast<int>(contrast * 100 + 0.5)) + "%) apart at a cell of " +
               std::to_string(o.cell) + (o.cell == 1 ? " pixel" : " pixels") +
               ": give a darker --fg, a lighter --bg or a smaller -s";
    }
    if (o.cell < 2) return "a cell of 1 pixel is too small for it";
    return "";
}

}  // namespace

// Without a decoder the result keeps its default outcome, kUnavailable. A PNG or BMP that cannot
// be parsed counts as unreadable, with the parser's message as the reason.
Verification verifyPicture(const std::string& picture, const SymbolGrid& symbol, const Options& o,
                           const std::string& stored) {
    Verification v;
    if (!decoderAvailable()) return v;
    const Colour ground = o.invertColours ? kBlack : kWhite;
    Raster raster;
    int margin = o.margin;
    switch (o.type) {
        case PictureType::kPng:
            if (!rasterOfPng(picture, ground, raster, v.why)) {
                v.outcome = VerifyOutcome::kUnreadable;
                return v;
            }
            break;
        case PictureType::kBmp:
            if (!rasterOfBmp(picture, raster, v.why)) {
                v.outcome = VerifyOutcome::kUnreadable;
                return v;
            }
            break;
        // From here on the picture's bytes are not looked at; the raster depends on the grid and
        // the options alone.
        case PictureType::kSvg:
        case PictureType::kEps:
        case PictureType::kPdf:
            raster = rasterOfGrid(symbol, o.cell, o.margin, o.style.dark, o.style.light, ground);
            break;
        case PictureType::kGrid:
            // The local margin is changed too, so that whyUnreadable judges the margin really
            // drawn and not the option.
            margin = symbol.micro ? kMicroQuietZoneModules : kQuietZoneModules;
            raster = rasterOfGrid(symbol, kTextPixelsPerModule, margin, kBlack, kWhite, kWhite);
            break;
        case PictureType::kUtf8:
        case PictureType::kAscii:
            raster = rasterOfGrid(symbol, kTextPixelsPerModule, o.margin, kBlack, kWhite, kWhite);
            break;
    }
    const std::optional<std::string> decoded =
        decodeSymbol(raster.grey.data(), raster.width, raster.height, symbol.micro);
    if (!decoded) {
        v.outcome = VerifyOutcome::kUnreadable;
        const bool coloured = o.type == PictureType::kPng || o.type == PictureType::kBmp ||
                              o.type == PictureType::kSvg || o.type == PictureType::kEps ||
                              o.type == PictureType::kPdf;
        // The text types were drawn black on white at a fixed scale, so colours, inversion and
        // cell size are reset in a copy. Otherwise a failure could be blamed on options that never
        // affected the raster.
        Options seenAs = o;
        if (!coloured) {
            seenAs.style = {};
            seenAs.invertColours = false;
            seenAs.cell = kTextPixelsPerModule;
        }
        v.why = whyUnreadable(symbol, seenAs, margin);
    } else if (*decoded != stored) {
        // The bytes read are kept only for a mismatch, where describeFailure needs them to find
        // the first difference.
        v.outcome = VerifyOutcome::kMismatch;
        v.decoded = *decoded;
    } else {
        v.outcome = VerifyOutcome::kMatch;
    }
    return v;
}

std::string describeFailure(const Verification& v, const std::string& stored) {
    switch (v.outcome) {
        case VerifyOutcome::kMatch:
            return "the decoded bytes match the text";
        case VerifyOutcome::kUnavailable:
            return "this tilemark was built without a decoder";
        case VerifyOutcome::kUnreadable:
            return "the decoder could not read the picture" + (v.why.empty() ? "" : ": " + v.why);
        case VerifyOutcome::kMismatch:
            break;
    }
    // Finds the length of the common start, stopping at the end of the shorter string. The message
    // counts from 1: "abX" against "abc" stops at 2 and reports byte 3, and 5 bytes that begin a
    // text of 7 report byte 6.
    std::size_t at = 0;
    while (at < v.decoded.size() && at < stored.size() && v.decoded[at] == stored[at])
        ++at;
    return "the decoder read " + counted(static_cast<long long>(v.decoded.size()), "byte") +
           " that differ from the " + counted(static_cast<long long>(stored.size()), "byte") +
           " of the text from byte " + std::to_string(at + 1) + " on";
}

}  // namespace tilemark::tool
