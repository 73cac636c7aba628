// The drawing settings brought into the ranges the encoder and the drawing accept.
// Portable: no platform calls.
#pragma once

namespace tilemark {

inline constexpr int kMinCellSize = 1;
inline constexpr int kMaxCellSize = 20;
// Pixels of white around the modules, in modules: half the quiet zone, as the window shows it.
inline constexpr int kMarginModules = 2;

struct RenderRequest {
    int ecLevel;   // 0..3
    int cellSize;  // pixels per module, 1..20
    int version;   // 0 = automatic, 1..40
    int mask;      // -1 = automatic, 0..7
};

// Any value is accepted: an unknown level becomes L, the cell size is clamped to 1..20, an
// unknown version becomes automatic, and maskChoice (0 = automatic, 1..8 = pattern 0..7)
// outside 0..8 becomes automatic.
RenderRequest normaliseRequest(int ecLevel, int cellSize, int version, int maskChoice);

}  // namespace tilemark
