// A read-only view of a finished symbol's modules: what the picture writers draw from, without
// the encoder's working state. Header-only standard C++17; a pointer, two sides and two
// steps, cheap to copy and pass by value. The view owns nothing: the grid must outlive it.
#ifndef TILEMARK_GRID_VIEW_HPP
#define TILEMARK_GRID_VIEW_HPP

#include <cstddef>
#include <cstdint>

namespace tilemark {

class GridView {
  public:
    static constexpr int kMaxSize = 177;  // modules per side of the largest symbol, version 40

    constexpr GridView() noexcept = default;
    // Module (x, y), x in 0 .. width - 1 and y in 0 .. height - 1, is
    // cells[x * columnStep + y * rowStep]; non-zero is dark. A grid kept row by row has
    // columnStep 1 and rowStep the length of its rows; one kept column by column has rowStep 1.
    constexpr GridView(const std::uint8_t* cells, int width, int height, std::ptrdiff_t columnStep,
                       std::ptrdiff_t rowStep) noexcept
        : cells_(cells),
          width_(width),
          height_(height),
          columnStep_(columnStep),
          rowStep_(rowStep) {}
    // A square symbol, size x size.
    constexpr GridView(const std::uint8_t* cells, int size, std::ptrdiff_t columnStep,
                       std::ptrdiff_t rowStep) noexcept
        : GridView(cells, size, size, columnStep, rowStep) {}

    // Modules per side of a square symbol, and the width of an rMQR one; 0 for the empty view.
    constexpr int size() const noexcept { return width_; }
    // Modules per row and rows; they differ in rMQR only. 0 for the empty view.
    constexpr int width() const noexcept { return width_; }
    constexpr int height() const noexcept { return height_; }

    // Whether module (x, y) is dark; x must lie in 0 .. width() - 1, y in 0 .. height() - 1.
    constexpr bool dark(int x, int y) const noexcept {
        return cells_[x * columnStep_ + y * rowStep_] != 0;
    }

    // Row y, which must lie in 0 .. height() - 1, as width() bytes into out: 1 dark, 0 light.
    constexpr void row(int y, std::uint8_t* out) const noexcept {
        const std::uint8_t* cell = cells_ + y * rowStep_;
        for (int x = 0; x < width_; ++x, cell += columnStep_)
            out[x] = *cell != 0 ? 1 : 0;
    }

  private:
    const std::uint8_t* cells_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t columnStep_ = 0;
    std::ptrdiff_t rowStep_ = 0;
};

}  // namespace tilemark

#endif  // TILEMARK_GRID_VIEW_HPP
