/*
 * Hands a finished symbol's grid to the builder for the chosen picture type and collects the
 * result as bytes. PDF pages can be checked in two stages: pictureOptionsProblem needs only the
 * options, so it can run before a symbol exists, while pictureSizeProblem needs the symbol's real
 * sides. Cell size, margin and style come from the same Options throughout, and nothing is kept
 * between calls.
 */
#include "tool/render_picture.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "render/bmp_writer.h"
#include "render/eps_writer.h"
#include "render/grid_text.h"
#include "render/pdf_writer.h"
#include "render/png_writer.h"
#include "render/svg_writer.h"
#include "render/terminal_writer.h"
#include "tilemark/tilemark.h"

namespace tilemark::tool {

namespace {

bool renderBmp(const SymbolGrid& symbol, const Options& o, std::string& bytes) {
    // buildBmp writes into a buffer of the caller's, so the string gets its full file size first.
    // Any other returned count than that size is taken as failure.
    bytes.resize(static_cast<std::size_t>(bmpFileBytes(
        pictureSide(symbol.size, o.cell, o.margin), pictureSide(symbol.height, o.cell, o.margin))));
    return buildBmp(symbol.view(), o.cell, o.margin, reinterpret_cast<std::uint8_t*>(bytes.data()),
                    bytes.size(), o.style) == bytes.size();
}

// The largest shorter side and the smallest longer side, in modules, of the symbols of the
// options' kind: every symbol's page is too small when the first's is, too large when the
// second's is.
struct SymbolSides {
    int largestShorter;
    int smallestLonger;
};

SymbolSides symbolSides(const Options& o) {
    if (o.micro) return {17, 11};   // M4 and M1
    if (!o.rmqr) return {177, 21};  // versions 40 and 1
    // The start values lie outside all real sides, so the first version replaces both. The two
    // results may come from different sizes: rMQR ends with 17 (as in R17x139) and 27 (as in
    // R11x27).
    SymbolSides sides{0, 1 << 30};
    int height = 0, width = 0;
    for (int version = 1; tilemark_rmqr_dimensions(version, &height, &width) != 0; ++version) {
        sides.largestShorter = std::max(sides.largestShorter, std::min(height, width));
        sides.smallestLonger = std::min(sides.smallestLonger, std::max(height, width));
    }
    return sides;
}

}  // namespace

std::string pictureOptionsProblem(const Options& o) {
    if (o.type != PictureType::kPdf) return "";
    const SymbolSides sides = symbolSides(o);
    const std::string kind = o.micro ? "Micro QR" : o.rmqr ? "rMQR" : "QR Code";
    const std::string none =
        "no " + kind + " symbol fits a PDF page at -s " + std::to_string(o.cell) + ", --margin " +
        std::to_string(o.margin) +
        (o.style.dotsPerInch != 0 ? " and -d " + std::to_string(o.style.dotsPerInch)
                                  : std::string()) +
        ": ";
    const int largest = sides.largestShorter, smallest = sides.smallestLonger;
    // Passing both tests means only that the kind as a whole is not ruled out; a particular symbol
    // can still be refused by pictureSizeProblem. The same side is passed twice to pdfPageProblem,
    // so for rMQR the message is about a square that is no actual symbol.
    if (pdfPagePoints(largest, o.cell, o.margin, o.style) < kMinPdfPagePoints)
        return none + "at its largest, " +
               pdfPageProblem(largest, largest, o.cell, o.margin, o.style);
    if (pdfPagePoints(smallest, o.cell, o.margin, o.style) > kMaxPdfPagePoints) {
        return none + "at its smallest, " +
               pdfPageProblem(smallest, smallest, o.cell, o.margin, o.style);
    }
    return "";
}

std::string pictureSizeProblem(const SymbolGrid& symbol, const Options& o) {
    if (o.type != PictureType::kPdf) return "";
    return pdfPageProblem(symbol.size, symbol.height, o.cell, o.margin, o.style);
}

// On failure `bytes` may already have been resized or changed, so callers must go by the return
// value.
bool renderPicture(const SymbolGrid& symbol, const Options& o, std::string& bytes,
                   std::string& error) {
    // Used by the two text pictures, UTF-8 and ASCII; the other coloured types take their colours
    // from o.style.
    const TerminalColours colours =
        o.invert ? TerminalColours::kDarkOnLight : TerminalColours::kLightOnDark;
    try {
        switch (o.type) {
            case PictureType::kBmp:
                if (renderBmp(symbol, o, bytes)) return true;
                error = "the BMP picture could not be made";
                return false;
            case PictureType::kPng: {
                // The PNG is built in a byte vector and then copied to the string, so both are in
                // memory for a moment.
                std::vector<std::uint8_t> png;
                if (!buildPng(symbol.view(), o.cell, o.margin, png, error, o.style)) {
                    error = "the PNG picture could not be made: " + error;
                    return false;
                }
                bytes.assign(png.begin(), png.end());
                return true;
            }
            case PictureType::kSvg:
                bytes = buildSvg(symbol.view(), o.cell, o.margin, o.style);
                return true;
            case PictureType::kEps:
                bytes = buildEps(symbol.view(), o.cell, o.margin, o.style);
                return true;
            case PictureType::kPdf:
                if (buildPdf(symbol.view(), o.cell, o.margin, bytes, error, o.style)) return true;
                error = "the PDF picture could not be made: " + error;
                return false;
            case PictureType::kUtf8:
                bytes = buildUtf8Picture(symbol.view(), o.margin, colours);
                return true;
            case PictureType::kAscii:
                bytes = buildAsciiPicture(symbol.view(), o.margin, colours);
                return true;
            case PictureType::kGrid:
                bytes = buildGridText(symbol.view());
                return true;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory in a builder becomes an ordinary error with the picture's size in
        // it, as cell size and margin can make a small symbol's picture huge.
        error = "not enough memory for a picture of " +
                std::to_string(pictureSide(symbol.size, o.cell, o.margin)) + " x " +
                std::to_string(pictureSide(symbol.height, o.cell, o.margin)) +
                " pixels; choose a smaller cell size (-s)";
        return false;
    }
    // Reached only when o.type holds none of the listed values. Without a default label, compilers
    // can warn when a new type has no case.
    error = "unknown picture type";
    return false;
}

}  // namespace tilemark::tool
