#include "png_writer.h"

#include <libdeflate.h>

#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "bit_board.h"
#include "bmp_writer.h"

namespace tilemark {

namespace {

constexpr std::size_t kMaxRawBytes = std::size_t{1} << 30;
// Measured on 500 short URLs at cells 2 and 5: level 1 makes files 6 % larger for 12 % fewer
// instructions a picture; level 9 saves 2 % more bytes for 25 % more instructions at cell 5.
constexpr int kCompressionLevel = 6;

// One compressor a thread, made at its first picture: making one is most of the cost of a
// small picture.
struct Compressor {
    libdeflate_compressor* c = nullptr;
    ~Compressor() {
        if (c != nullptr) libdeflate_free_compressor(c);
    }
};

// A buffer that keeps its largest size, so that pictures of one size allocate once.
struct Scratch {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;

    std::uint8_t* reserve(std::size_t n) {
        if (n > capacity) {
            bytes.reset(new std::uint8_t[n]);  // no value initialisation: every byte is written
            capacity = n;
        }
        return bytes.get();
    }
};

struct ThreadState {
    Compressor compressor;
    Scratch raw;         // the filtered pixel rows
    Scratch compressed;  // the zlib stream of the IDAT chunk
};

thread_local ThreadState state;

// Packs pixel bits into bytes, most significant bit first, 64 at a time.
class PixelPacker {
  public:
    explicit PixelPacker(std::uint8_t* out) : out_(out) {}

    // Appends `count` pixels of bit 1 (light) or 0 (dark).
    void put(bool light, long long count) {
        while (count > 0) {
            const int room = 64 - used_;
            const int k = count < room ? static_cast<int>(count) : room;
            if (light) {
                const std::uint64_t from = ~std::uint64_t{0} >> used_;
                acc_ |= used_ + k == 64 ? from : from ^ (~std::uint64_t{0} >> (used_ + k));
            }
            used_ += k;
            count -= k;
            if (used_ == 64) {
                const std::uint64_t bigEndian = byteSwap(acc_);
                std::memcpy(out_, &bigEndian, 8);
                out_ += 8;
                acc_ = 0;
                used_ = 0;
            }
        }
    }

    // Writes the pixels still held; the bits after them in the last byte are 0.
    void finish() {
        const std::uint64_t bigEndian = byteSwap(acc_);
        std::memcpy(out_, &bigEndian, static_cast<std::size_t>((used_ + 7) / 8));
    }

