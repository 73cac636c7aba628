// How the text becomes the data stream: the ECI header a reader is told first, whether
// Shift_JIS pairs may use the Kanji mode, and which segment planner runs.
#pragma once

#include <cstdint>

#include "text/eci.h"

namespace tilemark {

// No ECI header: readers apply their default interpretation.
inline constexpr int kNoEciHeader = -1;
using text::kEciLatin1;
using text::kEciShiftJis;
using text::kEciUtf8;
using text::kMaxEciDesignator;

enum class KanjiPairs : std::uint8_t {
    kKanjiMode,  // the text is Shift_JIS: pairs in the two Kanji ranges use the Kanji mode
    kAsBytes,    // any other byte data: no byte pair is ever taken for a Kanji character
};

enum class SegmentPlanner : std::uint8_t {
    kGreedy,    // the two local merge passes of planSegments (the window's planner)
    kShortest,  // the segmentation of fewest bits over all modes (planShortestSegments)
};

// FNC1 mode: the stream is GS1 data (first position) or follows an AIM application
// indicator (second position). The text then has GS (0x1D) for each FNC1; it is sent as "%"
// in the alphanumeric mode and as 0x1D in the byte mode, and a literal "%" in the byte mode.
enum class Fnc1Mode : std::uint8_t { kNone, kFirstPosition, kSecondPosition };

// One run of the text with an ECI of its own, planned on its own.
struct EciPart {
    int eci;     // 0..999999, or kNoEciHeader for the first part only
    int length;  // text bytes, at least 1
    KanjiPairs kanji;
};
inline constexpr int kMaxEciParts = 16;

// When the ECI header of StreamOptions::eci is written.
enum class EciCondition : std::uint8_t {
    kAlways,           // whenever eci is a designator
    kForHighByteData,  // only when a Byte segment holds a byte 0x80 or above: for a character
                       // set that readers take as their default for ASCII and the Kanji mode
                       // (Shift_JIS), so that only Byte data needs naming. The shortest planner
                       // counts the header's bits in its search.
};

struct StreamOptions {
    int eci = kNoEciHeader;  // designator 0..999999 written before the data, or kNoEciHeader
    KanjiPairs kanji = KanjiPairs::kKanjiMode;
    SegmentPlanner planner = SegmentPlanner::kGreedy;
    EciCondition eciCondition = EciCondition::kAlways;  // for a text of one part
    Fnc1Mode fnc1 = Fnc1Mode::kNone;
    std::uint8_t applicationIndicator = 0;  // kSecondPosition: 0..99, or a letter's code + 100
    // 0: the text is one part of `eci`. 2..kMaxEciParts: the text is these parts one after
    // another, each after its own ECI header, and `eci` is not used.
    int partCount = 0;
    const EciPart* parts = nullptr;
};

// The window's stream: Shift_JIS without an ECI header, planned greedily.
inline constexpr StreamOptions kShiftJisStream{};

}  // namespace tilemark
