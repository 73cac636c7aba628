// The C interface of include/tilemark/tilemark.h over the encoder: every argument checked
// before the encoder sees it, the reason of a failure kept beside the symbol.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "encoder/micro/micro_symbol.h"
#include "encoder/micro/micro_tables.h"
#include "encoder/micro/plan_micro_segments.h"
#include "encoder/qr/build_grid.h"
#include "encoder/qr/generate_symbol.h"
#include "encoder/qr/version_table.h"
#include "encoder/rmqr/rmqr_symbol.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "encoder/sequence/structured_append.h"
#include "encoder/stream/eci_header.h"
#include "encoder/stream/encode_segments.h"
#include "text/cp932.h"
#include "text/cp932_readers.h"
#include "text/utf8.h"
#include "tilemark/tilemark.h"

namespace tilemark {
namespace {

// What tilemark_state stands for; a caller sees only its size and alignment.
struct LibraryState {
    EncoderState encoder;
    bool hasSymbol;
    tilemark_status status;
    int neededVersion;
    int fittingLevel;
    tilemark_argument argument;
    std::size_t badTextOffset;
    int eci;         // of the symbol's stream (its first part), or kNoEciHeader
    int headerBits;  // the ECI and FNC1 headers of the symbol's stream
    int encoding;    // of the symbol's text: TILEMARK_TEXT_SHIFT_JIS or TILEMARK_TEXT_BYTES
    // A UTF-8 request's text once converted to Shift_JIS: what the symbols carry.
    char converted[kMaxSequenceTextBytes];
};

static_assert(sizeof(LibraryState) <= TILEMARK_STATE_SIZE, "TILEMARK_STATE_SIZE is too small");
static_assert(alignof(LibraryState) <= TILEMARK_STATE_ALIGN, "TILEMARK_STATE_ALIGN is too small");
static_assert(TILEMARK_MAX_TEXT_BYTES == kMaxTextBytes);
// tilemark_new relies on malloc's alignment.
static_assert(alignof(std::max_align_t) >= TILEMARK_STATE_ALIGN);
static_assert(TILEMARK_MAX_SEQUENCE_TEXT_BYTES == kMaxSequenceTextBytes);
static_assert(TILEMARK_MAX_SEQUENCE_SYMBOLS == kMaxSequenceSymbols);

LibraryState* library(tilemark_state* state) {
    return reinterpret_cast<LibraryState*>(state);
}
const LibraryState* library(const tilemark_state* state) {
    return reinterpret_cast<const LibraryState*>(state);
}

const LibraryState* withSymbol(const tilemark_state* state) {
    const LibraryState* s = library(state);
    return s != nullptr && s->hasSymbol ? s : nullptr;
}

tilemark_status fail(LibraryState& s, tilemark_status status) {
    s.hasSymbol = false;
    s.status = status;
    return status;
}

tilemark_status refuseArgument(LibraryState& s, tilemark_argument argument) {
    s.argument = argument;
    return fail(s, TILEMARK_ARGUMENT_OUT_OF_RANGE);
}

tilemark_status refuseText(LibraryState& s, tilemark_status status, std::size_t offset) {
    s.badTextOffset = offset;
    return fail(s, status);
}

// rmqr_height: 0, or with rMQR the rows of some symbol, and of the requested version if
// there is one.
bool rmqrHeightFits(const tilemark_request& r) {
    if (r.rmqr_height == 0) return true;
    if (r.symbology != TILEMARK_RMQR) return false;
    if (r.version != 0) return r.version <= kRmqrVersions && rmqrHeight(r.version) == r.rmqr_height;
    for (int v = 1; v <= kRmqrVersions; ++v) {
        if (rmqrHeight(v) == r.rmqr_height) return true;
    }
    return false;
}

// The checks every request passes, whatever is done with it; TILEMARK_OK when it may go on,
// with `r` a copy of the caller's request.
tilemark_status checkRequest(LibraryState& s, const tilemark_request* request,
                             tilemark_request& r) {
    s.neededVersion = 0;
    s.fittingLevel = -1;
    s.argument = TILEMARK_ARGUMENT_NONE;
    s.badTextOffset = 0;
    if (request == nullptr || request->struct_size != sizeof(tilemark_request))
        return refuseArgument(s, TILEMARK_ARGUMENT_REQUEST);
    r = *request;
    if (r.symbology != TILEMARK_QR_CODE && r.symbology != TILEMARK_MICRO_QR &&
        r.symbology != TILEMARK_RMQR) {
        return refuseArgument(s, TILEMARK_ARGUMENT_SYMBOLOGY);
    }
    const bool micro = r.symbology == TILEMARK_MICRO_QR;
    const bool rmqr = r.symbology == TILEMARK_RMQR;
    if (r.text == nullptr && r.length != 0) return refuseArgument(s, TILEMARK_ARGUMENT_TEXT);
    // Micro QR's planner knows Shift_JIS only.
    if ((r.encoding != TILEMARK_TEXT_UTF8 && r.encoding != TILEMARK_TEXT_SHIFT_JIS &&
         r.encoding != TILEMARK_TEXT_BYTES) ||
        (micro && r.encoding == TILEMARK_TEXT_BYTES))
        return refuseArgument(s, TILEMARK_ARGUMENT_ENCODING);
    if (r.level < TILEMARK_LEVEL_L || r.level > (micro ? TILEMARK_LEVEL_Q : TILEMARK_LEVEL_H) ||
        (rmqr && r.level != TILEMARK_LEVEL_M && r.level != TILEMARK_LEVEL_H)) {
        return refuseArgument(s, TILEMARK_ARGUMENT_LEVEL);
    }
    if (r.version < 0 || r.version > (micro  ? kMaxMicroVersion
                                      : rmqr ? kRmqrVersions
                                             : kMaxVersion))
        return refuseArgument(s, TILEMARK_ARGUMENT_VERSION);
    if (!rmqrHeightFits(r)) return refuseArgument(s, TILEMARK_ARGUMENT_RMQR_HEIGHT);
    if (micro && r.version != 0 && microSymbolNumber(r.version, r.level) < 0)
        return refuseArgument(s, TILEMARK_ARGUMENT_LEVEL);
    if (r.strict_version != 0 && r.strict_version != 1)
        return refuseArgument(s, TILEMARK_ARGUMENT_STRICT);
    // rMQR has one mask, 0.
    if (r.mask < -1 || r.mask > (micro ? 3 : rmqr ? 0 : 7))
        return refuseArgument(s, TILEMARK_ARGUMENT_MASK);
    // Micro QR has no ECI mode; for UTF-8 text the library writes the ECI.
    if (r.eci < -1 || r.eci > kMaxEciDesignator ||
        (r.eci_rule != TILEMARK_ECI_ALWAYS && r.eci_rule != TILEMARK_ECI_FOR_HIGH_BYTES) ||
        ((micro || r.encoding == TILEMARK_TEXT_UTF8) &&
         (r.eci != kNoEciHeader || r.eci_rule != TILEMARK_ECI_ALWAYS)))
        return refuseArgument(s, TILEMARK_ARGUMENT_ECI);
    // Micro QR is always planned shortest, so both values are the same plan there.
    if (r.optimize != 0 && r.optimize != 1) return refuseArgument(s, TILEMARK_ARGUMENT_OPTIMIZE);
    return TILEMARK_OK;
}

// The text as the symbols carry it, and the stream that carries it.
struct CarriedText {
    const char* bytes;
    std::size_t length;
    int encoding;          // TILEMARK_TEXT_SHIFT_JIS or TILEMARK_TEXT_BYTES
    bool converted;        // Shift_JIS converted from the caller's UTF-8
    bool eciWhereNeeded;   // ECI 20 only where a byte segment holds Shift_JIS bytes
    StreamOptions stream;  // without the planner, which the caller sets
    // 0, or the Structured Append header of a tilemark_stream
    std::uint32_t sequenceHeader = 0;
};

// Where a UTF-8 text stops being Shift_JIS that every reader shows as typed.
struct Utf8Conversion {
    std::size_t shiftJisBytes;  // of the conversion, counted past `capacity` too
    std::size_t firstUtf8Only;  // offset of the first character that stays UTF-8, or the length
};

// One pass that checks the whole of r.text as UTF-8 and converts it into s.converted while it
// can stay Shift_JIS; bytes past `capacity` are counted, not written. TILEMARK_TEXT_NOT_UTF8
// (with its offset) for a text that is not well formed.
tilemark_status convertUtf8(LibraryState& s, const tilemark_request& r, std::size_t capacity,
                            Utf8Conversion& out) {
    const std::string_view utf8(r.text, r.length);
    out = {0, r.length};
    const auto put = [&](int byte) {
        if (out.shiftJisBytes < capacity) s.converted[out.shiftJisBytes] = static_cast<char>(byte);
        ++out.shiftJisBytes;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // ASCII is its own code, and every reader shows it as given but for \ and ~.
        if (b < 0x80 && b != '\\' && b != '~') {
            if (out.firstUtf8Only == r.length) put(b);
            ++i;
            continue;
        }
        char32_t cp;
        const int n = text::decodeUtf8Char(utf8, i, cp);
        if (n == 0) return refuseText(s, TILEMARK_TEXT_NOT_UTF8, i);
        if (out.firstUtf8Only == r.length) {
            const int code = text::cp932Code(cp);
            if (code == text::kNoCp932Code ||
                !text::readersShowAsTyped(static_cast<std::uint16_t>(code))) {
                out.firstUtf8Only = i;
            } else {
                if (code >= 0x100) put(code >> 8);
                put(code & 0xFF);
            }
        }
        i += static_cast<std::size_t>(n);
    }
    return TILEMARK_OK;
}

// Converts a checked request's non-empty text into what the symbols carry, at most `capacity`
// bytes (TILEMARK_TEXT_TOO_LONG beyond). UTF-8 becomes Shift_JIS when every character has a
// code that every reader shows as that character, and stays UTF-8 with ECI 26 otherwise.
tilemark_status carryText(LibraryState& s, const tilemark_request& r, std::size_t capacity,
                          CarriedText& out) {
    out = CarriedText{r.text, r.length, r.encoding, false, false, StreamOptions{}};
    out.stream.eci = r.eci;
    if (r.encoding != TILEMARK_TEXT_UTF8) {
        out.stream.kanji =
            r.encoding == TILEMARK_TEXT_SHIFT_JIS ? KanjiPairs::kKanjiMode : KanjiPairs::kAsBytes;
        return out.length > capacity ? fail(s, TILEMARK_TEXT_TOO_LONG) : TILEMARK_OK;
    }
    Utf8Conversion conversion;
    if (const tilemark_status converted = convertUtf8(s, r, capacity, conversion);
        converted != TILEMARK_OK)
        return converted;
    if (conversion.firstUtf8Only < r.length) {
        // Micro QR has no ECI to tell readers the text is UTF-8.
        if (r.symbology == TILEMARK_MICRO_QR)
            return refuseText(s, TILEMARK_TEXT_NEEDS_ECI, conversion.firstUtf8Only);
        out.encoding = TILEMARK_TEXT_BYTES;
        out.stream.eci = kEciUtf8;
        out.stream.kanji = KanjiPairs::kAsBytes;
        return out.length > capacity ? fail(s, TILEMARK_TEXT_TOO_LONG) : TILEMARK_OK;
    }
    if (conversion.shiftJisBytes > capacity) return fail(s, TILEMARK_TEXT_TOO_LONG);
    out.bytes = s.converted;
    out.length = conversion.shiftJisBytes;
    out.encoding = TILEMARK_TEXT_SHIFT_JIS;
    out.converted = true;
    out.eciWhereNeeded = r.symbology != TILEMARK_MICRO_QR;
    out.stream.kanji = KanjiPairs::kKanjiMode;
    return TILEMARK_OK;
}

// Maps ascending offsets between the caller's UTF-8 text and its Shift_JIS conversion
// (`toShiftJis` from UTF-8 offsets, otherwise back). Returns false when an offset falls
// inside a character or past the end.
bool mapOffsets(std::string_view utf8, const std::size_t* from, std::size_t* to, int count,
                bool toShiftJis) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (int k = 0; k < count; ++k) {
        const std::size_t wanted = from[k];
        while ((toShiftJis ? i : j) < wanted && i < utf8.size()) {
            char32_t cp;
            i += static_cast<std::size_t>(text::decodeUtf8Char(utf8, i, cp));
            j += text::cp932Code(cp) >= 0x100 ? 2 : 1;
        }
        if ((toShiftJis ? i : j) != wanted) return false;
        to[k] = toShiftJis ? j : i;
    }
    return true;
}

StreamOptions streamOf(const tilemark_request& r, const CarriedText& text) {
    StreamOptions stream = text.stream;
    stream.planner = r.optimize == 1 ? SegmentPlanner::kShortest : SegmentPlanner::kGreedy;
    stream.eciCondition = r.eci_rule == TILEMARK_ECI_FOR_HIGH_BYTES ? EciCondition::kForHighByteData
                                                                    : EciCondition::kAlways;
    return stream;
}

// The stream of one symbol (not of a set) of QR Code or rMQR. As the tool's auto: text
// converted from UTF-8 has ECI 20 written when a byte segment holds Shift_JIS bytes, and the
// shortest plan weighs the header's bits.
StreamOptions symbolStreamOf(const tilemark_request& r, const CarriedText& text) {
    StreamOptions stream = streamOf(r, text);
    if (text.eciWhereNeeded) {
        stream.eci = kEciShiftJis;
        stream.eciCondition = EciCondition::kForHighByteData;
    }
    return stream;
}

// The checks of a call on `state` with `request` (copied into `r`); TILEMARK_OK when the call
// may go on with library(state).
tilemark_status checkCall(tilemark_state* state, const tilemark_request* request,
                          tilemark_request& r) {
    if (state == nullptr) return TILEMARK_ARGUMENT_OUT_OF_RANGE;
    return checkRequest(*library(state), request, r);
}

// A call for Structured Append: checked as any, and only QR Code has sequences.
tilemark_status checkSequenceCall(tilemark_state* state, const tilemark_request* request,
                                  tilemark_request& r) {
    if (const tilemark_status checked = checkCall(state, request, r); checked != TILEMARK_OK)
        return checked;
    if (r.symbology != TILEMARK_QR_CODE)
        return refuseArgument(*library(state), TILEMARK_ARGUMENT_SYMBOLOGY);
    return TILEMARK_OK;
}

tilemark_status succeed(LibraryState& s, const CarriedText& text, int eci) {
    s.hasSymbol = true;
    s.status = TILEMARK_OK;
    s.encoding = text.encoding;
    s.eci = eci;
    s.headerBits = eciHeaderBits(eci);
    return TILEMARK_OK;
}

// The version policy of a checked request: strict_version 1 keeps the requested version.
VersionPolicy versionPolicyOf(const tilemark_request& r) {
    return r.strict_version == 1 ? VersionPolicy::kExactly : VersionPolicy::kAtLeast;
}

// A QR Code request's values for the encoder, without a sequence header.
QrRequest qrRequestOf(const tilemark_request& r) {
    return {r.level, r.version, versionPolicyOf(r), r.mask, 0};
}

// The status of an entry's refusal, with the version or the level that would hold the text.
tilemark_status refuse(LibraryState& s, const EncodeOutcome& outcome) {
    switch (outcome.refusal) {
        case Refusal::kEmptyText:
            return fail(s, TILEMARK_EMPTY_TEXT);
        case Refusal::kTooLong:
            s.fittingLevel = outcome.fittingLevel;
            return fail(s, TILEMARK_TEXT_TOO_LONG);
        case Refusal::kVersionTooSmall:
            s.neededVersion = outcome.version;
            return fail(s, TILEMARK_VERSION_TOO_SMALL);
        case Refusal::kLevelNotOffered:
            return refuseArgument(s, TILEMARK_ARGUMENT_LEVEL);
        case Refusal::kNone:
        case Refusal::kOutOfRange:
            break;
    }
    return fail(s, TILEMARK_ARGUMENT_OUT_OF_RANGE);
}

// A checked Micro QR request. A refusal says, as for QR Code, whether a larger version or a
// lower level would hold the text.
tilemark_status encodeMicro(LibraryState& s, const tilemark_request& r, const CarriedText& text) {
    const MicroRequest request{r.level, r.version, versionPolicyOf(r), r.mask};
    const EncodeOutcome outcome =
        encodeMicroSymbol(s.encoder, request, text.bytes, static_cast<int>(text.length));
    if (outcome.refusal != Refusal::kNone) return refuse(s, outcome);
    return succeed(s, text, kNoEciHeader);
}

// A checked QR Code request's text: the symbol, or the reason there is none. The stream
// additions of `text.stream` (FNC1, ECI parts) and its sequence header go with it.
tilemark_status encodeQr(LibraryState& s, const tilemark_request& r, const CarriedText& text) {
    const StreamOptions stream = symbolStreamOf(r, text);
    QrRequest request = qrRequestOf(r);
    request.sequenceHeader = text.sequenceHeader;
    const EncodeOutcome outcome =
        encodeQrSymbol(s.encoder, request, text.bytes, static_cast<int>(text.length), stream);
    if (outcome.refusal != Refusal::kNone) return refuse(s, outcome);
    succeed(s, text, s.encoder.eci);
    const PartList& parts = s.encoder.parts;
    s.headerBits = fnc1HeaderBits(stream.fnc1);
    for (int k = 0; k < parts.count; ++k)
        s.headerBits += eciHeaderBits(parts.ecis[k]);
    return TILEMARK_OK;
}

// The fields of a tilemark_stream, each in its range; TILEMARK_OK when they are.
tilemark_status checkStreamFields(LibraryState& s, const tilemark_request& r,
                                  const tilemark_stream* stream) {
    if (stream == nullptr || stream->struct_size != sizeof(tilemark_stream))
        return refuseArgument(s, TILEMARK_ARGUMENT_STREAM);
    const bool any = stream->segment_count != 0 || stream->fnc1 != TILEMARK_FNC1_NONE ||
                     stream->append_count != 0;
    if (any && r.symbology != TILEMARK_QR_CODE)
        return refuseArgument(s, TILEMARK_ARGUMENT_SYMBOLOGY);
    const int count = stream->segment_count;
    if (count < 0 || count > kMaxEciParts || (count > 0 && stream->segments == nullptr))
        return refuseArgument(s, TILEMARK_ARGUMENT_SEGMENTS);
    for (int k = 0; k < count; ++k) {
        const tilemark_eci_segment& segment = stream->segments[k];
        if (segment.text == nullptr || segment.length == 0 || segment.eci > kMaxEciDesignator ||
            segment.eci < (k == 0 ? -1 : 0))
            return refuseArgument(s, TILEMARK_ARGUMENT_SEGMENTS);
    }
    if (stream->fnc1 < TILEMARK_FNC1_NONE || stream->fnc1 > TILEMARK_FNC1_AIM ||
        stream->application_indicator < 0 || stream->application_indicator > 255)
        return refuseArgument(s, TILEMARK_ARGUMENT_FNC1);
    const int appendCount = stream->append_count;
    if (appendCount != 0 && (appendCount < 2 || appendCount > kMaxSequenceSymbols ||
                             stream->append_index < 0 || stream->append_index >= appendCount ||
                             stream->append_parity < 0 || stream->append_parity > 255))
        return refuseArgument(s, TILEMARK_ARGUMENT_APPEND);
    return TILEMARK_OK;
}

// The segments of a checked tilemark_stream joined in state.streamText into `text`, sent as
// they are, each an ECI part of its own (one segment is the request's form: a text of one
// ECI).
tilemark_status joinSegments(LibraryState& s, const tilemark_request& r,
                             const tilemark_stream& stream, EciPart (&parts)[kMaxEciParts],
                             CarriedText& text) {
    const int count = stream.segment_count;
    std::size_t joined = 0;
    for (int k = 0; k < count; ++k)
        joined += stream.segments[k].length;
    if (joined > static_cast<std::size_t>(kMaxTextBytes)) return fail(s, TILEMARK_TEXT_TOO_LONG);
    for (int k = 0; k < count; ++k) {
        const tilemark_eci_segment& segment = stream.segments[k];
        std::memcpy(s.encoder.streamText + text.length, segment.text, segment.length);
        text.length += segment.length;
        const bool shiftJis =
            segment.eci == kEciShiftJis ||
            (segment.eci == kNoEciHeader && r.encoding == TILEMARK_TEXT_SHIFT_JIS);
        parts[k] = {segment.eci, static_cast<int>(segment.length),
                    shiftJis ? KanjiPairs::kKanjiMode : KanjiPairs::kAsBytes};
    }
    StreamOptions& options = text.stream;
    if (count == 1) {
        options.eci = parts[0].eci;
        options.kanji = parts[0].kanji;
    } else {
        options.partCount = count;
        options.parts = parts;
    }
    return TILEMARK_OK;
}

// The additions of a tilemark_stream, checked, into `text.stream` and `text.sequenceHeader`;
// with segments, `text` is their bytes joined in state.streamText, sent as they are.
tilemark_status checkStream(LibraryState& s, const tilemark_request& r,
                            const tilemark_stream* stream, EciPart (&parts)[kMaxEciParts],
                            CarriedText& text) {
    if (const tilemark_status checked = checkStreamFields(s, r, stream); checked != TILEMARK_OK)
        return checked;
    text = CarriedText{s.encoder.streamText, 0, TILEMARK_TEXT_BYTES, false, false, StreamOptions{}};
    text.stream.fnc1 = static_cast<Fnc1Mode>(stream->fnc1);
    text.stream.applicationIndicator = static_cast<std::uint8_t>(stream->application_indicator);
    text.sequenceHeader = stream->append_count == 0
                              ? 0
                              : sequenceHeader(stream->append_index, stream->append_count,
                                               static_cast<std::uint8_t>(stream->append_parity));
    if (stream->segment_count == 0) return TILEMARK_OK;
    return joinSegments(s, r, *stream, parts, text);
}

bool isMicro(const LibraryState& s) {
    return s.encoder.micro != 0;
}

bool isRmqr(const LibraryState& s) {
    return s.encoder.rmqr != 0;
}

// A checked rMQR request; a refusal as too long at H says whether M holds the text in a
// symbol of the height asked for (the requested version's, or rmqr_height).
tilemark_status encodeRmqr(LibraryState& s, const tilemark_request& r, const CarriedText& text) {
    const StreamOptions stream = symbolStreamOf(r, text);
    const RmqrRequest request{r.level, r.version, r.rmqr_height, versionPolicyOf(r)};
    const EncodeOutcome outcome =
        encodeRmqrSymbol(s.encoder, request, text.bytes, static_cast<int>(text.length), stream);
    if (outcome.refusal != Refusal::kNone) return refuse(s, outcome);
    return succeed(s, text, s.encoder.eci);
}

// A checked request's own text, with the FNC1 and the sequence header of `additions` for QR
// Code: the symbol, or the reason there is none.
tilemark_status encodeRequestText(LibraryState& s, const tilemark_request& r,
                                  const CarriedText& additions) {
    // The encoder reads a length of 0 as a zero-terminated text.
    if (r.length == 0) return fail(s, TILEMARK_EMPTY_TEXT);
    const bool micro = r.symbology == TILEMARK_MICRO_QR;
    const bool rmqr = r.symbology == TILEMARK_RMQR;
    const int capacity = micro ? kMaxMicroTextBytes : rmqr ? kMaxRmqrTextBytes : kMaxTextBytes;
    CarriedText text;
    if (const tilemark_status carried = carryText(s, r, static_cast<std::size_t>(capacity), text);
        carried != TILEMARK_OK)
        return carried;
    if (micro) return encodeMicro(s, r, text);
    if (rmqr) return encodeRmqr(s, r, text);
    text.stream.fnc1 = additions.stream.fnc1;
    text.stream.applicationIndicator = additions.stream.applicationIndicator;
    text.sequenceHeader = additions.sequenceHeader;
    return encodeQr(s, r, text);
}

// The symbol's rows: its size but for rMQR.
int rowsOf(const LibraryState& s) {
    return isRmqr(s) ? rmqrHeight(s.encoder.version) : s.encoder.size;
}

int segmentBits(const LibraryState& s, int i) {
    const SegmentList& list = s.encoder.segments;
    if (isRmqr(s)) return rmqrSegmentBitCost(list.modes[i], list.lengths[i], s.encoder.version);
    return isMicro(s)
               ? microSegmentBitCost(list.modes[i], list.lengths[i], s.encoder.version)
               : segmentBitCost(list.modes[i], list.lengths[i], versionGroup(s.encoder.version));
}

// Whether a symbol of `plan` made with `stream` has Shift_JIS bytes in a byte segment.
bool somePartHoldsShiftJis(LibraryState& s, const tilemark_request& r, const SequencePlan& plan,
                           const CarriedText& text, const StreamOptions& stream) {
    for (int k = 0; k < plan.count; ++k) {
        const EncodeOutcome part =
            encodeSequenceSymbol(s.encoder, plan, k, qrRequestOf(r), text.bytes, stream);
        if (part.refusal == Refusal::kNone &&
            byteSegmentHoldsHighByte(
                s.encoder.segments,
                reinterpret_cast<const std::uint8_t*>(text.bytes) + plan.starts[k]))
            return true;
    }
    return false;
}

// Whether the plan's ECI is one its planning could have chosen for `text` with `stream`: for
// text converted from UTF-8, none or ECI 20; otherwise the one the text needs.
bool eciAsPlanned(const CarriedText& text, const tilemark_sequence& plan,
                  const StreamOptions& stream) {
    if (text.eciWhereNeeded) return plan.eci == kNoEciHeader || plan.eci == kEciShiftJis;
    return plan.eci == stream.eci;
}

// The caller's plan as the encoder's, over the text as the symbols carry it; false unless it
// is one of this text: parts in order, none empty or longer than a symbol holds, and the
// parity of these bytes, so that the set a reader joins is this text.
bool planOfThisText(const tilemark_request& r, const CarriedText& text,
                    const tilemark_sequence& plan, SequencePlan& internal) {
    std::size_t starts[kMaxSequenceSymbols + 1];
    const int points = plan.count + 1;
    for (int k = 0; k < points; ++k)
        starts[k] = plan.starts[k];
    if (text.converted &&
        !mapOffsets(std::string_view(r.text, r.length), plan.starts, starts, points, true))
        return false;
    internal.count = plan.count;
    for (int k = 0; k < points; ++k) {
        if (k > 0 && (starts[k] <= starts[k - 1] ||
                      starts[k] - starts[k - 1] > static_cast<std::size_t>(kMaxTextBytes)))
            return false;
        internal.starts[k] = static_cast<int>(starts[k]);
    }
    internal.parity = sequenceParity(text.bytes, text.length);
    internal.version = plan.version;
    return internal.parity == plan.parity;
}

}  // namespace
}  // namespace tilemark

