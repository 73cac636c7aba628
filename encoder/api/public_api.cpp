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
    int eci;  // of the symbol's stream, or kNoEciHeader
};

static_assert(sizeof(LibraryState) <= TILEMARK_STATE_SIZE, "TILEMARK_STATE_SIZE is too small");
static_assert(alignof(LibraryState) <= TILEMARK_STATE_ALIGN, "TILEMARK_STATE_ALIGN is too small");
static_assert(TILEMARK_MAX_TEXT_BYTES == kMaxTextBytes);
// tilemark_new relies on malloc's alignment.
static_assert(alignof(std::max_align_t) >= TILEMARK_STATE_ALIGN);

// The request layouts this library knows: the first one, which ended before the character
// set fields; the one that ended before `symbology`; and today's. A caller built with an
// older header gets the later fields' defaults. Each layout is told apart by its size, so
// the padding that ended an older one is never read as a field.
constexpr std::size_t roundedToRequest(std::size_t size) {
    return (size + alignof(tilemark_request) - 1) / alignof(tilemark_request) *
           alignof(tilemark_request);
}
constexpr std::size_t kRequestSize = sizeof(tilemark_request);
constexpr std::size_t kFirstRequestSize = roundedToRequest(offsetof(tilemark_request, eci));
constexpr std::size_t kRequestSizeBeforeSymbology =
    roundedToRequest(offsetof(tilemark_request, symbology));
constexpr std::size_t kRequestSizeBeforeEciRule =
    roundedToRequest(offsetof(tilemark_request, eci_rule));
static_assert(kFirstRequestSize < kRequestSizeBeforeSymbology &&
                  kRequestSizeBeforeSymbology < kRequestSizeBeforeEciRule &&
                  kRequestSizeBeforeEciRule < kRequestSize,
              "every request layout needs a size of its own");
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

