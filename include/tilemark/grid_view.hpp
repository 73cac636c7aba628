// A read-only view of a finished symbol's modules: what the picture writers draw from, without
// the encoder's working state. Header-only standard C++17; a pointer, a side and two steps,
// cheap to copy and pass by value. The view owns nothing: the grid must outlive it.
#ifndef TILEMARK_GRID_VIEW_HPP
#define TILEMARK_GRID_VIEW_HPP

#include <cstddef>
#include <cstdint>

namespace tilemark {

class GridView {
  public:
    static constexpr int kMaxSize = 177;  // modules per side of the largest symbol, version 40

    constexpr GridView() noexcept = default;
    // Module (x, y), x and y in 0 .. size - 1, is cells[x * columnStep + y * rowStep]; non-zero
    // is dark. A grid kept row by row has columnStep 1 and rowStep the length of its rows; one
    // kept column by column has rowStep 1.
    constexpr GridView(const std::uint8_t* cells, int size, std::ptrdiff_t columnStep,
                       std::ptrdiff_t rowStep) noexcept
        : cells_(cells), size_(size), columnStep_(columnStep), rowStep_(rowStep) {}

    // Modules per side; 0 for the empty view.
    constexpr int size() const noexcept { return size_; }

    // Whether module (x, y) is dark; x and y must lie in 0 .. size() - 1.
    constexpr bool dark(int x, int y) const noexcept {
        return cells_[x * columnStep_ + y * rowStep_] != 0;
    }

    // Row y, which must lie in 0 .. size() - 1, as size() bytes into out: 1 dark, 0 light.
    constexpr void row(int y, std::uint8_t* out) const noexcept {
        const std::uint8_t* cell = cells_ + y * rowStep_;
        for (int x = 0; x < size_; ++x, cell += columnStep_)
            out[x] = *cell != 0 ? 1 : 0;
    }

  private:
    const std::uint8_t* cells_ = nullptr;
    int size_ = 0;
    std::ptrdiff_t columnStep_ = 0;
    std::ptrdiff_t rowStep_ = 0;
};

}  // namespace tilemark

#endif  // TILEMARK_GRID_VIEW_HPP