using tilemark::LibraryState;

extern "C" {

const char* tilemark_library_version(void) {
    return TILEMARK_VERSION_STRING;
}

long tilemark_library_version_number(void) {
    return TILEMARK_VERSION_NUMBER;
}

size_t tilemark_state_size(void) {
    return TILEMARK_STATE_SIZE;
}

size_t tilemark_state_align(void) {
    return TILEMARK_STATE_ALIGN;
}

tilemark_state* tilemark_new(void) {
    void* buffer = std::malloc(tilemark_state_size());
    if (buffer == nullptr) return nullptr;
    return tilemark_init(buffer, tilemark_state_size());
}

void tilemark_free(tilemark_state* state) {
    std::free(state);
}

tilemark_state* tilemark_init(void* buffer, size_t size) {
    if (buffer == nullptr || size < tilemark_state_size() ||
        reinterpret_cast<std::uintptr_t>(buffer) % tilemark_state_align() != 0) {
        return nullptr;
    }
    new (buffer) LibraryState{};
    return static_cast<tilemark_state*>(buffer);
}

tilemark_status tilemark_encode(tilemark_state* state, const tilemark_request* request) {
    tilemark_request r;
    if (const tilemark_status checked = tilemark::checkCall(state, request, r);
        checked != TILEMARK_OK)
        return checked;
    return tilemark::encodeRequestText(*tilemark::library(state), r, tilemark::CarriedText{});
}

tilemark_status tilemark_encode_stream(tilemark_state* state, const tilemark_request* request,
                                       const tilemark_stream* stream) {
    tilemark_request r;
    if (const tilemark_status checked = tilemark::checkCall(state, request, r);
        checked != TILEMARK_OK)
        return checked;
    LibraryState& s = *tilemark::library(state);
    tilemark::EciPart parts[tilemark::kMaxEciParts];
    tilemark::CarriedText text;
    if (const tilemark_status checked = tilemark::checkStream(s, r, stream, parts, text);
        checked != TILEMARK_OK)
        return checked;
    // The request's text, as tilemark_encode takes it, with the stream's additions.
    if (stream->segment_count == 0) return tilemark::encodeRequestText(s, r, text);
    // Each segment's ECI header is written, whatever the request's rule.
    r.eci_rule = TILEMARK_ECI_ALWAYS;
    return tilemark::encodeQr(s, r, text);
}

int tilemark_append_parity(const char* text, size_t length) {
    return text == nullptr ? 0 : tilemark::sequenceParity(text, length);
}

tilemark_status tilemark_last_status(const tilemark_state* state) {
    return state != nullptr ? tilemark::library(state)->status : TILEMARK_ARGUMENT_OUT_OF_RANGE;
}

int tilemark_needed_version(const tilemark_state* state) {
    return state != nullptr ? tilemark::library(state)->neededVersion : 0;
}

int tilemark_fitting_level(const tilemark_state* state) {
    return state != nullptr ? tilemark::library(state)->fittingLevel : -1;
}

tilemark_argument tilemark_bad_argument(const tilemark_state* state) {
    return state != nullptr ? tilemark::library(state)->argument : TILEMARK_ARGUMENT_STATE;
}

const char* tilemark_bad_argument_name(const tilemark_state* state) {
    switch (tilemark_bad_argument(state)) {
        case TILEMARK_ARGUMENT_NONE:
            return "";
        case TILEMARK_ARGUMENT_REQUEST:
            return "request";
        case TILEMARK_ARGUMENT_TEXT:
            return "text";
        case TILEMARK_ARGUMENT_LEVEL:
            return "level";
        case TILEMARK_ARGUMENT_VERSION:
            return "version";
        case TILEMARK_ARGUMENT_MASK:
            return "mask";
        case TILEMARK_ARGUMENT_STRICT:
            return "strict_version";
        case TILEMARK_ARGUMENT_ECI:
            return "eci";
        case TILEMARK_ARGUMENT_ENCODING:
            return "encoding";
        case TILEMARK_ARGUMENT_OPTIMIZE:
            return "optimize";
        case TILEMARK_ARGUMENT_SYMBOLOGY:
            return "symbology";
        case TILEMARK_ARGUMENT_COUNT:
            return "count";
        case TILEMARK_ARGUMENT_SEQUENCE:
            return "sequence";
        case TILEMARK_ARGUMENT_STATE:
            return "state";
        case TILEMARK_ARGUMENT_RMQR_HEIGHT:
            return "rmqr_height";
        case TILEMARK_ARGUMENT_STREAM:
            return "stream";
        case TILEMARK_ARGUMENT_SEGMENTS:
            return "segments";
        case TILEMARK_ARGUMENT_FNC1:
            return "fnc1";
        case TILEMARK_ARGUMENT_APPEND:
            return "append_count";
    }
    return "";
}

size_t tilemark_bad_text_offset(const tilemark_state* state) {
    return state != nullptr ? tilemark::library(state)->badTextOffset : 0;
}

const char* tilemark_status_text(tilemark_status status) {
    switch (status) {
        case TILEMARK_OK:
            return "the symbol was built";
        case TILEMARK_EMPTY_TEXT:
            return "the text is empty";
        case TILEMARK_TEXT_TOO_LONG:
            return "the text is longer than any symbol of this level holds";
        case TILEMARK_VERSION_TOO_SMALL:
            return "the text does not fit the requested version";
        case TILEMARK_ARGUMENT_OUT_OF_RANGE:
            return "an argument is out of range";
        case TILEMARK_TEXT_NOT_UTF8:
            return "the text is not well-formed UTF-8";
        case TILEMARK_TEXT_NEEDS_ECI:
            return "the text has a character that only UTF-8 with an ECI carries, which Micro QR "
                   "lacks";
    }
    return "unknown status";
}

int tilemark_symbol_size(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.size : 0;
}

int tilemark_symbol_version(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.version : 0;
}

int tilemark_symbol_level(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.ecLevel : 0;
}

int tilemark_symbol_mask(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.mask : -1;
}

int tilemark_symbol_symbology(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return TILEMARK_QR_CODE;
    if (tilemark::isRmqr(*s)) return TILEMARK_RMQR;
    return tilemark::isMicro(*s) ? TILEMARK_MICRO_QR : TILEMARK_QR_CODE;
}

int tilemark_rmqr_dimensions(int version, int* height, int* width) {
    if (version < 1 || version > tilemark::kRmqrVersions || height == nullptr || width == nullptr)
        return 0;
    *height = tilemark::rmqrVersionTable[version - 1].height;
    *width = tilemark::rmqrVersionTable[version - 1].width;
    return 1;
}

int tilemark_symbol_width(const tilemark_state* state) {
    return tilemark_symbol_size(state);
}

int tilemark_symbol_height(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? tilemark::rowsOf(*s) : 0;
}

int tilemark_symbol_module(const tilemark_state* state, int x, int y) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    if (x < 0 || x >= s->encoder.size || y < 0 || y >= tilemark::rowsOf(*s)) return 0;
    return s->encoder.grid.at(x, y) != 0 ? 1 : 0;
}

