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

// Rewrites state.segments and state.dataBits with the stream of `text` (length >= 1, at most
// kMaxTextBytes) for VersionGroup `group`: the ECI header of `options` if it has one (under
// EciCondition::kForHighByteData only when a Byte segment holds a byte 0x80 or above; state.eci
// records which), then the segments. Returns 1 when the stream fitted kMaxDataBits, 0 when it
// overflowed (dataBits.bitCount is then -1).
int encodeSegments(EncoderState& state, const char* text, int length, int group,
                   const StreamOptions& options = kShiftJisStream);

}  // namespace tilemark
