#include "render/png_writer.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "render/picture_geometry.h"
#include "render/row_deflate.h"

namespace tilemark {

namespace {

constexpr int kMaxSize = GridView::kMaxSize;

// A symbol's modules as rows of bits: module (x, y) is bit 7 - x % 8 of byte x / 8 of row y,
// 1 = dark; rows start `stride` bytes apart. Bits past `width` are ignored.
struct ModuleBitRows {
    int width = 0;  // modules per row
    int height = 0;
    const std::uint8_t* bits = nullptr;
    std::size_t stride = 0;

    const std::uint8_t* row(int y) const { return bits + static_cast<std::size_t>(y) * stride; }
};

// Bytes of one row of ModuleBitRows for `size` modules.
constexpr std::size_t moduleRowBytes(int size) {
    return (static_cast<std::size_t>(size) + 7) / 8;
}

// The bytes of v in reverse order, in three swaps of halves (compilers make it one instruction).
constexpr std::uint64_t reverseBytes(std::uint64_t v) {
    v = (v & 0x00FF00FF00FF00FFu) << 8 | (v >> 8 & 0x00FF00FF00FF00FFu);
    v = (v & 0x0000FFFF0000FFFFu) << 16 | (v >> 16 & 0x0000FFFF0000FFFFu);
    return v << 32 | v >> 32;
}

// The first `bytes` bytes of v, most significant first.
void storeBigEndian(std::uint8_t* p, std::uint64_t v, std::size_t bytes = 8) {
    if constexpr (std::endian::native == std::endian::little) {
        v = reverseBytes(v);
        std::memcpy(p, &v, bytes);
    } else {
        for (std::size_t k = 0; k < bytes; ++k)
            p[k] = static_cast<std::uint8_t>(v >> (56 - 8 * k));
    }
}

// Eight bytes, the first most significant.
std::uint64_t loadBigEndian(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = reverseBytes(v);
    return v;
}

// Eight bytes, the first least significant.
std::uint64_t loadLittleEndian(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = reverseBytes(v);
    return v;
}

constexpr long long kMaxRawBytes = 1LL << 30;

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
                storeBigEndian(out_, acc_);
                out_ += 8;
                acc_ = 0;
                used_ = 0;
            }
        }
    }

    // Appends the `count` (1..64) pixels at the top of `pixels`; the bits below them are 0.
    void putBits(std::uint64_t pixels, int count) {
        acc_ |= pixels >> used_;
        if (used_ + count < 64) {
            used_ += count;
            return;
        }
        storeBigEndian(out_, acc_);
        out_ += 8;
        acc_ = used_ == 0 ? 0 : pixels << (64 - used_);
        used_ = used_ + count - 64;
    }

    // Writes the pixels still held; the bits after them in the last byte are 0.
    void finish() { storeBigEndian(out_, acc_, static_cast<std::size_t>((used_ + 7) / 8)); }

  private:
    std::uint8_t* out_;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// The pixels of 8 modules, for cells of at most 8 pixels: of(b) is the 8 * cell pixels of
// module byte b at the top, bit 1 = light. Kept a thread for one cell size at a time, each entry
// made when first needed: a picture uses few of the 256. Plain data, so that a thread needs no
// memory to have one.
struct ModuleSpread {
    int cell = 0;
    std::uint64_t made[4] = {};  // bit b % 64 of made[b / 64]: spread[b] is made
    std::uint64_t spread[256];

    std::uint64_t of(unsigned b) {
        if ((made[b >> 6] >> (b & 63) & 1) == 0) {
            const std::uint64_t ones = (std::uint64_t{1} << cell) - 1;
            std::uint64_t v = 0;
            for (int m = 0; m < 8; ++m)
                v = v << cell | (((b >> (7 - m)) & 1) != 0 ? 0 : ones);
            spread[b] = v << (64 - 8 * cell);
            made[b >> 6] |= std::uint64_t{1} << (b & 63);
        }
        return spread[b];
    }

