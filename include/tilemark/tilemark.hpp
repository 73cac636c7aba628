// Tilemark: QR Code symbols (Model 2, versions 1 to 40; Micro QR, M1 to M4; rMQR) from a line
// of text. The C++ interface, a thin inline layer over the C interface in tilemark.h, for
// C++17 and later.
//
// An Encoder owns the working state: encode() checks every field of the request, builds the
// symbol and returns a Result that owns a copy of its modules: a later encode() cannot change
// a Result already returned. Nothing throws; an Encoder allocates its state once, when it is
// made.
//
// Text: UTF-8 by default (see tilemark.h for how the symbol's character set is chosen);
// Shift_JIS bytes and other bytes are asked for with Request::encoding.
//
// Threads: one Encoder is used by one thread at a time; different Encoders may be used by
// different threads at once. Results are plain values. The library has no shared mutable data.
#ifndef TILEMARK_TILEMARK_HPP
#define TILEMARK_TILEMARK_HPP

#if defined(_MSVC_LANG) ? _MSVC_LANG < 201703L : __cplusplus < 201703L
#error "tilemark.hpp needs C++17 or later (-std=c++17); C and older C++ can use tilemark.h"
#endif

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "tilemark/grid_view.hpp"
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
// no ECI, a quiet zone of 2 modules.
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

// What Request::text is.
enum class TextEncoding {
    // UTF-8: the library carries it as Shift_JIS where every reader shows each character as
    // given, otherwise as UTF-8 with ECI 26.
    utf8 = TILEMARK_TEXT_UTF8,
    // Shift_JIS bytes as the Windows program sends them: Kanji pairs use the Kanji mode.
    shiftJis = TILEMARK_TEXT_SHIFT_JIS,
    // Any other bytes (ISO 8859-1, binary): no pair is taken for a Kanji character.
    bytes = TILEMARK_TEXT_BYTES,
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

// What to encode. Fields are added at the end with defaults that keep today's behaviour.
struct Request {
    std::string_view text;  // as `encoding` says; at most 7089 bytes once converted
    TextEncoding encoding = TextEncoding::utf8;
    Level level = Level::M;  // any other value is out of range
    int version = 0;         // 0 = the smallest that holds it, 1..40
    VersionRule versionRule = VersionRule::mayGrow;
    int mask = -1;  // -1 = chosen by penalty score, 0..7
    // The ECI designator written before the data, 0..999999 (3 ISO 8859-1, 20 Shift_JIS,
    // 26 UTF-8), or kNoEci; UTF-8 text takes kNoEci, the library writing the one it needs.
    int eci = kNoEci;
    SegmentPlan plan = SegmentPlan::window;
    // Micro QR takes no ECI and no TextEncoding::bytes, and no Structured Append.
    Symbology symbology = Symbology::qrCode;
    EciRule eciRule = EciRule::always;  // when `eci` is written; Encoder::eci() tells
    // rMQR with version 0: 0 = any height, 7, 9 .. 17 = the narrowest symbol that tall.
    int rmqrHeight = 0;
};

enum class Reason {
    none = TILEMARK_OK,  // the symbol was built
    emptyText = TILEMARK_EMPTY_TEXT,
    textTooLong = TILEMARK_TEXT_TOO_LONG,          // not even version 40 at this level
    versionTooSmall = TILEMARK_VERSION_TOO_SMALL,  // the strict version does not hold it
    argumentOutOfRange = TILEMARK_ARGUMENT_OUT_OF_RANGE,
    textNotUtf8 = TILEMARK_TEXT_NOT_UTF8,    // at Error::textOffset
    textNeedsEci = TILEMARK_TEXT_NEEDS_ECI,  // Micro QR: the character at Error::textOffset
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
    encoding = TILEMARK_ARGUMENT_ENCODING,
    plan = TILEMARK_ARGUMENT_OPTIMIZE,
    symbology = TILEMARK_ARGUMENT_SYMBOLOGY,
    count = TILEMARK_ARGUMENT_COUNT,
    sequence = TILEMARK_ARGUMENT_SEQUENCE,
    state = TILEMARK_ARGUMENT_STATE,  // the Encoder could not allocate its state
    stream = TILEMARK_ARGUMENT_STREAM,
    segments = TILEMARK_ARGUMENT_SEGMENTS,
    fnc1 = TILEMARK_ARGUMENT_FNC1,
    append = TILEMARK_ARGUMENT_APPEND,
    rmqrHeight = TILEMARK_ARGUMENT_RMQR_HEIGHT,
};

// Why there is no symbol; after a success, reason is Reason::none and the rest empty.
struct Error {
    Reason reason = Reason::none;
    int neededVersion = 0;               // versionTooSmall: the smallest version that holds it
    std::optional<Level> fittingLevel;   // textTooLong: the highest lower level that holds it
    Argument argument = Argument::none;  // argumentOutOfRange: which one
    // argumentOutOfRange: the C request field's name ("level", "eci", ...); otherwise "".
    const char* argumentName = "";
    std::size_t textOffset = 0;  // textNotUtf8, textNeedsEci: the byte in the text

