/*
 * Sends a request to libqrencode or zxing-cpp through one helper for each library. The encodeWith
 * functions copy the helper's result into a Symbol for checking, and the run functions discard it
 * for timing, so what is checked and what is timed is the same library call. Levels are cast
 * straight from 0..3, which relies on both libraries ordering them L, M, Q, H.
 */
#include "bench/peers.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>

// libqrencode exports the encoder with a given mask, but its header does not declare it.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

// zxing-cpp 1.4 exports its QR Code encoder, which takes a mask, without installing its header;
// these declarations match the exported function and its result.
namespace ZXing::QRCode {
enum class ErrorCorrectionLevel { Low, Medium, Quality, High, Invalid };
enum class CodecMode { TERMINATOR = 0 };
class Version;
// Encode returns this by value, so the members' order and types must match the library's own;
// otherwise `matrix` would be read from the wrong place.
class EncodeResult {
  public:
    ErrorCorrectionLevel ecLevel = ErrorCorrectionLevel::Invalid;
    CodecMode mode = CodecMode::TERMINATOR;
    const Version* version = nullptr;
    int maskPattern = -1;
    BitMatrix matrix;
};
EncodeResult Encode(const std::wstring& content, ErrorCorrectionLevel ecLevel,
                    CharacterSet encoding, int versionNumber, bool useGs1Format, int maskPattern);
}  // namespace ZXing::QRCode

namespace tilemark::bench {

namespace {

QRencodeMode qrencodeMode(PeerMode mode) {
    switch (mode) {
        case PeerMode::kNumeric:
            return QR_MODE_NUM;
        case PeerMode::kAlphanumeric:
            return QR_MODE_AN;
        case PeerMode::kByte:
            return QR_MODE_8;
        case PeerMode::kKanji:
            return QR_MODE_KANJI;
    }
    return QR_MODE_8;
}

// Version 0 lets the library pick the version. The input is freed whether or not the append
// worked; the caller owns the returned code and must free it.
QRcode* qrencode(const std::string& text, PeerMode mode, int ecLevel, int mask) {
    QRinput* input = QRinput_new2(0, static_cast<QRecLevel>(ecLevel));
    if (input == nullptr) return nullptr;
    QRcode* code = nullptr;
    if (QRinput_append(input, qrencodeMode(mode), static_cast<int>(text.size()),
                       reinterpret_cast<const unsigned char*>(text.data())) == 0) {
        code = QRcode_encodeMask(input, mask);
    }
    QRinput_free(input);
    return code;
}

// Text outside Kanji mode goes in as ISO 8859-1, one byte for each character. The 0 leaves the
// version to the library.
ZXing::QRCode::EncodeResult zxing(const std::wstring& wide, bool shiftJis, int ecLevel, int mask) {
    return ZXing::QRCode::Encode(
        wide, static_cast<ZXing::QRCode::ErrorCorrectionLevel>(ecLevel),
        shiftJis ? ZXing::CharacterSet::Shift_JIS : ZXing::CharacterSet::ISO8859_1, 0, false, mask);
}

}  // namespace

Symbol encodeWithQrencode(const std::string& text, PeerMode mode, int ecLevel, int mask) {
    Symbol symbol;
    QRcode* code = qrencode(text, mode, ecLevel, mask);
    if (code == nullptr) return symbol;
    symbol.size = code->width;
    for (int i = 0; i < code->width * code->width; ++i)
        symbol.dark.push_back(code->data[i] & 1);
    QRcode_free(code);
    return symbol;
}

Symbol encodeWithZxing(const std::wstring& wide, bool shiftJis, int ecLevel, int mask) {
    Symbol symbol;
    const ZXing::QRCode::EncodeResult result = zxing(wide, shiftJis, ecLevel, mask);
    const ZXing::BitMatrix& m = result.matrix;
    // 21 is the smallest QR Code side. The size then stays 0, which checkSymbol reports as "no
    // symbol".
    if (m.width() != m.height() || m.width() < 21) return symbol;
    symbol.size = m.width();
    for (int y = 0; y < m.height(); ++y) {
        for (int x = 0; x < m.width(); ++x)
            symbol.dark.push_back(m.get(x, y));
    }
    return symbol;
}

void runQrencode(const std::string& text, PeerMode mode, int ecLevel, int mask) {
    QRcode_free(qrencode(text, mode, ecLevel, mask));
}

void runZxing(const std::wstring& wide, bool shiftJis, int ecLevel, int mask) {
    const ZXing::QRCode::EncodeResult result = zxing(wide, shiftJis, ecLevel, mask);
    // Using the width keeps the encode from being optimised away.
    benchmark::DoNotOptimize(result.matrix.width());
}

}  // namespace tilemark::bench