    void use(int c) {
        if (c == cell) return;
        cell = c;
        for (std::uint64_t& word : made)
            word = 0;
    }
};

thread_local ModuleSpread moduleSpread;

// The pixel row of module row `bits`, bit 1 = light, between margins. Cells of up to 8 pixels
// go a module byte at a time through a table; larger cells a run of one colour at a time, found
// 64 modules at a time.
void drawModuleRow(const std::uint8_t* bits, int size, int cell, long long marginPixels,
                   std::uint8_t* out) {
    PixelPacker packer(out);
    packer.put(true, marginPixels);
    if (cell <= 8) {
        ModuleSpread& table = moduleSpread;
        table.use(cell);
        const int whole = size / 8;
        for (int j = 0; j < whole; ++j)
            packer.putBits(table.of(bits[j]), 8 * cell);
        const int rest = size % 8;
        if (rest > 0) {
            const int count = rest * cell;
            packer.putBits(table.of(bits[whole]) & ~(~std::uint64_t{0} >> count), count);
        }
    } else {
        // The row with room to read 64 modules from any start; the modules past `size` are cut
        // off.
        std::uint8_t row[moduleRowBytes(kMaxSize) + 8] = {};
        std::memcpy(row, bits, moduleRowBytes(size));
        int x = 0;
        while (x < size) {
            const std::uint64_t window = loadBigEndian(row + (x >> 3)) << (x & 7);  // x on top
            const bool dark = (window >> 63) != 0;
            // Modules left in the window: 64 less the bits shifted out, at least 57.
            const int seen = 64 - (x & 7);
            int run = std::countl_zero(dark ? ~window : window);
            if (run > seen) run = seen;
            if (run > size - x) run = size - x;
            packer.put(!dark, static_cast<long long>(run) * cell);
            x += run;
        }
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

// Appends a chunk's length and type; its data follows, then closeChunk.
std::size_t openChunk(std::vector<std::uint8_t>& out, const char (&type)[5]) {
    const std::size_t start = out.size();
    out.insert(out.end(), 8, 0);
    std::memcpy(out.data() + start + 4, type, 4);
    return start;
}

// Fills in the length of the chunk that starts at `start` and appends the CRC-32 of its type
// and data.
void closeChunk(std::vector<std::uint8_t>& out, std::size_t start) {
    const std::size_t length = out.size() - start - 8;
    putU32(out.data() + start, static_cast<std::uint32_t>(length));
    std::uint8_t crc[4];
    putU32(crc, crc32(0, out.data() + start + 4, length + 4));
    out.insert(out.end(), crc, crc + 4);
}

void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
                 std::size_t length) {
    const std::size_t start = openChunk(out, type);
    out.insert(out.end(), data, data + length);
    closeChunk(out, start);
}

// The distinct filtered rows, each a filter byte (0, none) and its pixels: row 0 the margin's,
// row 1 + y module row y's; and the order in which the picture repeats them.
void drawRows(const ModuleBitRows& symbol, int cell, int margin, std::size_t stride,
              std::uint8_t* rows, RowRun* runs, int& runCount) {
    const long long marginRows = static_cast<long long>(margin) * cell;
    rows[0] = 0;
    std::memset(rows + 1, 0xFF, stride - 1);
    runCount = 0;
    if (marginRows > 0) runs[runCount++] = {0, marginRows};
    for (int y = 0; y < symbol.height; ++y) {
        std::uint8_t* row = rows + static_cast<std::size_t>(y + 1) * stride;
        row[0] = 0;
        drawModuleRow(symbol.row(y), symbol.width, cell, marginRows, row + 1);
        runs[runCount++] = {y + 1, cell};
    }
    if (marginRows > 0) runs[runCount++] = {0, marginRows};
}

// Packs the view's rows into bits, eight modules at a time: the eight 0/1 bytes, as one
// little-endian number, times 0x8040201008040201 have the first in bit 63 down to the last in
// bit 56, and no two products meet.
void packRows(GridView grid, std::uint8_t* packed, std::size_t stride) {
    std::uint8_t row[kMaxSize + 8] = {};
    for (int y = 0; y < grid.height(); ++y) {
        grid.row(y, row);
        std::uint8_t* out = packed + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < grid.width(); x += 8) {
            *out++ =
                static_cast<std::uint8_t>((loadLittleEndian(row + x) * 0x8040201008040201u) >> 56);
        }
    }
}

