// Classification of the text into segments and emission of the data bit stream.
#pragma once

#include "encoder/encoder_state.h"
#include "encoder/stream/stream_options.h"

namespace tilemark {

// Bits that the data of one segment of `mode` over `byteLength` text bytes occupies, without
// its mode and count indicators; the same in QR Code and Micro QR.
int segmentDataBits(SegmentMode mode, int byteLength);

// Bits that one segment of `mode` over `byteLength` text bytes occupies in a stream of
// VersionGroup `group`: mode indicator, count indicator and data.
int segmentBitCost(SegmentMode mode, int byteLength, int group);

// What comes before each segment's data in one kind of symbol: a mode indicator of a fixed
// width and a character count indicator of the mode's width.
struct SegmentHeaders {
    int modeBits;               // width of every mode indicator, the ECI mode's too
    unsigned modeIndicator[4];  // by SegmentMode
    unsigned eciIndicator;
    int countBits[4];  // by SegmentMode
};

// segmentBitCost under `headers`.
int segmentBitCost(SegmentMode mode, int byteLength, const SegmentHeaders& headers);

// Bits of the ECI header for `designator` under `headers`; 0 for kNoEciHeader.
int eciHeaderBits(int designator, const SegmentHeaders& headers);

// The bits of an ECI header that `options` write only for high bytes
// (EciCondition::kForHighByteData), which the shortest planner weighs; 0 when they write it
// regardless or have none.
int conditionalEciBits(const StreamOptions& options, const SegmentHeaders& headers);

// Whether a Byte segment of the planned `list` over `bytes` holds a byte 0x80 or above.
bool byteSegmentHoldsHighByte(const SegmentList& list, const std::uint8_t* bytes);

// The ECI designator the stream of the planned `list` over `text` starts with: options.eci,
// or kNoEciHeader under kForHighByteData when no Byte segment holds a byte 0x80 or above.
int streamEci(const SegmentList& list, const char* text, const StreamOptions& options);

// Rewrites `bits` with the stream of the planned `list` over `text` under `headers`: the ECI
// header of `eci` (kNoEciHeader: none), then the segments, whose counts must fit their
// indicators. Returns the stream's length in bits, or -1 (bitCount -1) when it would pass
// kMaxDataBits.
int writeSegments(BitBuffer& bits, const SegmentList& list, const char* text,
                  const SegmentHeaders& headers, int eci);

// Bits of the FNC1 header of `fnc1`: its mode indicator and, in second position, the
// application indicator; 0 for none.
int fnc1HeaderBits(Fnc1Mode fnc1);

// Splits `text` into runs of one mode each (Kanji pairs first unless `kanji` is kAsBytes, then
// digits, the alphanumeric set, anything else as Byte), overwriting the list.
void classifySegments(SegmentList& list, const char* text, int length,
                      KanjiPairs kanji = KanjiPairs::kKanjiMode);

// Rewrites state.segments, state.parts, state.eci and state.dataBits with the stream of `text`
// (length >= 1, at most kMaxTextBytes) for VersionGroup `group`: the sequence header, then for
// each ECI part of `options` its ECI header (the first followed by the FNC1 header of
// `options`) and its segments. A text of one part has the ECI header of `options` if it has
// one (under EciCondition::kForHighByteData only when a Byte segment holds a byte 0x80 or
// above; state.eci records which). With FNC1, `text` is in the planners' form of
// swapFnc1Form. Returns 1 when the stream fitted kMaxDataBits, 0 when it overflowed
// (dataBits.bitCount is then -1).
int encodeSegments(EncoderState& state, const char* text, int length, int group,
                   const StreamOptions& options = kShiftJisStream);

// Writes `length` bytes of the FNC1 text `text` (GS for FNC1) into `to` in the planners' form:
// GS and "%" swapped, so FNC1 plans as the alphanumeric "%" and a literal "%" as a byte. `to`
// may be `text`.
void swapFnc1Form(char* to, const char* text, int length);

}  // namespace tilemark