// After a refusal as too long: the highest level below `level` at which version 40 holds the
// stream that the refusal left, or -1.
int highestFittingLevel(const EncoderState& state, int level) {
    const int bits = state.dataBits.bitCount;
    if (bits <= 0) return -1;
    const int needed = (bits + 7) / 8;
    for (int lower = level - 1; lower >= 0; --lower) {
        if (versionTable[kMaxVersion].dataCodewords[lower] >= needed) return lower;
    }
    return -1;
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
// with `r` the caller's request in today's layout.
tilemark_status checkRequest(LibraryState& s, const tilemark_request* request,
                             tilemark_request& r) {
    s.neededVersion = 0;
    s.fittingLevel = -1;
    s.argument = TILEMARK_ARGUMENT_NONE;
    if (request == nullptr) return refuseArgument(s, TILEMARK_ARGUMENT_REQUEST);
    // Only the fields of the caller's layout are copied, never the padding after them.
    std::size_t fields = 0;
    if (request->struct_size == kRequestSize) {
        fields = kRequestSize;
    } else if (request->struct_size == kRequestSizeBeforeEciRule) {
        fields = offsetof(tilemark_request, eci_rule);
    } else if (request->struct_size == kRequestSizeBeforeSymbology) {
        fields = offsetof(tilemark_request, symbology);
    } else if (request->struct_size == kFirstRequestSize) {
        fields = offsetof(tilemark_request, eci);
    } else {
        return refuseArgument(s, TILEMARK_ARGUMENT_REQUEST);
    }
    tilemark_request_init(&r);
    std::memcpy(&r, request, fields);
    r.struct_size = kRequestSize;
    if (r.symbology != TILEMARK_QR_CODE && r.symbology != TILEMARK_MICRO_QR &&
        r.symbology != TILEMARK_RMQR) {
        return refuseArgument(s, TILEMARK_ARGUMENT_SYMBOLOGY);
    }
    const bool micro = r.symbology == TILEMARK_MICRO_QR;
    const bool rmqr = r.symbology == TILEMARK_RMQR;
    if (r.text == nullptr && r.length != 0) return refuseArgument(s, TILEMARK_ARGUMENT_TEXT);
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
    // Micro QR has no ECI mode, and its planner knows Shift_JIS pairs only.
    if (r.eci < -1 || r.eci > kMaxEciDesignator || (micro && r.eci != kNoEciHeader) ||
        (r.eci_rule != TILEMARK_ECI_ALWAYS && r.eci_rule != TILEMARK_ECI_FOR_HIGH_BYTES))
        return refuseArgument(s, TILEMARK_ARGUMENT_ECI);
    if ((r.kanji != 0 && r.kanji != 1) || (micro && r.kanji != 1))
        return refuseArgument(s, TILEMARK_ARGUMENT_KANJI);
    // Micro QR is always planned shortest, so both values are the same plan there.
    if (r.optimize != 0 && r.optimize != 1) return refuseArgument(s, TILEMARK_ARGUMENT_OPTIMIZE);
    return TILEMARK_OK;
}

StreamOptions streamOf(const tilemark_request& r) {
    StreamOptions stream;
    stream.eci = r.eci;
    stream.kanji = r.kanji == 1 ? KanjiPairs::kKanjiMode : KanjiPairs::kAsBytes;
    stream.planner = r.optimize == 1 ? SegmentPlanner::kShortest : SegmentPlanner::kGreedy;
    stream.eciCondition = r.eci_rule == TILEMARK_ECI_FOR_HIGH_BYTES ? EciCondition::kForHighByteData
                                                                    : EciCondition::kAlways;
    return stream;
}

// A request for Structured Append: checked as any, and only QR Code has sequences.
tilemark_status checkSequenceRequest(LibraryState& s, const tilemark_request* request,
                                     tilemark_request& r) {
    if (const tilemark_status checked = checkRequest(s, request, r); checked != TILEMARK_OK)
        return checked;
    if (r.symbology != TILEMARK_QR_CODE) return refuseArgument(s, TILEMARK_ARGUMENT_SYMBOLOGY);
    return TILEMARK_OK;
}

tilemark_status succeed(LibraryState& s) {
    s.hasSymbol = true;
    s.status = TILEMARK_OK;
    return TILEMARK_OK;
}

// A checked Micro QR request. A refusal says, as for QR Code, whether a larger version or a
// lower level would hold the text.
tilemark_status encodeMicro(LibraryState& s, const tilemark_request& r) {
    if (r.length == 0) return fail(s, TILEMARK_EMPTY_TEXT);
    if (r.length > static_cast<size_t>(kMaxMicroTextBytes)) return fail(s, TILEMARK_TEXT_TOO_LONG);
    const int length = static_cast<int>(r.length);
    if (generateMicroSymbol(s.encoder, r.level, r.version, r.strict_version == 0 ? 1 : 0, r.mask,
                            r.text, length)) {
        return succeed(s);
    }
    if (r.version != 0 && generateMicroSymbol(s.encoder, r.level, 0, 1, 0, r.text, length)) {
        s.neededVersion = s.encoder.version;
        return fail(s, TILEMARK_VERSION_TOO_SMALL);
    }
    for (int lower = r.level - 1; lower >= 0 && s.fittingLevel < 0; --lower) {
        if (generateMicroSymbol(s.encoder, lower, 0, 1, 0, r.text, length)) s.fittingLevel = lower;
    }
    return fail(s, TILEMARK_TEXT_TOO_LONG);
}

bool isMicro(const LibraryState& s) {
    return s.encoder.micro != 0;
}

bool isRmqr(const LibraryState& s) {
    return s.encoder.rmqr != 0;
}

// A checked rMQR request; a refusal as too long at H says whether M holds the text in a
// symbol of the height asked for (the requested version's, or rmqr_height).
tilemark_status encodeRmqr(LibraryState& s, const tilemark_request& r) {
    if (r.length == 0) return fail(s, TILEMARK_EMPTY_TEXT);
    if (r.length > static_cast<size_t>(kMaxRmqrTextBytes)) return fail(s, TILEMARK_TEXT_TOO_LONG);
    const int length = static_cast<int>(r.length);
    const StreamOptions stream = streamOf(r);
    RmqrRequest request{r.level, r.version, r.rmqr_height, r.strict_version == 0};
    const EncodeOutcome outcome = generateRmqrSymbol(s.encoder, request, r.text, length, stream);
    switch (outcome.refusal) {
        case Refusal::kNone:
            s.eci = s.encoder.eci;
            return succeed(s);
        case Refusal::kVersionTooSmall:
            s.neededVersion = outcome.version;
            return fail(s, TILEMARK_VERSION_TOO_SMALL);
        case Refusal::kEmptyText:
            return fail(s, TILEMARK_EMPTY_TEXT);
        case Refusal::kTooLong:
            break;
    }
    if (r.level == TILEMARK_LEVEL_H) {
        const int height = r.version != 0 ? rmqrHeight(r.version) : r.rmqr_height;
        request = {TILEMARK_LEVEL_M, 0, height, true};
        if (generateRmqrSymbol(s.encoder, request, r.text, length, stream).refusal ==
            Refusal::kNone) {
            s.fittingLevel = TILEMARK_LEVEL_M;
        }
    }
    return fail(s, TILEMARK_TEXT_TOO_LONG);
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

}  // namespace
}  // namespace tilemark

