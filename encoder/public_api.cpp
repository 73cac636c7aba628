// The C interface of include/tilemark/tilemark.h over the encoder: every argument checked
// before the encoder sees it, the reason of a failure kept beside the symbol.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "build_grid.h"
#include "eci_header.h"
#include "encode_segments.h"
#include "generate_symbol.h"
#include "tilemark/tilemark.h"
#include "version_table.h"

namespace tilemark {
namespace {

// What tilemark_state stands for; a caller sees only its size and alignment.
struct LibraryState {
    EncoderState encoder;
    // Set only when the encoder reports no refusal and cleared by fail, so a refused request hides
    // the symbol from every query that goes through withSymbol, whatever the encoder still holds.
    bool hasSymbol;
    tilemark_status status;
    int neededVersion;
    // Set back to -1 at the start of a request that has a state, and raised only when the encoder
    // itself refuses the text as too long.
    int fittingLevel;
    tilemark_argument argument;
    int eci;  // of the symbol's stream, or kNoEciHeader
};

// Callers reserve memory by the public constant, so an EncoderState that outgrows it has to stop
// the build here; otherwise tilemark_init would construct past the end of their buffers.
static_assert(sizeof(LibraryState) <= TILEMARK_STATE_SIZE, "TILEMARK_STATE_SIZE is too small");
static_assert(alignof(LibraryState) <= TILEMARK_STATE_ALIGN, "TILEMARK_STATE_ALIGN is too small");
static_assert(TILEMARK_MAX_TEXT_BYTES == kMaxTextBytes);
// tilemark_new relies on malloc's alignment.
static_assert(alignof(std::max_align_t) >= TILEMARK_STATE_ALIGN);

// The request layouts this library knows: today's, and the first one, which ended before
// the character set fields (a caller built with that header gets their defaults).
constexpr std::size_t kRequestSize = sizeof(tilemark_request);
// A struct's size is a multiple of its alignment, so the offset where eci begins is rounded up: an
// offset of 41 with alignment 8 gives (41 + 7) / 8 * 8 = 48.
constexpr std::size_t kFirstRequestSize =
    (offsetof(tilemark_request, eci) + alignof(tilemark_request) - 1) / alignof(tilemark_request) *
    alignof(tilemark_request);

// Valid only for a pointer that tilemark_init returned, since that is where a LibraryState is
// constructed. A null pointer stays null, which withSymbol relies on.
LibraryState* library(tilemark_state* state) {
    return reinterpret_cast<LibraryState*>(state);
}
const LibraryState* library(const tilemark_state* state) {
    return reinterpret_cast<const LibraryState*>(state);
}

// Folds a null state and a state without a symbol into one null result, so each query needs a
// single test before it returns its neutral value.
const LibraryState* withSymbol(const tilemark_state* state) {
    const LibraryState* s = library(state);
    return s != nullptr && s->hasSymbol ? s : nullptr;
}

// Leaves neededVersion, fittingLevel and argument alone, so a caller can store the detail first
// and then fail.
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
    // A partly filled codeword still takes a whole one: 16001 bits need 2001.
    const int needed = (bits + 7) / 8;
    // Walks downwards so that the first hit is the highest level. For 2001 codewords refused at
    // level 2, version 40 offers 2334 at level 1, so 1 is returned. Level 0 has nothing below it
    // and gives -1.
    for (int lower = level - 1; lower >= 0; --lower) {
        if (versionTable[kMaxVersion].dataCodewords[lower] >= needed) return lower;
    }
    return -1;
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

// Only for a state from tilemark_new; a buffer the caller passed to tilemark_init stays the
// caller's. Null is accepted. No destructor runs, so LibraryState must not come to own resources.
void tilemark_free(tilemark_state* state) {
    std::free(state);
}

tilemark_state* tilemark_init(void* buffer, size_t size) {
    if (buffer == nullptr || size < TILEMARK_STATE_SIZE ||
        reinterpret_cast<std::uintptr_t>(buffer) % TILEMARK_STATE_ALIGN != 0) {
        return nullptr;
    }
    // Value-initialisation zeroes hasSymbol, so the symbol queries return their neutral values
    // until an encode succeeds. Initialising a used buffer again drops its symbol.
    new (buffer) LibraryState{};
    return static_cast<tilemark_state*>(buffer);
}

// Clears the details of the previous call, checks the request field by field, encodes, then
// translates the encoder's outcome. The first argument found wrong is the one reported, and any
// result but TILEMARK_OK leaves the state without a symbol.
tilemark_status tilemark_encode(tilemark_state* state, const tilemark_request* request) {
    if (state == nullptr) return TILEMARK_ARGUMENT_OUT_OF_RANGE;
    LibraryState& s = *tilemark::library(state);
    s.neededVersion = 0;
    s.fittingLevel = -1;
    s.argument = TILEMARK_ARGUMENT_NONE;
    // The size is checked before anything else is read, because it decides how many bytes the copy
    // below takes from the caller and writes into r.
    if (request == nullptr || (request->struct_size != tilemark::kRequestSize &&
                               request->struct_size != tilemark::kFirstRequestSize))
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_REQUEST);
    tilemark_request r;
    // Defaults have to go in before the copy: bytes beyond the caller's struct_size keep them, and
    // a shorter request is not read past its end.
    tilemark_request_init(&r);
    std::memcpy(&r, request, request->struct_size);
    // A null text of length 0 passes here and is reported further down as empty, not as a bad
    // argument.
    if (r.text == nullptr && r.length != 0)
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_TEXT);
    if (r.level < TILEMARK_LEVEL_L || r.level > TILEMARK_LEVEL_H)
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_LEVEL);
    if (r.version < 0 || r.version > tilemark::kMaxVersion)
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_VERSION);
    if (r.strict_version != 0 && r.strict_version != 1)
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_STRICT);
    if (r.mask < -1 || r.mask > 7) return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_MASK);
    if (r.eci < -1 || r.eci > tilemark::kMaxEciDesignator)
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_ECI);
    if (r.kanji != 0 && r.kanji != 1) return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_KANJI);
    if (r.optimize != 0 && r.optimize != 1)
        return tilemark::refuseArgument(s, TILEMARK_ARGUMENT_OPTIMIZE);
    tilemark::StreamOptions stream;
    stream.eci = r.eci;
    stream.kanji = r.kanji == 1 ? tilemark::KanjiPairs::kKanjiMode : tilemark::KanjiPairs::kAsBytes;
    stream.planner =
        r.optimize == 1 ? tilemark::SegmentPlanner::kShortest : tilemark::SegmentPlanner::kGreedy;
    // The encoder reads a length of 0 as a zero-terminated text.
    if (r.length == 0) return tilemark::fail(s, TILEMARK_EMPTY_TEXT);
    // This bound also makes the narrowing of length to int below lossless. No stream has been
    // planned yet, so fittingLevel stays -1.
    if (r.length > static_cast<size_t>(tilemark::kMaxTextBytes))
        return tilemark::fail(s, TILEMARK_TEXT_TOO_LONG);

    // The strict flag is inverted on the way: strict_version 0 passes 1, and 1 passes 0.
    const tilemark::EncodeOutcome outcome =
        tilemark::encodeSymbol(s.encoder, r.level, r.version, r.strict_version == 0 ? 1 : 0, r.mask,
                               r.text, static_cast<int>(r.length), stream);
    switch (outcome.refusal) {
        case tilemark::Refusal::kNone:
            s.hasSymbol = true;
            // Kept because tilemark_data_bits needs it to count the ECI header.
            s.eci = r.eci;
            s.status = TILEMARK_OK;
            return TILEMARK_OK;
        case tilemark::Refusal::kEmptyText:
            return tilemark::fail(s, TILEMARK_EMPTY_TEXT);
        case tilemark::Refusal::kTooLong:
            // Has to run before the next request, as it measures the stream this refusal left in
            // the encoder.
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

// The strings are literals: they outlive any state and must not be freed.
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

// Returns -1 without a symbol, because 0 is a valid mask.
int tilemark_mask(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->encoder.mask : -1;
}

// Coordinates outside the symbol read as light, so a caller can draw a margin by looping past the
// edges.
int tilemark_module(const tilemark_state* state, int x, int y) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    const int n = s->encoder.size;
    if (x < 0 || x >= n || y < 0 || y >= n) return 0;
    return s->encoder.grid.at(x, y) != 0 ? 1 : 0;
}

