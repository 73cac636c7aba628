// The mask search on bit planes: the grid's function cells and placed data as planes, each
// candidate mask composed from them in both directions, and the chosen one written back.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Draws the function patterns of state.version into planes.dataCellColumns (1 = data
// module) and planes.darkFunctionColumns, by the steps of function_pattern_drawing.h, with
// the format cells reserved light; clears planes.dataBitColumns and the candidates' margins, and
// notes where the format cells lie. The grid is not touched.
void drawFunctionPlanes(EncoderState& state);

// After drawFunctionPlanes and placeCodewordBits: the three planes as rows (line y, bit x),
// for scoring along the columns.
void buildRowPlanes(EncoderState& state);

// After drawFunctionPlanes and placeCodewordBits (and buildRowPlanes when withRows):
// planes.darkColumns and, when withRows, planes.darkRows: the colours of the symbol with
// mask m applied and the format information of m written.
void composeCandidate(EncoderState& state, int m, bool withRows);

// Writes planes.darkColumns into the size x size square of the grid as 1 (dark) and 0 (light).
void storeCandidate(EncoderState& state);

}  // namespace tilemark