using tilemark::LibraryState;

extern "C" {

const char* tilemark_version(void) {
    return TILEMARK_VERSION;
}

tilemark_state* tilemark_new(void) {
    void* buffer = std::malloc(TILEMARK_STATE_SIZE);
    if (buffer == nullptr) return nullptr;
    return tilemark_init(buffer, TILEMARK_STATE_SIZE);
}

void tilemark_free(tilemark_state* state) {
    std::free(state);
}

tilemark_state* tilemark_init(void* buffer, size_t size) {
    if (buffer == nullptr || size < TILEMARK_STATE_SIZE ||
        reinterpret_cast<std::uintptr_t>(buffer) % TILEMARK_STATE_ALIGN != 0) {
        return nullptr;
    }
    new (buffer) LibraryState{};
    return static_cast<tilemark_state*>(buffer);
}

tilemark_status tilemark_encode(tilemark_state* state, const tilemark_request* request) {
    if (state == nullptr) return TILEMARK_ARGUMENT_OUT_OF_RANGE;
    LibraryState& s = *tilemark::library(state);
    tilemark_request r;
    if (const tilemark_status checked = tilemark::checkRequest(s, request, r);
        checked != TILEMARK_OK)
        return checked;
    if (r.symbology == TILEMARK_MICRO_QR) {
        s.eci = tilemark::kNoEciHeader;
        return tilemark::encodeMicro(s, r);
    }
    if (r.symbology == TILEMARK_RMQR) return tilemark::encodeRmqr(s, r);
    const tilemark::StreamOptions stream = tilemark::streamOf(r);
    // The encoder reads a length of 0 as a zero-terminated text.
    if (r.length == 0) return tilemark::fail(s, TILEMARK_EMPTY_TEXT);
    if (r.length > static_cast<size_t>(tilemark::kMaxTextBytes))
        return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);

    const tilemark::EncodeOutcome outcome =
        tilemark::encodeSymbol(s.encoder, r.level, r.version, r.strict_version == 0 ? 1 : 0, r.mask,
                               r.text, static_cast<int>(r.length), stream);
    switch (outcome.refusal) {
        case tilemark::Refusal::kNone:
            s.hasSymbol = true;
            s.eci = s.encoder.eci;
            s.status = TILEMARK_OK;
            return TILEMARK_OK;
        case tilemark::Refusal::kEmptyText:
            return tilemark::fail(s, TILEMARK_EMPTY_TEXT);
        case tilemark::Refusal::kTooLong:
            s.fittingLevel = tilemark::highestFittingLevel(s.encoder, r.level);
            return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);
        case tilemark::Refusal::kVersionTooSmall:
            s.neededVersion = outcome.version;
            return tilemark::fail(s, TILEMARK_VERSION_TOO_SMALL);
    }
    return tilemark::fail(s, TILEMARK_ARGUMENT_OUT_OF_RANGE);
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
    return state != nullptr ? tilemark::library(state)->argument : TILEMARK_ARGUMENT_NONE;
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
    }
    return "unknown status";
}

int tilemark_size(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.size : 0;
}

int tilemark_symbol_version(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.version : 0;
}

int tilemark_level(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.ecLevel : 0;
}

int tilemark_mask(const tilemark_state* state) {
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
    return tilemark_size(state);
}

int tilemark_symbol_height(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? tilemark::rowsOf(*s) : 0;
}

int tilemark_module(const tilemark_state* state, int x, int y) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    if (x < 0 || x >= s->encoder.size || y < 0 || y >= tilemark::rowsOf(*s)) return 0;
    return s->encoder.grid.at(x, y) != 0 ? 1 : 0;
}

int tilemark_row(const tilemark_state* state, int y, unsigned char* out, size_t count) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || out == nullptr) return 0;
    const int n = s->encoder.size;
    if (y < 0 || y >= tilemark::rowsOf(*s) || count < static_cast<size_t>(n)) return 0;
    for (int x = 0; x < n; ++x)
        out[x] = s->encoder.grid.at(x, y) != 0 ? 1 : 0;
    return 1;
}

int tilemark_segment_count(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.segments.count : 0;
}

int tilemark_segment_at(const tilemark_state* state, int i, tilemark_segment* out) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || out == nullptr || i < 0 || i >= s->encoder.segments.count) return 0;
    const tilemark::SegmentList& list = s->encoder.segments;
    out->mode = list.modes[i];
    out->bytes = list.lengths[i];
    out->bits = tilemark::segmentBits(*s, i);
    return 1;
}

int tilemark_eci(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->eci : -1;
}

