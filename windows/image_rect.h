// Where the last successful drawing put the symbol's square, in client pixels of the window,
// and the cell size of the picture it stands for.
#pragma once

namespace tilemark {

// All zero until the first successful drawing; a failed drawing leaves it unchanged.
struct ImageRect {
    int x;
    int y;
    int width;     // modulePixels * (size + 4): the symbol plus a two-module margin on each side
    int height;    // equal to width
    int cellSize;  // pixels per module of the saved and copied picture, whatever the DPI
};

}  // namespace tilemark
