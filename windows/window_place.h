// Where the main window opens: centred as if it were 560 x 560 pixels, then kept inside the
// monitor's work area. Portable: no platform calls.
#pragma once

namespace tilemark {

// The window is centred as if it were this size, whatever its real size is.
inline constexpr int kPlacementSide = 560;

// The centred edge on one axis of a screen `screenSize` pixels long: signed division,
// truncated towards zero, also for screens smaller than kPlacementSide.
int centredEdge(int screenSize);

// The edge on one axis of a window `size` pixels long that starts at `edge`, with the work
// area from `low` to `high` (exclusive): `edge` itself where the window lies inside; else
// moved just far enough to lie inside; `low` where the window is longer than the area.
int keepInside(int edge, int size, int low, int high);

}  // namespace tilemark
