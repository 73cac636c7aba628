// Tilemark: QR Code symbols (Model 2, versions 1 to 40; Micro QR; rMQR) from a line of text. The
// C++20 interface, a thin inline layer over the C interface in tilemark.h.
//
// An Encoder owns the whole working state: encode() checks every field of the request, builds
// the symbol in the Encoder and returns either a view of it or the reason it failed. Nothing
// is allocated and nothing throws.
//
// Threads: one Encoder is used by one thread at a time; different Encoders may be used by
// different threads at once. The library has no shared mutable data.
//
// Memory: an Encoder is Encoder::kStateBytes (128 KiB) of aligned storage, nothing more; keep
// it in a static, a member or std::make_unique<tilemark::Encoder>() rather than on a small
// stack. A Symbol is a view into its Encoder, valid until the next encode() or the Encoder's
// end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tilemark/tilemark.h"

namespace tilemark {

enum class Level : int {
    L = TILEMARK_LEVEL_L,  // 7 % of codewords can be restored
    M = TILEMARK_LEVEL_M,  // 15 %
    Q = TILEMARK_LEVEL_Q,  // 25 %
    H = TILEMARK_LEVEL_H,  // 30 %
};

// What kind of symbol to make. Micro QR: versions 1..4 for M1..M4, levels L, M and Q (M1
// offers L only, as error detection; M2 and M3 L and M), masks 0..3, at most 35 text bytes,
// a quiet zone of 2 modules.
// rMQR: versions 1..32 for R7x43 .. R17x139 in the standard's order (see tilemark.h),
// levels M and H, mask 0, at most 361 text bytes, a quiet zone of 2 modules.
enum class Symbology : int {
    qrCode = TILEMARK_QR_CODE,
    microQr = TILEMARK_MICRO_QR,
    rmqr = TILEMARK_RMQR,
};

// Whether a requested version may give way to a larger one when the text needs it.
enum class VersionRule {
    mayGrow,
    strict,
};

// How the text's byte pairs may be sent.
enum class KanjiMode {
    none = 0,           // any byte data but Shift_JIS: no pair is taken for a Kanji character
    shiftJisPairs = 1,  // Shift_JIS: the pairs of its two Kanji ranges use the Kanji mode
};

// How the text is split into segments.
enum class SegmentPlan {
    window = 0,    // the Windows program's plan
    shortest = 1,  // the fewest bits of all segmentations, never longer than the window's
};

// When the ECI header is written.
enum class EciRule {
    always = TILEMARK_ECI_ALWAYS,  // whenever eci is a designator
    // Only when a Byte segment holds a byte 0x80 or above (for Shift_JIS, which readers
    // assume for ASCII and the Kanji mode); the shortest plan counts the header's bits.
    forHighBytes = TILEMARK_ECI_FOR_HIGH_BYTES,
};

// No ECI header: readers take the bytes in their default character set.
inline constexpr int kNoEci = -1;

// What to encode. Fields are added at the end with defaults that keep today's behaviour, so
// designated initialisers written now keep compiling.
struct Request {
    std::string_view text;   // bytes, Shift_JIS for Kanji; at most 7089
    Level level = Level::M;  // any other value is out of range
    int version = 0;         // 0 = the smallest that holds it, 1..40
    VersionRule versionRule = VersionRule::mayGrow;
    int mask = -1;  // -1 = chosen by penalty score, 0..7
    // The ECI designator written before the data, 0..999999 (3 ISO 8859-1, 20 Shift_JIS,
    // 26 UTF-8), or kNoEci.
    int eci = kNoEci;
    KanjiMode kanji = KanjiMode::shiftJisPairs;
    SegmentPlan plan = SegmentPlan::window;
    // Micro QR takes no ECI and Shift_JIS pairs only (kanji), and no Structured Append.
    Symbology symbology = Symbology::qrCode;
    EciRule eciRule = EciRule::always;  // when `eci` is written; Encoder::eci() tells
    // rMQR with version 0: 0 = any height, 7, 9 .. 17 = the narrowest symbol that tall.
    int rmqrHeight = 0;
};

enum class Reason {
    emptyText = TILEMARK_EMPTY_TEXT,
    textTooLong = TILEMARK_TEXT_TOO_LONG,          // not even version 40 at this level
    versionTooSmall = TILEMARK_VERSION_TOO_SMALL,  // the strict version does not hold it
    argumentOutOfRange = TILEMARK_ARGUMENT_OUT_OF_RANGE,
};

enum class Argument {
    none = TILEMARK_ARGUMENT_NONE,
    request = TILEMARK_ARGUMENT_REQUEST,
    text = TILEMARK_ARGUMENT_TEXT,
    level = TILEMARK_ARGUMENT_LEVEL,
    version = TILEMARK_ARGUMENT_VERSION,
    mask = TILEMARK_ARGUMENT_MASK,
    versionRule = TILEMARK_ARGUMENT_STRICT,
    eci = TILEMARK_ARGUMENT_ECI,
    kanji = TILEMARK_ARGUMENT_KANJI,
    plan = TILEMARK_ARGUMENT_OPTIMIZE,
    symbology = TILEMARK_ARGUMENT_SYMBOLOGY,
    count = TILEMARK_ARGUMENT_COUNT,
    sequence = TILEMARK_ARGUMENT_SEQUENCE,
    stream = TILEMARK_ARGUMENT_STREAM,
    segments = TILEMARK_ARGUMENT_SEGMENTS,
    fnc1 = TILEMARK_ARGUMENT_FNC1,
    append = TILEMARK_ARGUMENT_APPEND,
    rmqrHeight = TILEMARK_ARGUMENT_RMQR_HEIGHT,
};

struct Error {
    Reason reason = Reason::argumentOutOfRange;
    int neededVersion = 0;               // versionTooSmall: the smallest version that holds it
    std::optional<Level> fittingLevel;   // textTooLong: the highest lower level that holds it
    Argument argument = Argument::none;  // argumentOutOfRange: which one