    // A short English sentence without a full stop.
    const char* text() const { return tilemark_status_text(static_cast<tilemark_status>(reason)); }
};

// A finished symbol, owned: copies are independent of the Encoder that made it. An empty
// Symbol (the one a failed Result holds) has size 0 and no dark module.
class Symbol {
  public:
    Symbol() = default;
    // Copies only the modules in use.
    Symbol(const Symbol& other) { *this = other; }
    Symbol& operator=(const Symbol& other) {
        if (this == &other) return *this;
        width_ = other.width_;
        height_ = other.height_;
        version_ = other.version_;
        level_ = other.level_;
        mask_ = other.mask_;
        symbology_ = other.symbology_;
        eci_ = other.eci_;
        encoding_ = other.encoding_;
        const std::size_t cells =
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        for (std::size_t i = 0; i < cells; ++i)
            cells_[i] = other.cells_[i];
        return *this;
    }

    int size() const {
        return width_;
    }                                         // modules per side, 21..177 (Micro QR 11..17; rMQR
                                              // the width)
    int width() const { return width_; }      // modules per row
    int height() const { return height_; }    // rows
    int version() const { return version_; }  // 1..40 (Micro QR 1..4 for M1..M4; rMQR 1..32)
    Level level() const { return level_; }
    int mask() const { return mask_; }  // the mask applied, 0..7 (Micro QR 0..3)
    Symbology symbology() const { return symbology_; }
    int eci() const { return eci_; }  // the ECI written before the data, or kNoEci
    // TextEncoding::shiftJis or TextEncoding::bytes (UTF-8 with ECI 26 among them).
    TextEncoding encoding() const { return encoding_; }

    // The modules, for the picture writers; valid while this Symbol lives.
    GridView grid() const { return GridView(cells_, width_, height_, height_, 1); }
    // False outside the symbol.
    bool dark(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && grid().dark(x, y);
    }
    // Row y (0..height() - 1) as size() bytes, 1 = dark, 0 = light, into out (count bytes);
    // false, writing nothing, when y is outside or count is below size().
    bool row(int y, std::uint8_t* out, std::size_t count) const {
        if (y < 0 || y >= height_ || count < static_cast<std::size_t>(width_)) return false;
        grid().row(y, out);
        return true;
    }
    template <std::size_t N>
    bool row(int y, std::uint8_t (&out)[N]) const {
        return row(y, out, N);
    }

