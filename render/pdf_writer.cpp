/*
 * Builds a one-page PDF in a string. buildPdf checks the page size and compresses the drawing
 * operators first, and only then starts a PdfFile on the output. PdfFile notes the byte offset of
 * each object as add appends it, and finish turns those offsets into the cross-reference table.
 * Objects refer to one another by fixed numbers, so the order of the add calls in buildPdf
 * matters.
 */
#include "render/pdf_writer.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "render/module_outline.h"
#include "render/vector_units.h"

namespace tilemark {

namespace {

void appendColour(std::string& content, Colour c) {
    appendText(content, decimalText(c.red / 255.0), " ", decimalText(c.green / 255.0), " ",
               decimalText(c.blue / 255.0), " rg\n");
}

// Whether a fill needs an opacity other than 1.
bool hasOpacity(const PictureStyle& style) {
    // A light alpha of 0 does not count, because that square is not painted at all.
    return style.dark.alpha != 255 || (style.light.alpha != 255 && style.light.alpha != 0);
}

// The content stream, in module units with y downwards after its one transformation.
std::string pageContent(GridView grid, int margin, const PictureStyle& style,
                        const std::string& unit, const std::string& pageHeight) {
    std::string content;
    // Maps (x, y) to (unit * x, pageHeight - unit * y), since PDF's own y runs upwards. With 21
    // modules, cell 4, margin 4 and no resolution the page is 116 points high, and corner (4, 4)
    // lands at (16, 100).
    appendText(content, unit, " 0 0 -", unit, " 0 ", pageHeight, " cm\n");
    // Each fill sets its opacity when either is translucent: a graphics state lasts.
    const bool translucent = hasOpacity(style);
    if (style.light.alpha != 0) {
        if (translucent) content += "/Light gs\n";
        appendColour(content, style.light);
        appendText(content, "0 0 ", std::to_string(grid.width() + 2 * margin), " ",
                   std::to_string(grid.height() + 2 * margin), " re f\n");
    }
    if (translucent) content += "/Dark gs\n";
    appendColour(content, style.dark);
    for (const std::vector<OutlineCorner>& loop : darkModuleOutline(grid)) {
        // The first corner of a loop moves the pen; the later ones draw lines to it.
        const char* op = " m";
        for (const OutlineCorner& c : loop) {
            appendText(content, std::to_string(c.x + margin), " ", std::to_string(c.y + margin), op,
                       " ");
            op = " l";
        }
        // Closes the loop with its last side, which the outline leaves out by not repeating the
        // first corner.
        content += "h\n";
    }
    // One fill for all loops together: a light hole runs against the loop around it, so their
    // windings cancel to 0 under the nonzero rule. Filling loop by loop would paint the holes
    // dark.
    content += "f\n";
    return content;
}

// zlib's default level: on these repetitive pages it is both smaller and six times faster
// than level 9.
bool deflate(const std::string& in, std::string& out) {
    // The worst-case size, so the output buffer cannot be too small. compress2 reads length as the
    // capacity and replaces it with the bytes really written, to which the string is then cut.
    uLongf length = compressBound(static_cast<uLong>(in.size()));
    out.resize(length);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return false;
    }
    out.resize(length);
    return true;
}

// A PDF file built object by object, with the cross-reference table at the end.
class PdfFile {
  public:
    // Keeps a reference, so the string must outlive this object. Its old content is replaced,
    // which makes out_.size() the offset from the start of the file.
    explicit PdfFile(std::string& out) : out_(out) {
        // The comment of bytes above 127 marks the file as binary for transfer programs.
        out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    }

    // The next object, numbered from 1, its body given in pieces.
    template <class... Pieces>
    void add(const Pieces&... body) {
        // Taken before the object's text is appended, so it points at the object's number. The
        // size after the push is that number: 1 for the first object, whose offset is 15.
        offsets_.push_back(out_.size());
        appendText(out_, std::to_string(offsets_.size()), " 0 obj\n", body..., "\nendobj\n");
    }

