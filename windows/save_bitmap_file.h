// The Windows program's BMP file: made from the finished grid, written whole or not at all.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Writes the BMP picture of grid's size x size symbol, `cellSize` pixels per module with a
// two-module white margin, to `path`. The picture goes to a temporary file in the target's
// folder that replaces the target only when complete, so a failure leaves an existing file as
// it was. A read-only target is refused. Returns true when the file holds the picture.
bool saveBitmapFile(const ModuleGrid& grid, int size, int cellSize, const wchar_t* path);

}  // namespace tilemark