// The signature and the chunks before the pixels: IHDR, the palette and its alpha unless grey,
// and pHYs for a resolution.
void appendHeader(std::vector<std::uint8_t>& out, long long width, long long height,
                  const PictureStyle& style) {
    const bool grey = isBlackOnWhite(style);
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(kSignature, kSignature + 8);
    // Width, height, bit depth 1, colour type (0 grey, 3 palette), deflate, filters of
    // method 0, no interlace.
    std::uint8_t header[13] = {};
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header + 4, static_cast<std::uint32_t>(height));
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
}

// Whether the symbol, cell and margin make a picture the writer takes; else false with `error`
// set.
bool sizeFits(const ModuleBitRows& symbol, int cell, int margin, std::string& error) {
    if (symbol.width < 11 || symbol.width > kMaxSize || symbol.height < 7 ||
        symbol.height > kMaxSize || cell < 1 || cell > 0xFFFF || margin < 0 || margin > 0xFFFF) {
        error = "picture size out of range";
        return false;
    }
    const long long side = pictureSide(symbol.width, cell, margin);
    const long long pictureHeight = pictureSide(symbol.height, cell, margin);
    if (pictureHeight * ((side + 7) / 8 + 1) > kMaxRawBytes) {
        error = "picture of " + std::to_string(side) + " x " + std::to_string(pictureHeight) +
                " pixels is larger than the PNG writer's 1 GiB";
        return false;
    }
    return true;
}

bool writePng(const ModuleBitRows& symbol, int cell, int margin, std::vector<std::uint8_t>& out,
              std::string& error, const PictureStyle& style) {
    out.clear();
    if (!sizeFits(symbol, cell, margin, error)) return false;
    const long long side = pictureSide(symbol.width, cell, margin);
    const long long pictureHeight = pictureSide(symbol.height, cell, margin);
    try {
        const std::size_t stride = static_cast<std::size_t>((side + 7) / 8) + 1;
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(symbol.height + 1) * stride);
        RowRun runs[kMaxSize + 2];
        int runCount = 0;
        drawRows(symbol, cell, margin, stride, rows.data(), runs, runCount);
        // Mostly a token a byte of the distinct rows; the file about half as many bytes.
        std::vector<std::uint32_t> tokens;
        tokens.reserve(rows.size() + static_cast<std::size_t>(runCount) * 2);
        out.reserve(rows.size() / 2 + 200);
        appendHeader(out, side, pictureHeight, style);
        const std::size_t idat = openChunk(out, "IDAT");
        deflateRows(rows.data(), stride, runs, runCount, tokens, out);
        closeChunk(out, idat);
        appendChunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        error = "not enough memory";
        return false;
    }
    return true;
}

}  // namespace

bool buildPng(GridView grid, int cell, int margin, std::vector<std::uint8_t>& out,
              std::string& error, const PictureStyle& style) {
    const bool inRange = grid.width() > 0 && grid.width() <= kMaxSize && grid.height() > 0 &&
                         grid.height() <= kMaxSize;
    const int width = inRange ? grid.width() : 0, height = inRange ? grid.height() : 0;
    constexpr std::size_t stride = moduleRowBytes(kMaxSize);
    std::uint8_t packed[kMaxSize * stride];
    if (inRange) packRows(grid, packed, stride);
    return writePng(ModuleBitRows{width, height, packed, stride}, cell, margin, out, error, style);
}

}  // namespace tilemark