int tilemark_data_bits(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    int bits = tilemark::isRmqr(*s) ? tilemark::rmqrEciHeaderBits(s->eci)
                                    : tilemark::eciHeaderBits(s->eci);
    for (int i = 0; i < s->encoder.segments.count; ++i)
        bits += tilemark::segmentBits(*s, i);
    return bits;
}

int tilemark_capacity_bits(const tilemark_state* state) {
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

int tilemark_mask_scores(tilemark_state* state, tilemark_mask_score* out) {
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

int tilemark_micro_mask_scores(const tilemark_state* state, int* out) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || !tilemark::isMicro(*s) || out == nullptr) return 0;
    for (int m = 0; m < 4; ++m)
        out[m] = tilemark::microMaskScoreWith(s->encoder, m);
    return 1;
}

tilemark_status tilemark_plan_sequence(tilemark_state* state, const tilemark_request* request,
                                       int count, tilemark_sequence* out) {
    if (state == nullptr) return TILEMARK_ARGUMENT_OUT_OF_RANGE;
    LibraryState& s = *tilemark::library(state);
    tilemark_request r;
    if (const tilemark_status checked = tilemark::checkSequenceRequest(s, request, r);
        checked != TILEMARK_OK)
        return checked;
    if (count != 0 && (count < 2 || count > tilemark::kMaxSequenceSymbols))
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_COUNT);
    if (out == nullptr) return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
    if (r.length == 0) return tilemark::fail(s, TILEMARK_EMPTY_TEXT);
    if (r.length > static_cast<size_t>(tilemark::kMaxSequenceTextBytes))
        return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);
    tilemark::SequencePlan plan;
    const int maxVersion = r.version != 0 ? r.version : tilemark::kMaxVersion;
    if (tilemark::planSequence(s.encoder, plan, r.level, maxVersion, count, r.text,
                               static_cast<int>(r.length), tilemark::streamOf(r)) == 0) {
        return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);
    }
    out->count = plan.count;
    for (int k = 0; k <= tilemark::kMaxSequenceSymbols; ++k)
        out->starts[k] = k <= plan.count ? static_cast<size_t>(plan.starts[k]) : r.length;
    out->parity = plan.parity;
    out->version = plan.version;
    // The planning built symbols as scratch; none of them is a result.
    s.hasSymbol = false;
    s.status = TILEMARK_OK;
    return TILEMARK_OK;
}

tilemark_status tilemark_encode_part(tilemark_state* state, const tilemark_request* request,
                                     const tilemark_sequence* plan, int index) {
    if (state == nullptr) return TILEMARK_ARGUMENT_OUT_OF_RANGE;
    LibraryState& s = *tilemark::library(state);
    tilemark_request r;
    if (const tilemark_status checked = tilemark::checkSequenceRequest(s, request, r);
        checked != TILEMARK_OK)
        return checked;
    // The plan must be one of this text: parts in order, none empty or longer than a symbol
    // holds, and the parity of these bytes, so that the set a reader joins is this text.
    if (plan == nullptr || plan->count < 1 || plan->count > tilemark::kMaxSequenceSymbols ||
        index < 0 || index >= plan->count || plan->starts[0] != 0 ||
        plan->starts[plan->count] != r.length ||
        r.length > static_cast<size_t>(tilemark::kMaxSequenceTextBytes)) {
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
    }
    tilemark::SequencePlan internal{};
    internal.count = plan->count;
    for (int k = 0; k <= plan->count; ++k) {
        if (k > 0 && (plan->starts[k] <= plan->starts[k - 1] ||
                      plan->starts[k] - plan->starts[k - 1] >
                          static_cast<size_t>(tilemark::kMaxTextBytes))) {
            return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
        }
        internal.starts[k] = static_cast<int>(plan->starts[k]);
    }
    internal.parity = tilemark::sequenceParity(r.text, static_cast<int>(r.length));
    if (internal.parity != plan->parity)
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_SEQUENCE);
    internal.version = plan->version;
    const tilemark::EncodeOutcome outcome = tilemark::generateSequenceSymbol(
        s.encoder, internal, index, r.level, r.version, r.strict_version == 0 ? 1 : 0, r.mask,
        r.text, tilemark::streamOf(r));
    switch (outcome.refusal) {
        case tilemark::Refusal::kNone:
            s.eci = r.eci;
            return tilemark::succeed(s);
        case tilemark::Refusal::kVersionTooSmall:
            s.neededVersion = outcome.version;
            return tilemark::fail(s, TILEMARK_VERSION_TOO_SMALL);
        case tilemark::Refusal::kEmptyText:
        case tilemark::Refusal::kTooLong:
            break;
    }
    return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);
}

}  // extern "C"