  private:
    friend class Encoder;
    int width_ = 0;
    int height_ = 0;
    int version_ = 0;
    Level level_ = Level::L;
    int mask_ = -1;
    Symbology symbology_ = Symbology::qrCode;
    int eci_ = kNoEci;
    TextEncoding encoding_ = TextEncoding::utf8;
    // width_ x height_ of them in use, column x from cells_[x * height_] as the library keeps
    // them; left unset past them, so that a Result costs no clearing of 31 KB.
    std::uint8_t cells_[GridView::kMaxSize * GridView::kMaxSize];
};

// The outcome of one encode(): a symbol or the reason there is none. Both accessors are safe
// to call either way: a failure's symbol() is the empty Symbol, a success's error() says
// Reason::none.
class Result {
  public:
    bool ok() const { return error_.reason == Reason::none; }
    explicit operator bool() const { return ok(); }
    const Symbol& symbol() const { return symbol_; }
    const Error& error() const { return error_; }

  private:
    friend class Encoder;
    Result() = default;
    Symbol symbol_;
    Error error_;
};

struct Segment {
    enum class Mode { numeric, alphanumeric, byte, kanji } mode;
    int bytes;  // bytes of the text as the symbol carries it; a Kanji character counts two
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
// tilemark_plan_sequence). Part k is text.substr(starts[k], starts[k + 1] - starts[k]), in
// the caller's text.
struct Sequence {
    int count = 0;  // symbols, 1..16; one means a plain symbol without a header
    std::size_t starts[TILEMARK_MAX_SEQUENCE_SYMBOLS + 1] = {};
    std::uint8_t parity = 0;  // XOR of every byte of the text as the symbols carry it
    int version = 0;          // the largest version any part needs
    int eci = kNoEci;         // the ECI every symbol carries

    std::string_view part(std::string_view text, int k) const {
        return text.substr(starts[k], starts[k + 1] - starts[k]);
    }
};

// The outcome of planSequence(): a plan or an error.
struct SequenceResult {
    std::optional<Sequence> sequence;
    Error error;  // Reason::none when ok()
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

// The segments of a Stream, as the caller keeps them: an array, or a container with data()
// and size() such as std::vector (std::span where C++20 is not assumed).
class EciSegments {
  public:
    EciSegments() = default;
    template <std::size_t N>
    EciSegments(const EciSegment (&segments)[N]) noexcept : data_(segments), size_(N) {}
    template <class Container, class = decltype(std::declval<const Container&>().data())>
    EciSegments(const Container& segments) noexcept
        : data_(segments.data()), size_(segments.size()) {}

    const EciSegment* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const EciSegment& operator[](std::size_t k) const { return data_[k]; }