// Writes one byte per module, 1 for dark, and nothing at all when it returns 0. A larger buffer is
// accepted and its tail left untouched.
int tilemark_row(const tilemark_state* state, int y, unsigned char* out, size_t count) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr || out == nullptr) return 0;
    const int n = s->encoder.size;
    if (y < 0 || y >= n || count < static_cast<size_t>(n)) return 0;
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
    // Recomputed instead of stored; the width of the count indicator depends on the version group,
    // so the finished symbol's version is used.
    out->bits = tilemark::segmentBitCost(list.modes[i], list.lengths[i],
                                         tilemark::versionGroup(s->encoder.version));
    return 1;
}

int tilemark_eci(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    return s != nullptr ? s->eci : -1;
}

// Sums the ECI header and the segments, without terminator or padding, so the result can be set
// against tilemark_capacity_bits.
int tilemark_data_bits(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    const int group = tilemark::versionGroup(s->encoder.version);
    int bits = tilemark::eciHeaderBits(s->eci);
    for (int i = 0; i < s->encoder.segments.count; ++i)
        bits += tilemark::segmentBitCost(s->encoder.segments.modes[i],
                                         s->encoder.segments.lengths[i], group);
    return bits;
}

// Counts data codewords only, not error correction: version 1 at level L has 19, hence 152 bits.
int tilemark_capacity_bits(const tilemark_state* state) {
    const LibraryState* s = tilemark::withSymbol(state);
    if (s == nullptr) return 0;
    return tilemark::versionTable[s->encoder.version].dataCodewords[s->encoder.ecLevel] * 8;
}

int tilemark_mask_scores(tilemark_state* state, tilemark_mask_score* out) {
    if (tilemark::withSymbol(state) == nullptr || out == nullptr) return 0;
    tilemark::MaskScore scores[8];
    tilemark::scoreCandidates(tilemark::library(state)->encoder, scores);
    for (int m = 0; m < 8; ++m) {
        out[m] = {scores[m].runs, scores[m].blocks, scores[m].finderLike, scores[m].balance,
                  scores[m].total()};
    }
    return 1;
}

}  // extern "C"