  private:
    std::uint8_t* out_;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// The pixel row of module row `bits`, bit 1 = light: margin, then each run of modules of one
// colour at once, found 64 modules at a time, then margin.
void drawModuleRow(const std::uint8_t* bits, int size, int cell, long long marginPixels,
                   std::uint8_t* out) {
    // The row with room to read 64 modules from any start; the modules past `size` are cut off.
    std::uint8_t row[moduleRowBytes(kMaxModules) + 8] = {};
    std::memcpy(row, bits, moduleRowBytes(size));
    PixelPacker packer(out);
    packer.put(true, marginPixels);
    int x = 0;
    while (x < size) {
        std::uint64_t window;
        std::memcpy(&window, row + (x >> 3), 8);
        window = byteSwap(window) << (x & 7);  // module x in the top bit
        const bool dark = (window >> 63) != 0;
        // Modules left in the window: 64 less the bits shifted out, at least 57.
        const int seen = 64 - (x & 7);
        int run = std::countl_zero(dark ? ~window : window);
        if (run > seen) run = seen;
        if (run > size - x) run = size - x;
        packer.put(!dark, static_cast<long long>(run) * cell);
        x += run;
    }
    packer.put(true, marginPixels);
    packer.finish();
}

void putU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Appends a chunk: length, type, data and the CRC-32 of type and data.
void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
                 std::size_t length) {
    std::uint8_t head[8];
    putU32(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    out.insert(out.end(), head, head + 8);
    if (length > 0) out.insert(out.end(), data, data + length);
    // The CRC of a null buffer is libdeflate's initial value, whatever came before.
    std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (length > 0) crc = libdeflate_crc32(crc, data, length);
    std::uint8_t tail[4];
    putU32(tail, crc);
    out.insert(out.end(), tail, tail + 4);
}

// The filtered image: each pixel row is a filter byte (0, none) and its pixels. The rows of one
// module row are copies of the first, which the compressor turns into one back-reference.
std::size_t fillRaw(const ModuleBitRows& symbol, int cell, int margin, long long side,
                    std::uint8_t* raw) {
    const std::size_t rowBytes = static_cast<std::size_t>((side + 7) / 8);
    const std::size_t stride = rowBytes + 1;
    const long long marginRows = static_cast<long long>(margin) * cell;
    std::uint8_t* p = raw;
    const std::uint8_t* marginRow = p;
    p[0] = 0;
    std::memset(p + 1, 0xFF, rowBytes);
    for (long long i = 0; i < marginRows; ++i, p += stride)
        if (i > 0) std::memcpy(p, marginRow, stride);
    for (int y = 0; y < symbol.size; ++y) {
        const std::uint8_t* first = p;
        p[0] = 0;
        drawModuleRow(symbol.row(y), symbol.size, cell, marginRows, p + 1);
        p += stride;
        for (int i = 1; i < cell; ++i, p += stride)
            std::memcpy(p, first, stride);
    }
    for (long long i = 0; i < marginRows; ++i, p += stride)
        std::memcpy(p, marginRow, stride);
    return static_cast<std::size_t>(p - raw);
}

}  // namespace

bool buildPng(const ModuleBitRows& symbol, int cell, int margin, std::vector<std::uint8_t>& out,
              std::string& error, const PictureStyle& style) {
    out.clear();
    const int size = symbol.size;
    if (size < 11 || size > kMaxModules || cell < 1 || cell > 0xFFFF || margin < 0 ||
        margin > 0xFFFF) {
        error = "picture size out of range";
        return false;
    }
    const long long side = pictureSide(size, cell, margin);
    const long long rawBytes = side * ((side + 7) / 8 + 1);
    if (rawBytes > static_cast<long long>(kMaxRawBytes)) {
        error = "picture of " + std::to_string(side) + " x " + std::to_string(side) +
                " pixels is larger than the PNG writer's 1 GiB";
        return false;
    }
    ThreadState& s = state;
    try {
        if (s.compressor.c == nullptr)
            s.compressor.c = libdeflate_alloc_compressor(kCompressionLevel);
        if (s.compressor.c == nullptr) throw std::bad_alloc();
        std::uint8_t* raw = s.raw.reserve(static_cast<std::size_t>(rawBytes));
        const std::size_t filled = fillRaw(symbol, cell, margin, side, raw);
        const std::size_t bound = libdeflate_zlib_compress_bound(s.compressor.c, filled);
        std::uint8_t* zlib = s.compressed.reserve(bound);
        const std::size_t zlibBytes =
            libdeflate_zlib_compress(s.compressor.c, raw, filled, zlib, bound);
        if (zlibBytes == 0) {
            error = "the compressor failed";
            return false;
        }

        const bool grey = isBlackOnWhite(style);
        out.reserve(zlibBytes + 128);
        static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        out.assign(kSignature, kSignature + 8);
        // Width, height, bit depth 1, colour type (0 grey, 3 palette), deflate, filters of
        // method 0, no interlace.
        std::uint8_t header[13] = {};
        putU32(header, static_cast<std::uint32_t>(side));
        putU32(header + 4, static_cast<std::uint32_t>(side));
        header[8] = 1;
        header[9] = grey ? 0 : 3;
        appendChunk(out, "IHDR", header, sizeof header);
        if (!grey) {
            // Index 0 dark, 1 light, as the pixel bits.
            const Colour dark = paintOver(style.dark, style.light);
            const Colour& light = style.light;
            const std::uint8_t palette[6] = {dark.red,  dark.green,  dark.blue,
                                             light.red, light.green, light.blue};
            appendChunk(out, "PLTE", palette, sizeof palette);
            if (dark.alpha != 255 || light.alpha != 255) {
                const std::uint8_t alpha[2] = {dark.alpha, light.alpha};
                appendChunk(out, "tRNS", alpha, sizeof alpha);
            }
        }
        if (style.dotsPerInch != 0) {
            std::uint8_t phys[9] = {};
            const std::uint32_t perMetre = pixelsPerMetre(style.dotsPerInch);
            putU32(phys, perMetre);
            putU32(phys + 4, perMetre);
            phys[8] = 1;  // the unit is the metre
            appendChunk(out, "pHYs", phys, sizeof phys);
        }
        appendChunk(out, "IDAT", zlib, zlibBytes);
        appendChunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        error = "not enough memory";
        return false;
    }
    return true;
}

bool buildPng(const ModuleGrid& grid, int size, int cell, int margin,
              std::vector<std::uint8_t>& out, std::string& error, const PictureStyle& style) {
    if (size < 0 || size > kMaxModules) size = 0;  // refused as out of range
    constexpr std::size_t stride = moduleRowBytes(kMaxModules);
    std::uint8_t packed[kMaxModules * stride];
    for (int y = 0; y < size; ++y) {
        for (int byte = 0; byte * 8 < size; ++byte) {
            unsigned bits = 0;
            for (int x = byte * 8; x < byte * 8 + 8; ++x)
                bits = bits << 1 | (x < size && grid.at(x, y) != 0 ? 1u : 0u);
            packed[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(byte)] =
                static_cast<std::uint8_t>(bits);
        }
    }
    return buildPng(ModuleBitRows{size, packed, stride}, cell, margin, out, error, style);
}

}  // namespace tilemark
