// Levels and the buffer maxima of the largest symbol (version 40), from which every fixed
// buffer of the encoder is sized.
#pragma once

#include "tilemark/grid_view.hpp"

namespace tilemark {

// Error-correction levels, the index of every per-level column of the tables.
inline constexpr int kLevelL = 0;  // 7 % of codewords can be restored
inline constexpr int kLevelM = 1;  // 15 %
inline constexpr int kLevelQ = 2;  // 25 %
inline constexpr int kLevelH = 3;  // 30 %

inline constexpr int kMaxVersion = 40;
// Modules per side of version 40, the largest symbol: what every view of a grid can hold.
inline constexpr int kMaxModules = GridView::kMaxSize;
inline constexpr int kMaxDataCodewords = 2956;  // version 40, level L
inline constexpr int kMaxDataBits = kMaxDataCodewords * 8;
inline constexpr int kMaxCodewords = 3706;      // version 40, data plus error correction
inline constexpr int kMaxBlockCodewords = 153;  // versions 27, 37, 38 at level L
// No symbol holds more than 7089 characters (digits at 10 bits per 3 in version 40-L); longer
// texts are refused before classification, so one segment per byte always fits.
inline constexpr int kMaxTextBytes = 7089;
inline constexpr int kMaxSegments = kMaxTextBytes;

}  // namespace tilemark
