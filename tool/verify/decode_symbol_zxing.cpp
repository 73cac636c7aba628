// decodeSymbol through zxing-cpp.
#include <ZXing/ReadBarcode.h>

#include "tool/verify/decode_symbol.h"

namespace tilemark::tool {

bool decoderAvailable() {
    return true;
}

std::string decoderProblem() {
    return "";
}

std::optional<std::string> decodeSymbol(const std::uint8_t* pixels, int width, int height,
                                        bool micro) {
    ZXing::DecodeHints hints;
    hints.setFormats(micro ? ZXing::BarcodeFormat::MicroQRCode : ZXing::BarcodeFormat::QRCode);
    // The picture is a clean rendering, so any leniency would only hide faults.
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    const ZXing::Result result =
        ZXing::ReadBarcode({pixels, width, height, ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid()) return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace tilemark::tool
