/*
 * Integer arithmetic for one axis of a window's position.
 */
#include "windows/window_place.h"

namespace tilemark {

int centredEdge(int screenSize) {
    return (screenSize - kPlacementSide) / 2;
}

int keepInside(int edge, int size, int low, int high) {
    // Size is tested first, so an oversized window keeps its low edge inside.
    if (size > high - low || edge < low) return low;
    if (edge + size > high) return high - size;
    return edge;
}

}  // namespace tilemark