int tilemark_symbol_row(const tilemark_state* state, int y, unsigned char* out, size_t count) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || out == nullptr) return 0;
    const int n = s->encoder.size;
    if (y < 0 || y >= tilemark::rowsOf(*s) || count < static_cast<size_t>(n)) return 0;
    for (int x = 0; x < n; ++x)
        out[x] = s->encoder.grid.at(x, y) != 0 ? 1 : 0;
    return 1;
}

int tilemark_symbol_column(const tilemark_state* state, int x, unsigned char* out, size_t count) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || out == nullptr) return 0;
    const int rows = tilemark::rowsOf(*s);
    if (x < 0 || x >= s->encoder.size || count < static_cast<size_t>(rows)) return 0;
    // A finished grid holds 1 and 0 only.
    std::memcpy(out, &s->encoder.grid.cells[x * tilemark::kMaxModules], static_cast<size_t>(rows));
    return 1;
}

int tilemark_symbol_bits(const tilemark_state* state, unsigned char* out, size_t count,
                         size_t stride) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || out == nullptr) return 0;
    const int n = s->encoder.size;
    const int height = tilemark::rowsOf(*s);
    const auto rows = static_cast<size_t>(height);
    if (stride < TILEMARK_ROW_BYTES(static_cast<size_t>(n)) || count / stride < rows) return 0;
    std::memset(out, 0, stride * rows);
    // Column by column, as the grid lies in memory.
    for (int x = 0; x < n; ++x) {
        const std::uint8_t* column = &s->encoder.grid.cells[x * tilemark::kMaxModules];
        const auto bit = static_cast<unsigned char>(0x80u >> (x % 8));
        unsigned char* byte = out + x / 8;
        for (int y = 0; y < height; ++y, byte += stride) {
            if (column[y] != 0) *byte |= bit;
        }
    }
    return 1;
}

