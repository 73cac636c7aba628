// A cell of the grid by column and row.
#pragma once

namespace tilemark {

struct CellPosition {
    int x;  // column, from the left edge
    int y;  // row, from the top edge
};

}  // namespace tilemark