    // A short English sentence without a full stop.
    const char* text() const { return tilemark_status_text(static_cast<tilemark_status>(reason)); }
};

// A finished symbol, read-only. Module (x, y) is column x, row y from the top left corner;
// the quiet zone is not included.
class Symbol {
  public:
    int size() const {
        return tilemark_size(state_);
    }  // modules per side, 21..177 (Micro QR 11..17; rMQR: the width)
    int width() const { return tilemark_symbol_width(state_); }    // modules per row
    int height() const { return tilemark_symbol_height(state_); }  // rows
    int version() const { return tilemark_symbol_version(state_); }
    Level level() const { return static_cast<Level>(tilemark_level(state_)); }
    int mask() const { return tilemark_mask(state_); }  // the mask applied, 0..7
    // Micro QR: version() is 1..4 (M1..M4), mask() 0..3 and size() 11..17. rMQR: version()
    // 1..32, mask() 0, width() 27..139 and height() 7..17.
    Symbology symbology() const {
        return static_cast<Symbology>(tilemark_symbol_symbology(state_));
    }
    // False outside the symbol.
    bool dark(int x, int y) const { return tilemark_module(state_, x, y) != 0; }
    // Row y (0..height() - 1) as size() bytes, 1 = dark, 0 = light; false, writing nothing, when y
    // is outside or out is shorter than size().
    bool row(int y, std::span<std::uint8_t> out) const {
        return tilemark_row(state_, y, out.data(), out.size()) != 0;
    }

  private:
    friend class Encoder;
    explicit Symbol(const tilemark_state* state) : state_(state) {}
    const tilemark_state* state_;
};

// The outcome of one encode(): a symbol or an error.
class Result {
  public:
    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const Symbol& symbol() const { return symbol_; }
    // Only when !ok().
    const Error& error() const { return *error_; }

