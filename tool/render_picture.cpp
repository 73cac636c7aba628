#include "tool/render_picture.h"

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

namespace tilemark::tool {

namespace {

bool renderBmp(const SymbolGrid& symbol, const Options& o, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(bmpFileBytes(
        pictureSide(symbol.size, o.cell, o.margin), pictureSide(symbol.height, o.cell, o.margin))));
    return buildBmp(symbol.view(), o.cell, o.margin, reinterpret_cast<std::uint8_t*>(bytes.data()),
                    bytes.size(), o.style) == bytes.size();
}

}  // namespace

bool renderPicture(const SymbolGrid& symbol, const Options& o, std::string& bytes,
                   std::string& error) {
    const TerminalColours colours =
        o.invert ? TerminalColours::kDarkOnLight : TerminalColours::kLightOnDark;
    try {
        switch (o.type) {
            case PictureType::kBmp:
                if (renderBmp(symbol, o, bytes)) return true;
                error = "the BMP picture could not be made";
                return false;
            case PictureType::kPng: {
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
        error = "not enough memory for a picture of " +
                std::to_string(pictureSide(symbol.size, o.cell, o.margin)) + " x " +
                std::to_string(pictureSide(symbol.height, o.cell, o.margin)) +
                " pixels; choose a smaller cell size (-s)";
        return false;
    }
    error = "unknown picture type";
    return false;
}

}  // namespace tilemark::tool
