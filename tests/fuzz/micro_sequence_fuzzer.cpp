// libFuzzer target for Micro QR (encodeMicroSymbol) and Structured Append (planSequence,
// encodeSequenceSymbol) over arbitrary bytes and every request parameter.
// Input: byte 0 bit 0 = which (0 Micro QR, 1 Structured Append), bits 1-2 = level, bit 3 =
// the version policy (0 kExactly, 1 kAtLeast); byte 1 = version (Micro QR: mod 5; Structured
// Append: the largest, mod 40 + 1); byte 2 = Micro QR: mask mod 5, minus 1; Structured Append:
// count mod 17 (0 and 1: as few as fit); byte 0 bits 4-5 = Structured Append's stream (Shift_JIS;
// UTF-8 with ECI 26; ISO 8859-1 with ECI 3; Shift_JIS with ECI 20), bit 6 = the shortest planner;
// the rest is the text. It aborts on any broken invariant or a symbol zxing-cpp does not read back
// exactly; the sanitizers catch overflows and undefined behaviour.
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "encoder/micro/micro_symbol.h"
#include "encoder/micro/micro_tables.h"
#include "encoder/sequence/structured_append.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/decoders.h"
#include "text/cp932.h"
#include "tilemark/tilemark.h"

namespace {

using tilemark::EncoderState;

// The public interface must show the encoder's own symbol.
bool sameAsPublic(const tilemark_state* api, const EncoderState& state) {
    // The size must match before the loops, which take their limits from the encoder's state
    // alone.
    if (tilemark_symbol_size(api) != state.size || tilemark_symbol_version(api) != state.version ||
        tilemark_symbol_mask(api) != state.mask) {
        return false;
    }
    for (int y = 0; y < state.size; ++y) {
        for (int x = 0; x < state.size; ++x) {
            if (tilemark_symbol_module(api, x, y) != state.grid.at(x, y)) return false;
        }
    }
    return true;
}

// The request only points at the text's bytes, so the vector must outlive every call that uses the
// request. A version of 0 or a mask of -1 leaves that choice to the encoder.
tilemark_request requestOf(const std::vector<char>& text, int level, int version, int strict,
                           int mask, int symbology) {
    tilemark_request r;
    // Init runs first because fields not assigned below, eci and optimize among them, keep the
    // values it gives them.
    tilemark_request_init(&r);
    r.encoding = TILEMARK_TEXT_SHIFT_JIS;
    r.text = text.data();
    r.length = text.size();
    r.level = level;
    r.version = version;
    r.strict_version = strict;
    r.mask = mask;
    r.symbology = symbology;
    return r;
}

// Translates the encoder's stream options into the public fields, so that the interface and the
// direct calls are asked for the same stream. The version is not strict and the mask is left open.
tilemark_request requestOf(const std::vector<char>& text, int level, int version,
                           const tilemark::StreamOptions& stream) {
    tilemark_request r = requestOf(text, level, version, 0, -1, TILEMARK_QR_CODE);
    r.eci = stream.eci;
    r.encoding = stream.kanji == tilemark::KanjiPairs::kKanjiMode ? TILEMARK_TEXT_SHIFT_JIS
                                                                  : TILEMARK_TEXT_BYTES;
    r.optimize = stream.planner == tilemark::SegmentPlanner::kShortest ? 1 : 0;
    return r;
}

tilemark::StreamOptions streamOf(std::uint8_t flags) {
    using tilemark::KanjiPairs;
    constexpr tilemark::StreamOptions kStreams[4] = {
        tilemark::kShiftJisStream,
        {tilemark::kEciUtf8, KanjiPairs::kAsBytes},
        {tilemark::kEciLatin1, KanjiPairs::kAsBytes},
        {tilemark::kEciShiftJis, KanjiPairs::kKanjiMode},
    };
    // Flags 0x50 give index 5 & 3 = 1, UTF-8 with its ECI, and bit 6 then switches to the shortest
    // planner.
    tilemark::StreamOptions stream = kStreams[(flags >> 4) & 3];
    if ((flags >> 6) & 1) stream.planner = tilemark::SegmentPlanner::kShortest;
    return stream;
}

// BCH(15, 5) worked out here from the generator, independently of the encoder.
std::uint32_t microFormat(int symbolNumber, int mask) {
    // Three bits of symbol number sit above two bits of mask: number 5 with mask 2 gives 10110, or
    // 22.
    const std::uint32_t data = static_cast<std::uint32_t>(symbolNumber << 2 | mask);
    std::uint32_t r = data << 10;
    // Long division without carries: each step clears the highest bit still set, until only the
    // 10-bit remainder is left. Data 1 starts as 0x400 and ends as 0x137.
    for (int bit = 14; bit >= 10; --bit) {
        if (r & (1u << bit)) r ^= 0x537u << (bit - 10);
    }
    // The remainder fills the ten low bits, then the fixed pattern is applied: data 1 gives 0x537
    // ^ 0x4445 = 0x4172. Data 0 gives 0x4445 itself, so the format is never all light.
    return ((data << 10) | r) ^ 0x4445u;
}

// Call this only after a successful encode. It compares the grid with patterns computed here, and
// treats requested 0 and mask -1 as no demand.
void checkMicroSymbol(const EncoderState& state, int level, int requested,
                      tilemark::VersionPolicy policy, int mask) {
    FUZZ_CHECK(state.micro == 1);
    FUZZ_CHECK(state.version >= 1 && state.version <= 4);
    // M1 is 11 modules wide and M4 is 17.
    FUZZ_CHECK(state.size == 2 * state.version + 9);
    FUZZ_CHECK(state.mask >= 0 && state.mask <= 3);
    if (mask >= 0) FUZZ_CHECK(state.mask == mask);
    if (requested != 0) FUZZ_CHECK(state.version >= requested);
    if (requested != 0 && policy == tilemark::VersionPolicy::kExactly)
        FUZZ_CHECK(state.version == requested);
    const int number = tilemark::microSymbolNumber(state.version, level);
    // The number is shifted into the format word further down, so it must not be negative.
    FUZZ_CHECK(number >= 0);
    const int n = state.size;
    // The scan covers the whole array, not just the symbol: the state is reused, and dark modules
    // left from a larger symbol would lie outside the new one.
    for (int x = 0; x < tilemark::kMaxModules; ++x) {
        for (int y = 0; y < tilemark::kMaxModules; ++y) {
            const int cell = state.grid.at(x, y);
            FUZZ_CHECK(x < n && y < n ? (cell == 0 || cell == 1) : cell == 0);
        }
    }
    for (int x = 0; x <= 7; ++x) {
        for (int y = 0; y <= 7; ++y) {
            // The distance from the centre (3, 3) decides the colour: 0 and 1 are the dark core, 2
            // the light ring, 3 the dark border and 4 the light separator. So (1, 3) is light, (0,
            // 3) dark and (7, 3) light.
            const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            FUZZ_CHECK(state.grid.at(x, y) == (ring != 2 && ring <= 3 ? 1 : 0));
        }
    }
    // Micro QR has its timing patterns along the top and left edges; they start dark at 8, right
    // after the separator.
    for (int i = 8; i < n; ++i) {
        FUZZ_CHECK(state.grid.at(i, 0) == (i % 2 == 0 ? 1 : 0));
        FUZZ_CHECK(state.grid.at(0, i) == (i % 2 == 0 ? 1 : 0));
    }
    const std::uint32_t format = microFormat(number, state.mask);
    for (int k = 0; k < 15; ++k) {
        const int bit = static_cast<int>((format >> k) & 1);
        // Bits 0 to 6 run down column 8 from row 1 to row 7. Bits 7 to 14 run back along row 8,
        // from column 8 to column 1.
        FUZZ_CHECK(k >= 7 ? state.grid.at(15 - k, 8) == bit : state.grid.at(8, k + 1) == bit);
    }
    // The chosen mask scores highest, the lowest mask among equals.
    if (mask < 0) {
        const int chosen = tilemark::microMaskScoreWith(state, state.mask);
        for (int m = 0; m < 4; ++m) {
            const int score = tilemark::microMaskScoreWith(state, m);
            // Masks below the chosen one must score strictly less, later ones may tie. With scores
            // 50, 70, 70, 60 only mask 1 passes.
            FUZZ_CHECK(m < state.mask ? score < chosen : score <= chosen);
        }
    }
}

// Sends one request to the encoder and to the public interface and compares the two. The statics
// survive from input to input: lastGrid and lastVersion mirror the last success, which a refused
// request must leave in the state.
void fuzzMicro(const std::uint8_t* data, std::size_t size) {
    static EncoderState state;
    static tilemark::ModuleGrid lastGrid;
    static int lastVersion = 0;
    const int level = (data[0] >> 1) & 3;
    const tilemark::VersionPolicy policy =
        (data[0] >> 3) & 1 ? tilemark::VersionPolicy::kAtLeast : tilemark::VersionPolicy::kExactly;
    const int requested = data[1] % 5;
    const int mask = data[2] % 5 - 1;
    const std::vector<char> text(data + 3, data + size);
    const int length = static_cast<int>(text.size());
    if (length == 0) return;  // the zero-terminated form is the QR target's to try

    const tilemark::EncodeOutcome outcome =
        tilemark::encodeMicroSymbol(state, {level, requested, policy, mask}, text.data(), length);
    const int ok = outcome.refusal == tilemark::Refusal::kNone ? 1 : 0;
    static tilemark_state* api = tilemark_new();
    const int strict = policy == tilemark::VersionPolicy::kExactly ? 1 : 0;
    const tilemark_request request =
        requestOf(text, level, requested, strict, mask, TILEMARK_MICRO_QR);
    const tilemark_status status = tilemark_encode(api, &request);
    FUZZ_CHECK((status == TILEMARK_OK) == (ok == 1));
    // The interface tells the encoder's reason, with its version and level.
    switch (outcome.refusal) {
        case tilemark::Refusal::kVersionTooSmall:
            FUZZ_CHECK(status == TILEMARK_VERSION_TOO_SMALL &&
                       tilemark_needed_version(api) == outcome.version);
            break;
        case tilemark::Refusal::kTooLong:
            FUZZ_CHECK(status == TILEMARK_TEXT_TOO_LONG &&
                       tilemark_fitting_level(api) == outcome.fittingLevel);
            break;
        // Both refusals map to one public status, so the status alone does not tell them apart.
        case tilemark::Refusal::kLevelNotOffered:
        case tilemark::Refusal::kOutOfRange:
            FUZZ_CHECK(status == TILEMARK_ARGUMENT_OUT_OF_RANGE);
            break;
        case tilemark::Refusal::kEmptyText:
        case tilemark::Refusal::kNone:
            break;
    }
    // Micro QR has no ECI mode and takes Shift_JIS only (checked after the other arguments).
    if (status != TILEMARK_ARGUMENT_OUT_OF_RANGE) {
        // The variants are copies, so the original request stays as it was for the call that
        // follows them.
        tilemark_request withEci = request;
        withEci.eci = data[1];
        FUZZ_CHECK(tilemark_encode(api, &withEci) == TILEMARK_ARGUMENT_OUT_OF_RANGE &&
                   tilemark_bad_argument(api) == TILEMARK_ARGUMENT_ECI);
        tilemark_request asBytes = request;
        asBytes.encoding = TILEMARK_TEXT_BYTES;
        FUZZ_CHECK(tilemark_encode(api, &asBytes) == TILEMARK_ARGUMENT_OUT_OF_RANGE &&
                   tilemark_bad_argument(api) == TILEMARK_ARGUMENT_ENCODING);
        // The original request runs once more, so the symbol read below comes from it and not from
        // a refused variant. The equal status shows that the refusals did not disturb the
        // interface.
        FUZZ_CHECK(tilemark_encode(api, &request) == status);
    }
    if (ok == 1) {
        FUZZ_CHECK(tilemark_symbol_symbology(api) == TILEMARK_MICRO_QR);
        FUZZ_CHECK(sameAsPublic(api, state));
    }
    if (ok == 0) {
        // Before the first success both sides are still zero, so the comparison holds from the
        // very first input.
        FUZZ_CHECK(state.version == lastVersion);
        FUZZ_CHECK(std::memcmp(lastGrid.cells, state.grid.cells, sizeof lastGrid.cells) == 0);
        // Digits fit M1..M4 in every level but H up to the capacity of M4-Q (21).
        if (level < 3 && requested == 0 && length <= 21 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            FUZZ_CHECK(false);
        }
        return;
    }
    FUZZ_CHECK(ok == 1);
    // Level 3 is H, which no Micro QR version offers, so success with it is an error.
    FUZZ_CHECK(level < 3);
    checkMicroSymbol(state, level, requested, policy, mask);
    const tilemark::test::Reading reading =
        tilemark::test::readMicroWithZxing(tilemark::test::drawSymbol(state, 3, 2));
    FUZZ_CHECK(reading.found);
    // The size is passed explicitly because the text may contain zero bytes.
    FUZZ_CHECK(reading.bytes == std::string(text.data(), text.size()));
    // The snapshot is taken before the smaller versions are tried, because the check after that
    // loop compares against it.
    lastGrid = state.grid;
    lastVersion = state.version;
    // Nothing smaller offering the level holds the text.
    if (requested == 0 || state.version > requested) {
        const int version = state.version;
        // With version 2 requested and 4 chosen, 2 and 3 are tried exactly and both must be
        // refused. A version that does not offer the level counts as refused too.
        for (int v = requested == 0 ? 1 : requested; v < version; ++v) {
            FUZZ_CHECK(
                tilemark::encodeMicroSymbol(
                    state, {level, v, tilemark::VersionPolicy::kExactly, mask}, text.data(), length)
                    .refusal != tilemark::Refusal::kNone);
        }
        FUZZ_CHECK(std::memcmp(lastGrid.cells, state.grid.cells, sizeof lastGrid.cells) == 0);
    }
}

// Plans a sequence, then encodes every part twice: once with the version left open, for the
// decoder, and once at maxVersion, to compare with the interface. What the decoder reads must
// match part by part and again after merging.
void fuzzSequence(const std::uint8_t* data, std::size_t size) {
    static EncoderState state;
    const int level = (data[0] >> 1) & 3;
    const int maxVersion = data[1] % 40 + 1;
    const int requestedCount = data[2] % 17 < 2 ? 0 : data[2] % 17;
    const tilemark::StreamOptions stream = streamOf(data[0]);
    const std::vector<char> text(data + 3, data + size);
    const int length = static_cast<int>(text.size());
    tilemark::SequencePlan plan;
    const int count = tilemark::planSequence(state, plan, level, maxVersion, requestedCount,
                                             text.data(), length, stream);
    static tilemark_state* api = tilemark_new();
    const tilemark_request request = requestOf(text, level, maxVersion, stream);
    tilemark_sequence apiPlan{};
    const tilemark_status planned = tilemark_plan_sequence(api, &request, requestedCount, &apiPlan);
    // A count of 0 means that no plan was made, and the interface must refuse exactly then.
    FUZZ_CHECK((planned == TILEMARK_OK) == (count != 0));
    if (count == 0) return;
    FUZZ_CHECK(apiPlan.count == count && apiPlan.parity == plan.parity);
    // The loop includes count itself, because starts has one entry more than there are parts: the
    // last one marks the end of the text.
    for (int k = 0; k <= count; ++k)
        FUZZ_CHECK(apiPlan.starts[k] == static_cast<std::size_t>(plan.starts[k]));
    FUZZ_CHECK(count >= 1 && count <= 16);
    if (requestedCount != 0) FUZZ_CHECK(count == requestedCount);
    FUZZ_CHECK(plan.starts[0] == 0 && plan.starts[count] == length);
    std::vector<bool> boundary(static_cast<std::size_t>(length) + 1, false);
    // Parts begin at a character: never inside a Shift_JIS pair or a UTF-8 sequence.
    for (int i = 0; i < length;) {
        boundary[static_cast<std::size_t>(i)] = true;
        const auto b = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (stream.kanji == tilemark::KanjiPairs::kKanjiMode) {
            // A lead byte at the very end has no partner and counts as one character. The bytes 93
            // 5F 41 give boundaries at 0 and 2.
            i += tilemark::text::isCp932LeadByte(b) && i + 1 < length ? 2 : 1;
        } else {
            ++i;
            // Bytes of the form 10xxxxxx continue a UTF-8 character: E3 81 82 41 gives boundaries
            // at 0 and 3. In the other byte streams this loop does not run, so every byte is a
            // boundary.
            while (stream.eci == tilemark::kEciUtf8 && i < length &&
                   (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0xC0) == 0x80)
                ++i;
        }
    }
    std::uint8_t parity = 0;
    // The parity is the XOR of all bytes of the whole text, not of one part: "AB" gives 0x41 ^
    // 0x42 = 0x03.
    for (char c : text)
        parity ^= static_cast<std::uint8_t>(c);
    FUZZ_CHECK(plan.parity == parity);

    ZXing::Results results;
    for (int k = 0; k < count; ++k) {
        // Strictly rising starts rule out empty parts. With the first at 0 and the last at length,
        // the parts cover the text without gap or overlap.
        FUZZ_CHECK(plan.starts[k] < plan.starts[k + 1]);
        FUZZ_CHECK(boundary[static_cast<std::size_t>(plan.starts[k])]);
        FUZZ_CHECK(
            tilemark::encodeSequenceSymbol(state, plan, k, {.ecLevel = level}, text.data(), stream)
                .refusal == tilemark::Refusal::kNone);
        FUZZ_CHECK(state.version <= maxVersion && state.micro == 0);
        // Through the interface, with maxVersion requested: every symbol is that version.
        static EncoderState sized;
        // This comparison uses a state of its own, so that state still holds the symbol drawn for
        // the decoder below.
        FUZZ_CHECK(tilemark_encode_part(api, &request, &apiPlan, k) == TILEMARK_OK);
        FUZZ_CHECK(tilemark::encodeSequenceSymbol(sized, plan, k,
                                                  {.ecLevel = level, .version = maxVersion},
                                                  text.data(), stream)
                       .refusal == tilemark::Refusal::kNone);
        FUZZ_CHECK(sized.version == maxVersion && sameAsPublic(api, sized));
        FUZZ_CHECK(tilemark_symbol_eci(api) == stream.eci);
        const tilemark::test::Picture picture = tilemark::test::drawSymbol(state, 2);
        // The image passed here only points at the pixels, so picture has to stay alive during the
        // read.
        const ZXing::Result result = ZXing::ReadBarcode(
            {picture.pixels.data(), picture.width, picture.height, ZXing::ImageFormat::Lum},
            ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        FUZZ_CHECK(result.isValid());
        const std::string part(result.bytes().begin(), result.bytes().end());
        FUZZ_CHECK(part ==
                   std::string(text.data() + plan.starts[k],
                               static_cast<std::size_t>(plan.starts[k + 1] - plan.starts[k])));
        // Each symbol of a real sequence carries its zero-based index, the total and the parity,
        // which the decoder reports as decimal text. A plan of one part must give an ordinary
        // symbol without that header.
        if (count > 1) {
            FUZZ_CHECK(result.sequenceIndex() == k);
            FUZZ_CHECK(result.sequenceSize() == count);
            FUZZ_CHECK(result.sequenceId() == std::to_string(parity));
        } else {
            FUZZ_CHECK(!result.isPartOfSequence());
        }
        results.push_back(result);
    }
    // Merging needs the results of all parts, so it waits until the loop has collected them.
    if (count > 1) {
        const ZXing::Result merged = ZXing::MergeStructuredAppendSequence(results);
        FUZZ_CHECK(std::string(merged.bytes().begin(), merged.bytes().end()) ==
                   std::string(text.data(), text.size()));
    }
}

}  // namespace

// Three bytes hold the parameters, so four is the least that leaves a byte of text. Bit 0 of the
// first byte picks the target, and both targets read their level from bits 1 and 2.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    if ((data[0] & 1) == 0) {
        fuzzMicro(data, size);
    } else {
        fuzzSequence(data, size);
    }
    return 0;
}
