/*
 * Builds Shift_JIS byte strings for tests and works out by bit arithmetic how many characters fill
 * a symbol. singleModeText walks fixed alphabets with constant strides and needs no seed, while
 * mixedText takes each choice from the caller's Random and advances it. A count from longestFit
 * can be passed to singleModeText with the same kind to get a text that just fits one segment.
 */
#include "tests/support/test_texts.h"

#include "encoder/qr/version_table.h"

namespace tilemark::test {

namespace {

constexpr char kDigits[] = "0123456789";
constexpr char kCapitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// 26 letters and 9 symbols make the 35 that singleModeText uses as its modulus, so the two must
// change together.
constexpr char kAlphanumerics[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
constexpr char kLowerCase[] = "abcdefghijklmnopqrstuvwxyz";
// Printable ASCII outside the 45-character set; 0x5C and 0x7E read as yen and overline in
// Shift_JIS, which is why decoders are compared on bytes.
constexpr char kSymbols[] = "!\"#&'()=~|@[]{}<>?_,;^`\\ $%*+-./:";

// Single bytes that classification can only put in Byte mode: control bytes, lower case,
// punctuation, 0x80, 0xA0, half-width katakana, 0xEC..0xFF.
std::string byteModeAlphabet() {
    std::string alphabet;
    for (int b = 0; b < 256; ++b) {
        // Leaving out both lead ranges means no two neighbouring bytes can form a Kanji pair,
        // whatever order the caller puts them in. 168 values remain: 256 less 43 lead bytes and 45
        // alphanumerics.
        const bool kanjiLead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEB);
        const bool alphanumeric = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == ' ' ||
                                  b == '$' || b == '%' || b == '*' || b == '+' || b == '-' ||
                                  b == '.' || b == '/' || b == ':';
        if (!kanjiLead && !alphanumeric) alphabet += static_cast<char>(b);
    }
    return alphabet;
}

// Kanji of both Shift_JIS ranges, first and last characters included.
void appendKanji(std::string& text, int index) {
    static constexpr unsigned char kPairs[][2] = {
        {0x8A, 0xBF}, {0x8E, 0x9A}, {0x93, 0x5F}, {0xE4, 0xAA}, {0x83, 0x65}, {0x83, 0x58},
        {0x83, 0x67}, {0x81, 0x40}, {0x9F, 0xFC}, {0xE0, 0x40}, {0xEA, 0xA4}, {0x88, 0x9F},
        {0x82, 0xA0}, {0x89, 0x70}, {0x96, 0x7B}, {0x8C, 0xEA},
    };
    const auto& pair = kPairs[index % (sizeof kPairs / sizeof kPairs[0])];
    text += static_cast<char>(pair[0]);
    text += static_cast<char>(pair[1]);
}

}  // namespace

const char* kindName(TextKind kind) {
    switch (kind) {
        case TextKind::kNumeric:
            return "numeric";
        case TextKind::kAlphanumeric:
            return "alphanumeric";
        case TextKind::kByte:
            return "byte";
        case TextKind::kKanji:
            return "kanji";
    }
    return "?";
}

// Each stride shares no factor with its alphabet's size (7 with 10, 11 with 35, 37 with 168), so
// every character appears once before the sequence repeats. Digits run 3, 0, 7, 4, 1 and so on. A
// changed alphabet needs its stride checked again.
std::string singleModeText(TextKind kind, int count) {
    static const std::string bytes = byteModeAlphabet();
    std::string text;
    for (int i = 0; i < count; ++i) {
        switch (kind) {
            case TextKind::kNumeric:
                text += kDigits[(i * 7 + 3) % 10];
                break;
            // Capitals and symbols only: a digit run could become a Numeric segment.
            case TextKind::kAlphanumeric:
                text += kAlphanumerics[(i * 11) % 35];
                break;
            case TextKind::kByte:
                text += bytes[(i * 37) % bytes.size()];
                break;
            case TextKind::kKanji:
                appendKanji(text, i);
                break;
        }
    }
    return text;
}

int longestFit(TextKind kind, int version, int level) {
    const int group = versionGroup(version);
    // The enumerator's value is the row of countBitsTable, so the order of TextKind must match
    // that table.
    const int mode = static_cast<int>(kind);
    const int dataBits =
        versionTable[version].dataCodewords[level] * 8 - 4 - countBitsTable[mode][group];
    switch (kind) {
        case TextKind::kNumeric: {
            // Three digits take 10 bits, two left over take 7 and one takes 4. With 19 data
            // codewords and a 10-bit count field, 152 - 4 - 10 = 138 bits: 13 groups and 8 bits
            // over, so 39 + 2 = 41 digits.
            const int rest = dataBits % 10;
            return 3 * (dataBits / 10) + (rest >= 7 ? 2 : rest >= 4 ? 1 : 0);
        }
        case TextKind::kAlphanumeric:
            return 2 * (dataBits / 11) + (dataBits % 11 >= 6 ? 1 : 0);
        case TextKind::kByte:
            return dataBits / 8;
        case TextKind::kKanji:
            return dataBits / 13;
    }
    return 0;
}

// The order and number of draws decide the text, so an added or removed draw changes what a
// printed seed replays.
std::string mixedText(Random& random, int maxBytes) {
    std::string text;
    while (static_cast<int>(text.size()) < maxBytes) {
        // Short runs make neighbours the planner may merge; long runs keep their own mode.
        const int run = random.below(8) == 0 ? 1 + random.below(40) : 1 + random.below(5);
        const int kind = random.below(6);
        for (int i = 0; i < run; ++i) {
            switch (kind) {
                case 0:
                    text += kDigits[random.below(10)];
                    break;
                case 1:
                    text += kCapitals[random.below(26)];
                    break;
                case 2:
                    text += kLowerCase[random.below(26)];
                    break;
                case 3:
                    text += kSymbols[random.below(sizeof kSymbols - 1)];
                    break;
                case 4:
                    text += static_cast<char>(0xA1 + random.below(0xDF - 0xA1 + 1));
                    break;
                default: {
                    // Any pair of the Kanji ranges, not only assigned characters.
                    const int lead = random.below(2) == 0 ? 0x81 + random.below(0x9F - 0x81 + 1)
                                                          : 0xE0 + random.below(0xEB - 0xE0 + 1);
                    int trail = 0x40 + random.below(0xFC - 0x40 + 1);
                    // 0x7F is never a trail byte, and the second Kanji range ends at 0xEBBF.
                    if (trail == 0x7F) trail = 0x80;
                    if (lead == 0xEB && trail > 0xBF) trail = 0xBF;
                    text += static_cast<char>(lead);
                    text += static_cast<char>(trail);
                    break;
                }
            }
        }
    }
    // The last run may overshoot, so the text is cut to exactly maxBytes, which can leave a lone
    // Kanji lead byte at the end.
    text.resize(static_cast<std::size_t>(maxBytes));
    return text;
}

}  // namespace tilemark::test
