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
