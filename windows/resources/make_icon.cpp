// Writes the program's icon: a 32 x 32, 16-colour .ico showing a black symbol on white,
// made by the project's own encoder. Usage: tilemark_make_icon OUTPUT.ico
// The committed windows/resources/tilemark.ico is this program's output; a test keeps them equal.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "encoder/encoder.h"

namespace {

constexpr int kSide = 32;
constexpr int kRowBytes = kSide / 2;      // two 4-bit pixels per byte
constexpr int kMaskRowBytes = kSide / 8;  // one bit per pixel, rows already a multiple of 4
constexpr int kPaletteEntries = 16;
constexpr int kImageBytes = 40 + kPaletteEntries * 4 + kRowBytes * kSide + kMaskRowBytes * kSide;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kWhite = 15;

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, unsigned value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// ICONDIR and its one ICONDIRENTRY, then the image's BITMAPINFOHEADER, whose height counts the
// colour and the mask rows.
void appendHeaders(std::vector<std::uint8_t>& ico) {
    put16(ico, 0);  // ICONDIR: reserved, type 1 (icon), one image
    put16(ico, 1);
    put16(ico, 1);
    ico.push_back(kSide);  // ICONDIRENTRY: width, height, colours, reserved
    ico.push_back(kSide);
    ico.push_back(kPaletteEntries);
    ico.push_back(0);
    put16(ico, 1);  // planes
    put16(ico, 4);  // bits per pixel
    put32(ico, kImageBytes);
    put32(ico, 22);  // the image follows the one entry

    put32(ico, 40);
    put32(ico, kSide);
    put32(ico, 2 * kSide);
    put16(ico, 1);
    put16(ico, 4);
    put32(ico, 0);
    put32(ico, kRowBytes * kSide + kMaskRowBytes * kSide);
    put32(ico, 0);
    put32(ico, 0);
    put32(ico, kPaletteEntries);
    put32(ico, 0);
}

// The 16 standard colours, blue-green-red-reserved; only black and white are used.
void appendPalette(std::vector<std::uint8_t>& ico) {
    static constexpr std::uint8_t kPalette[kPaletteEntries][3] = {
        {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    for (const auto& colour : kPalette) {
        ico.push_back(colour[2]);
        ico.push_back(colour[1]);
        ico.push_back(colour[0]);
        ico.push_back(0);
    }
}

// The symbol centred on white, bottom row first, two pixels a byte; then the mask, fully opaque.
void appendPixels(std::vector<std::uint8_t>& ico, const tilemark::EncoderState& state) {
    const int offset = (kSide - state.size) / 2;
    for (int row = kSide - 1; row >= 0; --row) {
        for (int column = 0; column < kSide; column += 2) {
            std::uint8_t pair = 0;
            for (int half = 0; half < 2; ++half) {
                const int x = column + half - offset;
                const int y = row - offset;
                const bool inside = x >= 0 && y >= 0 && x < state.size && y < state.size;
                const bool dark = inside && state.grid.at(x, y) != 0;
                pair = static_cast<std::uint8_t>(pair << 4 | (dark ? kBlack : kWhite));
            }
            ico.push_back(pair);
        }
    }
    ico.insert(ico.end(), kMaskRowBytes * kSide, 0);
}

bool writeWhole(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::perror(path);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "tilemark_make_icon: could not write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tilemark_make_icon OUTPUT.ico\n");
        return 2;
    }
    const auto state = std::make_unique<tilemark::EncoderState>();
    // Version 1 (21 modules) at one pixel per module leaves a white margin of 5 to 6 pixels.
    if (tilemark::generateSymbol(*state, tilemark::kLevelM, 1, 0, -1, "Tilemark", 8) != 1) {
        std::fprintf(stderr, "tilemark_make_icon: the icon's symbol could not be made\n");
        return 1;
    }
    std::vector<std::uint8_t> ico;
    appendHeaders(ico);
    appendPalette(ico);
    appendPixels(ico, *state);
    return writeWhole(argv[1], ico) ? 0 : 1;
}