  private:
    friend class Encoder;
    Result(Symbol symbol, std::optional<Error> error) : symbol_(symbol), error_(error) {}
    Symbol symbol_;
    std::optional<Error> error_;
};

struct Segment {
    enum class Mode { numeric, alphanumeric, byte, kanji } mode;
    int bytes;  // text bytes; a Kanji character counts two
    int bits;   // mode indicator, character count indicator and data
};

// The penalty score of one mask candidate; higher is worse.
struct MaskPenalty {
    int runs;        // runs of five or more modules of one colour
    int blocks;      // 2 x 2 blocks of one colour
    int finderLike;  // 1:1:3:1:1 patterns with four light modules on a side
    int balance;     // the dark share's distance from one half
    int total;
};

// A Structured Append plan: where the text is cut into the symbols of one set (see
// tilemark_plan_sequence). Part k is text.substr(starts[k], starts[k + 1] - starts[k]).
struct Sequence {
    int count = 0;  // symbols, 1..16; one means a plain symbol without a header
    std::size_t starts[TILEMARK_MAX_SEQUENCE_SYMBOLS + 1] = {};
    std::uint8_t parity = 0;  // XOR of every byte of the text
    int version = 0;          // the largest version any part needs

    std::string_view part(std::string_view text, int k) const {
        return text.substr(starts[k], starts[k + 1] - starts[k]);
    }
};

// The outcome of planSequence(): a plan or an error.
struct SequenceResult {
    std::optional<Sequence> sequence;
    Error error;  // only when !ok()
    bool ok() const { return sequence.has_value(); }
    explicit operator bool() const { return ok(); }
};

// What a stream may hold besides one text of one ECI (see tilemark_stream); QR Code only.
enum class Fnc1 {
    none = TILEMARK_FNC1_NONE,
    gs1 = TILEMARK_FNC1_GS1,  // FNC1 in first position; the text has GS (0x1D) for FNC1
    aim = TILEMARK_FNC1_AIM,  // FNC1 in second position, after the application indicator
};

struct EciSegment {
    int eci;  // 0..999999, or kNoEci in the first segment only
    std::string_view text;
};

// This symbol's place in a Structured Append set made elsewhere.
struct AppendHeader {
    int index;            // 0..count - 1
    int count;            // 2..16
    std::uint8_t parity;  // appendParity() of the whole set's text
};

struct Stream {
    // Empty: the request's text and eci. Up to TILEMARK_MAX_ECI_SEGMENTS: these, each with
    // its own ECI header and planned on its own; the request's text and eci are not read.
    std::span<const EciSegment> segments = {};
    Fnc1 fnc1 = Fnc1::none;
    int applicationIndicator = 0;  // aim: 0..99, or a letter's code + 100
    std::optional<AppendHeader> append = std::nullopt;
};

inline std::uint8_t appendParity(std::string_view text) {
    return static_cast<std::uint8_t>(tilemark_append_parity(text.data(), text.size()));
}

class Encoder {
  public:
    static constexpr std::size_t kStateBytes = TILEMARK_STATE_SIZE;

