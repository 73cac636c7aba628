// Helpers for tests that drive the encoder: one zeroed EncoderState per test, texts from
// byte lists, and the grid as ASCII art.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "encoder/encoder_state.h"

namespace tilemark::test {

// The state is large; tests keep it on the heap, zeroed as the program's one instance is.
inline std::unique_ptr<EncoderState> freshState() {
    return std::make_unique<EncoderState>();
}

// A text from its Shift_JIS bytes, e.g. sjis({0x93, 0x5F, 0xE4, 0xAA}).
inline std::string sjis(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

inline std::string repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

// Rows of the size x size square, row 0 first, '#' for a non-zero cell and '.' for zero.
inline std::vector<std::string> gridRows(const EncoderState& state) {
    std::vector<std::string> rows;
    for (int y = 0; y < state.size; ++y) {
        std::string row;
        for (int x = 0; x < state.size; ++x)
            row.push_back(state.grid.at(x, y) ? '#' : '.');
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<int> bytesOf(const std::uint8_t* data, int count) {
    return std::vector<int>(data, data + count);
}

}  // namespace tilemark::test