  private:
    const EciSegment* data_ = nullptr;
    std::size_t size_ = 0;
};

struct Stream {
    // Empty: the request's text, as encode() takes it. Up to TILEMARK_MAX_ECI_SEGMENTS:
    // these, each with its own ECI header and planned on its own, their bytes sent as they
    // are; the request's text and eci are not read (see tilemark_stream for its encoding).
    EciSegments segments = {};
    Fnc1 fnc1 = Fnc1::none;
    int applicationIndicator = 0;  // aim: 0..99, or a letter's code + 100
    std::optional<AppendHeader> append = std::nullopt;
};

inline std::uint8_t appendParity(std::string_view text) {
    return static_cast<std::uint8_t>(tilemark_append_parity(text.data(), text.size()));
}

class Encoder {
  public:
    Encoder() noexcept : state_(tilemark_new()) {}
    ~Encoder() { tilemark_free(state_); }
    Encoder(Encoder&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    Encoder& operator=(Encoder&& other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    Result encode(const Request& request) noexcept {
        const tilemark_request r = toC(request);
        return result(tilemark_encode(state_, &r));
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
        return result(tilemark_encode_stream(state_, &r, &c));
    }

    // Structured Append (QR Code only): the plan of a set for request.text, each symbol no
    // larger than request.version (0: 40); count 0 = as few symbols as hold it, 2..16 = that
    // many. request.text may be up to TILEMARK_MAX_SEQUENCE_TEXT_BYTES once converted.
    SequenceResult planSequence(const Request& request, int count = 0) noexcept {
        const tilemark_request r = toC(request);
        tilemark_sequence plan{};
        const tilemark_status status = tilemark_plan_sequence(state_, &r, count, &plan);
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
        sequence.eci = plan.eci;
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
        plan.eci = sequence.eci;
        return result(tilemark_encode_part(state_, &r, &plan, index));
    }

    // The look inside the symbol of the last encode() or encodePart() that tilemark.h
    // describes; empty when it failed.
    int segmentCount() const { return tilemark_symbol_segment_count(state_); }
    Segment segment(int i) const {
        tilemark_segment s{};
        tilemark_symbol_segment(state_, i, &s);
        return {static_cast<Segment::Mode>(s.mode), s.bytes, s.bits};
    }
    int eci() const { return tilemark_symbol_eci(state_); }             // kNoEci without one
    int dataBits() const { return tilemark_symbol_data_bits(state_); }  // with the ECI header
    int capacityBits() const { return tilemark_symbol_capacity_bits(state_); }
    // False without a QR Code symbol.
    bool maskScores(MaskPenalty (&out)[8]) noexcept {
        tilemark_mask_score s[8];
        if (!tilemark_symbol_mask_scores(state_, s)) return false;
        for (std::size_t m = 0; m < 8; ++m)
            out[m] = {s[m].runs, s[m].blocks, s[m].finder_like, s[m].balance, s[m].total};
        return true;
    }

    // The four Micro QR mask scores (higher is better); false without a Micro QR symbol.
    bool microMaskScores(int (&out)[4]) const noexcept {
        return tilemark_symbol_micro_mask_scores(state_, out) != 0;
    }

    // For code that also calls the C interface; null when the state could not be allocated.
    tilemark_state* state() { return state_; }
    const tilemark_state* state() const { return state_; }

  private:
    static tilemark_request toC(const Request& request) noexcept {
        tilemark_request r;
        tilemark_request_init(&r);
        r.text = request.text.data();
        r.length = request.text.size();
        r.encoding = static_cast<int>(request.encoding);
        r.level = static_cast<int>(request.level);
        r.version = request.version;
        r.strict_version = static_cast<int>(request.versionRule);
        r.mask = request.mask;
        r.eci = request.eci;
        r.optimize = static_cast<int>(request.plan);
        r.symbology = static_cast<int>(request.symbology);
        r.rmqr_height = request.rmqrHeight;
        r.eci_rule = static_cast<int>(request.eciRule);
        return r;
    }

    Error lastError(tilemark_status status) const noexcept {
        Error e;
        e.reason = static_cast<Reason>(status);
        e.neededVersion = tilemark_needed_version(state_);
        if (const int level = tilemark_fitting_level(state_); level >= 0)
            e.fittingLevel = static_cast<Level>(level);
        e.argument = static_cast<Argument>(tilemark_bad_argument(state_));
        e.argumentName = tilemark_bad_argument_name(state_);
        e.textOffset = tilemark_bad_text_offset(state_);
        return e;
    }

    Result result(tilemark_status status) noexcept {
        Result out;
        if (status != TILEMARK_OK) {
            out.error_ = lastError(status);
            return out;
        }
        Symbol& s = out.symbol_;
        s.width_ = tilemark_symbol_width(state_);
        s.height_ = tilemark_symbol_height(state_);
        s.version_ = tilemark_symbol_version(state_);
        s.level_ = static_cast<Level>(tilemark_symbol_level(state_));
        s.mask_ = tilemark_symbol_mask(state_);
        s.symbology_ = static_cast<Symbology>(tilemark_symbol_symbology(state_));
        s.eci_ = tilemark_symbol_eci(state_);
        s.encoding_ = static_cast<TextEncoding>(tilemark_symbol_encoding(state_));
        for (int x = 0; x < s.width_; ++x) {
            tilemark_symbol_column(state_, x, s.cells_ + x * s.height_,
                                   static_cast<std::size_t>(s.height_));
        }
        return out;
    }

    tilemark_state* state_;
};

// The library's version at run time, "2.0.0"; TILEMARK_VERSION_STRING is the header's.
inline const char* libraryVersion() {
    return tilemark_library_version();
}

}  // namespace tilemark

#endif