int tilemark_symbol_segment_count(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.segments.count : 0;
}

int tilemark_symbol_segment(const tilemark_state* state, int i, tilemark_segment* out) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || out == nullptr || i < 0 || i >= s->encoder.segments.count) return 0;
    const tilemark::SegmentList& list = s->encoder.segments;
    out->mode = list.modes[i];
    out->bytes = list.lengths[i];
    out->bits = tilemark::segmentBits(*s, i);
    return 1;
}

int tilemark_symbol_eci(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->eci : -1;
}

int tilemark_symbol_encoding(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoding : TILEMARK_TEXT_UTF8;
}

int tilemark_symbol_data_bits(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    int bits = tilemark::isRmqr(*s) ? tilemark::rmqrEciHeaderBits(s->eci) : s->headerBits;
    for (int i = 0; i < s->encoder.segments.count; ++i)
        bits += tilemark::segmentBits(*s, i);
    return bits;
}

int tilemark_symbol_capacity_bits(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    if (tilemark::isRmqr(*s))
        return tilemark::rmqrCapacityBits(s->encoder.version, s->encoder.ecLevel);
    if (tilemark::isMicro(*s)) {
        const int number = tilemark::microSymbolNumber(s->encoder.version, s->encoder.ecLevel);
        return tilemark::microSymbolTable[number].dataBits;
    }
    return tilemark::versionTable[s->encoder.version].dataCodewords[s->encoder.ecLevel] * 8;
}

