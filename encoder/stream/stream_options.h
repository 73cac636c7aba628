// How the text becomes the data stream: the ECI header a reader is told first, whether
// Shift_JIS pairs may use the Kanji mode, and which segment planner runs.
#pragma once

#include <cstdint>

namespace tilemark {

// No ECI header: readers apply their default interpretation.
inline constexpr int kNoEciHeader = -1;
// ECI designators of ISO/IEC 18004's character sets used here.
inline constexpr int kEciLatin1 = 3;     // ISO/IEC 8859-1
inline constexpr int kEciShiftJis = 20;  // Shift_JIS
inline constexpr int kEciUtf8 = 26;      // UTF-8
inline constexpr int kMaxEciDesignator = 999999;

enum class KanjiPairs : std::uint8_t {
    kKanjiMode,  // the text is Shift_JIS: pairs in the two Kanji ranges use the Kanji mode
    kAsBytes,    // any other byte data: no byte pair is ever taken for a Kanji character
};

enum class SegmentPlanner : std::uint8_t {
    kGreedy,    // the two local merge passes of planSegments (the window's planner)
    kShortest,  // the segmentation of fewest bits over all modes (planShortestSegments)
};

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
    EciCondition eciCondition = EciCondition::kAlways;
};

// The window's stream: Shift_JIS without an ECI header, planned greedily.
inline constexpr StreamOptions kShiftJisStream{};

}  // namespace tilemark
