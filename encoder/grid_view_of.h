// The read-only view of the encoder's finished grid, for the picture writers and other readers
// that must not depend on the encoder's working state.
#pragma once

#include "encoder/encoder_limits.h"
#include "encoder/encoder_state.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "tilemark/grid_view.hpp"

namespace tilemark {

static_assert(GridView::kMaxSize == kMaxModules, "a view covers every symbol the encoder makes");

// The size x size corner of a column-major ModuleGrid.
inline GridView gridViewOf(const ModuleGrid& grid, int size) {
    return GridView(grid.cells, size, kMaxModules, 1);
}

// The latest successful symbol of `state`; an rMQR symbol is size (its width) x its rows.
inline GridView gridViewOf(const EncoderState& state) {
    if (state.rmqr != 0) {
        return GridView(state.grid.cells, state.size, rmqrVersionTable[state.version - 1].height,
                        kMaxModules, 1);
    }
    return gridViewOf(state.grid, state.size);
}

}  // namespace tilemark