int tilemark_symbol_mask_scores(tilemark_state* state, tilemark_mask_score* out) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || tilemark::isMicro(*s) || tilemark::isRmqr(*s) || out == nullptr) return 0;
    tilemark::MaskScore scores[8];
    tilemark::scoreCandidates(tilemark::library(state)->encoder, scores);
    for (int m = 0; m < 8; ++m) {
        out[m] = {scores[m].runs, scores[m].blocks, scores[m].finderLike, scores[m].balance,
                  scores[m].total()};
    }
    return 1;
}

int tilemark_symbol_micro_mask_scores(const tilemark_state* state, int* out) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || !tilemark::isMicro(*s) || out == nullptr) return 0;
    for (int m = 0; m < 4; ++m)
        out[m] = tilemark::microMaskScoreWith(s->encoder, m);
    return 1;
}

tilemark_status tilemark_plan_sequence(tilemark_state* state, const tilemark_request* request,
                                       int count, tilemark_sequence* out) {
    tilemark_request r;
    if (const tilemark_status checked = tilemark::checkSequenceCall(state, request, r);
        checked != TILEMARK_OK)
        return checked;
    LibraryState& s = *tilemark::library(state);
    if (count != 0 && (count < 2 || count > tilemark::kMaxSequenceSymbols))
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_COUNT);
    if (out == nullptr) return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
    if (r.length == 0) return tilemark::fail(s, TILEMARK_EMPTY_TEXT);
    tilemark::CarriedText text;
    if (const tilemark_status carried = tilemark::carryText(
            s, r, static_cast<std::size_t>(tilemark::kMaxSequenceTextBytes), text);
        carried != TILEMARK_OK)
        return carried;
    tilemark::StreamOptions stream = tilemark::streamOf(r, text);
    tilemark::SequencePlan plan;
    const int maxVersion = r.version != 0 ? r.version : tilemark::kMaxVersion;
    const int length = static_cast<int>(text.length);
    const auto planned = [&] {
        return tilemark::planSequence(s.encoder, plan, r.level, maxVersion, count, text.bytes,
                                      length, stream) != 0;
    };
    if (!planned()) return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);
    // As for one symbol: ECI 20 on every symbol once any of them has Shift_JIS in a byte
    // segment, and the set planned again with it.
    if (text.eciWhereNeeded && tilemark::somePartHoldsShiftJis(s, r, plan, text, stream)) {
        stream.eci = tilemark::kEciShiftJis;
        if (!planned()) return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);
    }
    out->count = plan.count;
    for (int k = 0; k <= tilemark::kMaxSequenceSymbols; ++k)
        out->starts[k] = static_cast<size_t>(plan.starts[k <= plan.count ? k : plan.count]);
    if (text.converted) {
        tilemark::mapOffsets(std::string_view(r.text, r.length), out->starts, out->starts,
                             tilemark::kMaxSequenceSymbols + 1, false);
    }
    out->parity = plan.parity;
    out->version = plan.version;
    out->eci = stream.eci;
    // The planning built symbols as scratch; none of them is a result.
    s.hasSymbol = false;
    s.status = TILEMARK_OK;
    return TILEMARK_OK;
}

