/*
 * Replaces a value out of range by a default or the nearest limit instead of reporting it.
 */
#include "windows/render_request.h"

#include "encoder/encoder_state.h"

namespace tilemark {

RenderRequest normaliseRequest(int ecLevel, int cellSize, int version, int maskChoice) {
    // Shifted before the checks: choice 0 becomes -1, 8 becomes 7, and 9 becomes 8, which ends as
    // -1.
    RenderRequest request{ecLevel, cellSize, version, maskChoice - 1};
    if (request.ecLevel < kLevelL || request.ecLevel > kLevelH) request.ecLevel = kLevelL;
    if (request.cellSize < kMinCellSize) request.cellSize = kMinCellSize;
    if (request.cellSize > kMaxCellSize) request.cellSize = kMaxCellSize;
    if (request.version < 0 || request.version > kMaxVersion) request.version = 0;
    if (request.mask < -1 || request.mask > 7) request.mask = -1;
    return request;
}

}  // namespace tilemark