    Encoder() noexcept { tilemark_init(storage_, sizeof storage_); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    Result encode(const Request& request) noexcept {
        const tilemark_request r = toC(request);
        return result(tilemark_encode(state(), &r));
    }

    // encode() with the additions of `stream`.
    Result encode(const Request& request, const Stream& stream) noexcept {
        const tilemark_request r = toC(request);
        tilemark_eci_segment segments[TILEMARK_MAX_ECI_SEGMENTS];
        tilemark_stream c;
        tilemark_stream_init(&c);
        if (stream.segments.size() > TILEMARK_MAX_ECI_SEGMENTS) {
            c.segment_count = -1;  // refused as out of range
        } else {
            for (std::size_t k = 0; k < stream.segments.size(); ++k)
                segments[k] = {stream.segments[k].eci, stream.segments[k].text.data(),
                               stream.segments[k].text.size()};
            c.segments = segments;
            c.segment_count = static_cast<int>(stream.segments.size());
        }
        c.fnc1 = static_cast<int>(stream.fnc1);
        c.application_indicator = stream.applicationIndicator;
        if (stream.append) {
            c.append_index = stream.append->index;
            c.append_count = stream.append->count;
            c.append_parity = stream.append->parity;
        }
        return result(tilemark_encode_stream(state(), &r, &c));
    }

    // Structured Append (QR Code only): the plan of a set for request.text, each symbol no
    // larger than request.version (0: 40); count 0 = as few symbols as hold it, 2..16 = that
    // many. request.text may be up to TILEMARK_MAX_SEQUENCE_TEXT_BYTES.
    SequenceResult planSequence(const Request& request, int count = 0) noexcept {
        const tilemark_request r = toC(request);
        tilemark_sequence plan{};
        const tilemark_status status = tilemark_plan_sequence(state(), &r, count, &plan);
        SequenceResult out;
        if (status != TILEMARK_OK) {
            out.error = lastError(status);
            return out;
        }
        Sequence sequence;
        sequence.count = plan.count;
        for (int k = 0; k <= TILEMARK_MAX_SEQUENCE_SYMBOLS; ++k)
            sequence.starts[k] = plan.starts[k];
        sequence.parity = plan.parity;
        sequence.version = plan.version;
        out.sequence = sequence;
        return out;
    }

    // Symbol `index` of a plan made for the same request.
    Result encodePart(const Request& request, const Sequence& sequence, int index) noexcept {
        const tilemark_request r = toC(request);
        tilemark_sequence plan{};
        plan.count = sequence.count;
        for (int k = 0; k <= TILEMARK_MAX_SEQUENCE_SYMBOLS; ++k)
            plan.starts[k] = sequence.starts[k];
        plan.parity = sequence.parity;
        plan.version = sequence.version;
        return result(tilemark_encode_part(state(), &r, &plan, index));
    }

    // The look inside the last symbol that tilemark.h describes; empty without one.
    int segmentCount() const { return tilemark_segment_count(state()); }
    Segment segment(int i) const {
        tilemark_segment s{};
        tilemark_segment_at(state(), i, &s);
        return {static_cast<Segment::Mode>(s.mode), s.bytes, s.bits};
    }
    int eci() const { return tilemark_eci(state()); }             // kNoEci without a header
    int dataBits() const { return tilemark_data_bits(state()); }  // with the ECI header
    int capacityBits() const { return tilemark_capacity_bits(state()); }
    // False without a symbol.
    bool maskScores(std::span<MaskPenalty, 8> out) noexcept {
        tilemark_mask_score s[8];
        if (!tilemark_mask_scores(state(), s)) return false;
        for (std::size_t m = 0; m < 8; ++m)
            out[m] = {s[m].runs, s[m].blocks, s[m].finder_like, s[m].balance, s[m].total};
        return true;
    }

    // The four Micro QR mask scores (higher is better); false without a Micro QR symbol.
    bool microMaskScores(std::span<int, 4> out) const noexcept {
        return tilemark_micro_mask_scores(state(), out.data()) != 0;
    }

    // For code that also calls the C interface.
    tilemark_state* state() { return reinterpret_cast<tilemark_state*>(storage_); }
    const tilemark_state* state() const {
        return reinterpret_cast<const tilemark_state*>(storage_);
    }

  private:
    static tilemark_request toC(const Request& request) noexcept {
        tilemark_request r;
        tilemark_request_init(&r);
        r.text = request.text.data();
        r.length = request.text.size();
        r.level = static_cast<int>(request.level);
        r.version = request.version;
        r.strict_version = static_cast<int>(request.versionRule);
        r.mask = request.mask;
        r.eci = request.eci;
        r.kanji = static_cast<int>(request.kanji);
        r.optimize = static_cast<int>(request.plan);
        r.symbology = static_cast<int>(request.symbology);
        r.rmqr_height = request.rmqrHeight;
        r.eci_rule = static_cast<int>(request.eciRule);
        return r;
    }

    Error lastError(tilemark_status status) const noexcept {
        Error e{};
        e.reason = static_cast<Reason>(status);
        e.neededVersion = tilemark_needed_version(state());
        if (const int level = tilemark_fitting_level(state()); level >= 0)
            e.fittingLevel = static_cast<Level>(level);
        e.argument = static_cast<Argument>(tilemark_bad_argument(state()));
        return e;
    }

    Result result(tilemark_status status) noexcept {
        if (status == TILEMARK_OK) return Result(Symbol(state()), std::nullopt);
        return Result(Symbol(state()), lastError(status));
    }

    alignas(TILEMARK_STATE_ALIGN) unsigned char storage_[kStateBytes];
};

inline const char* version() {
    return tilemark_version();
}

}  // namespace tilemark