tilemark_status tilemark_encode_part(tilemark_state* state, const tilemark_request* request,
                                     const tilemark_sequence* plan, int index) {
    tilemark_request r;
    if (const tilemark_status checked = tilemark::checkSequenceCall(state, request, r);
        checked != TILEMARK_OK)
        return checked;
    LibraryState& s = *tilemark::library(state);
    if (plan == nullptr || plan->count < 1 || plan->count > tilemark::kMaxSequenceSymbols ||
        index < 0 || index >= plan->count || plan->starts[0] != 0 ||
        plan->starts[plan->count] != r.length) {
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
    }
    tilemark::CarriedText text;
    if (const tilemark_status carried = tilemark::carryText(
            s, r, static_cast<std::size_t>(tilemark::kMaxSequenceTextBytes), text);
        carried != TILEMARK_OK) {
        // A text that cannot be carried cannot be the one the plan was made for.
        if (carried == TILEMARK_TEXT_TOO_LONG)
            return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
        return carried;
    }
    tilemark::StreamOptions stream = tilemark::streamOf(r, text);
    tilemark::SequencePlan internal{};
    if (!tilemark::eciAsPlanned(text, *plan, stream) ||
        !tilemark::planOfThisText(r, text, *plan, internal))
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
    stream.eci = plan->eci;
    const tilemark::EncodeOutcome outcome = tilemark::encodeSequenceSymbol(
        s.encoder, internal, index, tilemark::qrRequestOf(r), text.bytes, stream);
    if (outcome.refusal == tilemark::Refusal::kNone)
        return tilemark::succeed(s, text, s.encoder.eci);
    // A plan's part is never empty, and a lower level would need another plan.
    if (outcome.refusal == tilemark::Refusal::kVersionTooSmall) return tilemark::refuse(s, outcome);
    return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);
}

}  // extern "C"