    // Call it once, after the last add. The count is one more than the objects added, because
    // entry 0 heads the list of free objects: six objects give 7.
    void finish() {
        const std::size_t xref = out_.size();
        const std::string count = std::to_string(offsets_.size() + 1);
        appendText(out_, "xref\n0 ", count, "\n0000000000 65535 f\r\n");
        for (std::size_t offset : offsets_) {
            // Each entry must be exactly 20 bytes, as readers find one by multiplying: 10 digits,
            // a space, 5 digits, a space, the letter and two line-end bytes. The 21st holds the
            // terminating zero.
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
            out_ += entry;
        }
        appendText(out_, "trailer\n<< /Size ", count, " /Root 1 0 R >>\nstartxref\n",
                   std::to_string(xref), "\n%%EOF\n");
    }

  private:
    std::string& out_;
    std::vector<std::size_t> offsets_;
};

}  // namespace

namespace {

// Serves both the limit check and the MediaBox, so the side that is checked is the side that is
// written.
Length pageSideLength(int modules, int cell, int margin, const PictureStyle& style) {
    return pixelLength(static_cast<long long>(modules + 2 * margin) * cell, style.dotsPerInch,
                       kPointsPerInch);
}

}  // namespace

double pdfPagePoints(int modules, int cell, int margin, const PictureStyle& style) {
    const Length length = pageSideLength(modules, cell, margin, style);
    return static_cast<double>(length.numerator) / static_cast<double>(length.denominator);
}

std::string pdfPageProblem(int width, int height, int cell, int margin, const PictureStyle& style) {
    // Readers refuse or clamp a page outside PDF's limits instead of showing it as it is.
    for (const int modules : {width, height}) {
        // Width first, then height; the first side outside is the one reported. A side of exactly
        // 3 or 14,400 points passes, while 21 modules with margin 4 and cell 500 make 14,500 and
        // fail.
        const double points = pdfPagePoints(modules, cell, margin, style);
        if (points < kMinPdfPagePoints || points > kMaxPdfPagePoints) {
            return "the page would be " + decimalText(points, 4) +
                   " pt a side, and PDF pages are " + std::to_string(kMinPdfPagePoints) +
                   " to 14,400 pt: give " +
                   (points < kMinPdfPagePoints ? "a larger -s or a smaller -d"
                                               : "a smaller -s or a larger -d");
        }
    }
    return "";
}

bool buildPdf(GridView grid, int cell, int margin, std::string& out, std::string& error,
              const PictureStyle& style) {
    // Also clears an error left from an earlier call when the page fits.
    error = pdfPageProblem(grid.width(), grid.height(), cell, margin, style);
    if (!error.empty()) {
        out.clear();
        return false;
    }
    const Length widthLength = pageSideLength(grid.width(), cell, margin, style);
    const Length heightLength = pageSideLength(grid.height(), cell, margin, style);
    const std::string unit = lengthText(pixelLength(cell, style.dotsPerInch, kPointsPerInch));
    const std::string width = lengthText(widthLength), height = lengthText(heightLength);
    std::string stream;
    if (!deflate(pageContent(grid, margin, style, unit, height), stream)) {
        out.clear();
        error = "zlib could not compress the page";
        return false;
    }
    // Uses the same test as pageContent, so the names its gs operators select are defined whenever
    // they appear.
    const std::string states = hasOpacity(style) ? " /Light 5 0 R /Dark 6 0 R" : "";

    PdfFile pdf(out);
    // The calls number the objects: 1 catalog, 2 page tree, 3 page, 4 content, 5 light state, 6
    // dark state. An object added in between would shift the later numbers and break the
    // references written in the bodies.
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ", width, " ", height,
            "] /Resources << /ExtGState <<", states, " >> >> /Contents 4 0 R >>");
    // The length counts the compressed bytes alone, without the line break before endstream.
    pdf.add("<< /Length ", std::to_string(stream.size()), " /Filter /FlateDecode >>\nstream\n",
            stream, "\nendstream");
    pdf.add("<< /Type /ExtGState /ca ", decimalText(style.light.alpha / 255.0), " >>");
    pdf.add("<< /Type /ExtGState /ca ", decimalText(style.dark.alpha / 255.0), " >>");
    pdf.finish();
    return true;
}

}  // namespace tilemark
