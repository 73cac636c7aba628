/*
 * Turns an encoder grid into a gray picture, has zxing-cpp or zbar read it, and brings either
 * answer into one Reading that a shared comparison checks. The path is drawSymbol, a reader, then
 * compare, which takes the state again for the expected level and for its failure messages. A
 * library Symbol joins the same path once it is copied into a state. Pictures and readings are
 * passed as values; what lasts between calls is a pair of zbar scanners per thread.
 */
#include "tests/support/decoders.h"

// zbar first: ZXing's error macros would rewrite zbar's C++ exception classes.
#include <zbar.h>

#include <ZXing/ReadBarcode.h>

#include <cstdio>

namespace tilemark::test {

// zbar.h puts its C interface in namespace zbar when compiled as C++.
using namespace zbar;

namespace {

// Indexed by EncoderState::ecLevel, so the order is fixed: 0 is L, 3 is H. compare also matches
// these letters with the level zxing-cpp reports.
constexpr char kLevelNames[] = "LMQH";

// zbar's scanner is costly to set up; one per thread serves every picture of a test run.
class ZbarScanner {
  public:
    explicit ZbarScanner(bool binary) : scanner_(zbar_image_scanner_create()) {
        // ZBAR_NONE addresses all symbologies at once, so this must come before QR is enabled; the
        // other way round QR would be off too.
        zbar_image_scanner_set_config(scanner_, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        zbar_image_scanner_set_config(scanner_, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
        // Raw data: without it zbar would guess a character set and convert the bytes.
        zbar_image_scanner_set_config(scanner_, ZBAR_QRCODE, ZBAR_CFG_BINARY, binary ? 1 : 0);
    }
    ~ZbarScanner() { zbar_image_scanner_destroy(scanner_); }
    // The class owns the scanner handle, and a copy would destroy it a second time.
    ZbarScanner(const ZbarScanner&) = delete;
    ZbarScanner& operator=(const ZbarScanner&) = delete;

    zbar_image_scanner_t* get() { return scanner_; }

  private:
    zbar_image_scanner_t* scanner_;
};

::testing::AssertionResult compare(const char* decoder, const Reading& reading,
                                   const EncoderState& state, std::string_view expected) {
    // This goes first because an unread symbol has empty bytes, which would pass the next check
    // when the expected text is empty.
    if (!reading.found) {
        return ::testing::AssertionFailure()
               << decoder << " found no symbol (version " << state.version << ", level "
               << kLevelNames[state.ecLevel] << ", mask " << state.mask << ")";
    }
    if (reading.bytes != expected) {
        return ::testing::AssertionFailure()
               << decoder << " read " << reading.bytes.size() << " bytes ["
               << hexBytes(reading.bytes) << "] instead of " << expected.size() << " bytes ["
               << hexBytes(expected) << "] (version " << state.version << ", level "
               << kLevelNames[state.ecLevel] << ", mask " << state.mask << ")";
    }
    // An empty level means the decoder reports none, as with zbar here, and the check is skipped.
    if (!reading.ecLevel.empty() && reading.ecLevel != std::string(1, kLevelNames[state.ecLevel])) {
        return ::testing::AssertionFailure() << decoder << " reports level " << reading.ecLevel
                                             << " instead of " << kLevelNames[state.ecLevel];
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Fills in what drawSymbol needs (size and grid) and what compare names (version, level, mask),
// plus the micro flag.
std::unique_ptr<EncoderState> stateOfSymbol(const Symbol& symbol) {
    auto state = std::make_unique<EncoderState>();
    const GridView grid = symbol.grid();
    state->size = grid.size();
    state->version = symbol.version();
    // The enum's numbers must run in the order of kLevelNames.
    state->ecLevel = static_cast<int>(symbol.level());
    state->mask = symbol.mask();
    state->micro = symbol.symbology() == Symbology::microQr ? 1 : 0;
    for (int y = 0; y < grid.size(); ++y)
        for (int x = 0; x < grid.size(); ++x)
            state->grid.at(x, y) = grid.dark(x, y) ? 1 : 0;
    return state;
}

Picture drawSymbol(const EncoderState& state, int scale, int quietZone) {
    Picture picture;
    const int modules = state.size + 2 * quietZone;
    picture.width = picture.height = modules * scale;
    // All pixels start white, so only dark modules are painted and the quiet zone needs no
    // drawing. The cast makes the product a size_t before it can overflow an int.
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 255);
    for (int y = 0; y < state.size; ++y) {
        for (int x = 0; x < state.size; ++x) {
            if (state.grid.at(x, y) == 0) continue;
            for (int dy = 0; dy < scale; ++dy) {
                // For size 21, scale 3 and quiet zone 4 the picture is 87 pixels wide, and module
                // (0, 0) starts at 12 * 87 + 12 = 1056.
                std::uint8_t* row =
                    &picture.pixels[static_cast<std::size_t>((y + quietZone) * scale + dy) *
                                        picture.width +
                                    (x + quietZone) * scale];
                for (int dx = 0; dx < scale; ++dx)
                    row[dx] = 0;
            }
        }
    }
    return picture;
}

namespace {

Reading readWithZxingAs(const Picture& picture, ZXing::BarcodeFormat format) {
    const ZXing::ImageView view(picture.pixels.data(), picture.width, picture.height,
                                ZXing::ImageFormat::Lum);
    // A clean synthetic picture needs no rotation, downscaling or extra effort; a symbol that
    // only decodes with them is a fault worth seeing.
    const auto hints = ZXing::DecodeHints()
                           .setFormats(format)
                           .setTryHarder(false)
                           .setTryRotate(false)
                           .setTryDownscale(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Reading reading;
    // A failed decode is returned as a default Reading, with found false and the strings empty.
    if (!result.isValid()) return reading;
    reading.found = true;
    const ZXing::ByteArray& bytes = result.bytes();
    reading.bytes.assign(bytes.begin(), bytes.end());
    reading.ecLevel = result.ecLevel();
    reading.text = result.text();
    return reading;
}

}  // namespace

Reading readWithZxing(const Picture& picture) {
    return readWithZxingAs(picture, ZXing::BarcodeFormat::QRCode);
}

Reading readMicroWithZxing(const Picture& picture) {
    return readWithZxingAs(picture, ZXing::BarcodeFormat::MicroQRCode);
}

Reading readWithZbar(const Picture& picture, bool binary) {
    // The mode is set when a scanner is built, so each mode has its own. Both are built on a
    // thread's first call, whichever mode it asks for.
    thread_local ZbarScanner binaryScanner(true);
    thread_local ZbarScanner textScanner(false);
    ZbarScanner& scanner = binary ? binaryScanner : textScanner;
    zbar_image_t* image = zbar_image_create();
    // Y800 is one gray byte per pixel, the layout of Picture.
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(picture.width),
                        static_cast<unsigned>(picture.height));
    // With no cleanup handler zbar leaves the pixels alone; they belong to the picture and must
    // outlive the image.
    zbar_image_set_data(image, picture.pixels.data(), picture.pixels.size(), nullptr);
    Reading reading;
    if (zbar_scan_image(scanner.get(), image) > 0) {
        const zbar_symbol_t* symbol = zbar_image_first_symbol(image);
        // Exactly one symbol counts as found; a second one in the picture leaves the reading
        // empty.
        if (symbol != nullptr && zbar_symbol_next(symbol) == nullptr) {
            reading.found = true;
            // The length is passed because the data may hold zero bytes. The copy is made before
            // the image, which holds the symbols, is destroyed. Text mode leaves `bytes` empty, so
            // such a reading does not suit compare.
            const std::string data(zbar_symbol_get_data(symbol),
                                   zbar_symbol_get_data_length(symbol));
            (binary ? reading.bytes : reading.text) = data;
        }
    }
    zbar_image_destroy(image);
    return reading;
}

::testing::AssertionResult scansAs(const EncoderState& state, std::string_view expected) {
    const Picture picture = drawSymbol(state);
    ::testing::AssertionResult zxing =
        compare("zxing-cpp", readWithZxing(picture), state, expected);
    // A zxing-cpp failure is returned at once, and zbar is asked only when the first reading
    // matched.
    if (!zxing) return zxing;
    return compare("zbar", readWithZbar(picture), state, expected);
}

::testing::AssertionResult zxingScansAs(const EncoderState& state, std::string_view expected) {
    return compare("zxing-cpp", readWithZxing(drawSymbol(state)), state, expected);
}

std::string hexBytes(std::string_view bytes) {
    std::string out;
    // Room for a space, two digits and the closing zero. The bytes 0x93 0x5F give "93 5F".
    char pair[4];
    for (const char c : bytes) {
        // Without the cast a negative char would be sign-extended, and 0x93 would print as
        // FFFFFF93, cut to fit.
        std::snprintf(pair, sizeof pair, out.empty() ? "%02X" : " %02X",
                      static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

}  // namespace tilemark::test
