// The symbol's place and module size on screen at the DPIs displays really have.
#include "windows/symbol_layout.h"

#include <gtest/gtest.h>

namespace tilemark {
namespace {

struct Case {
    int cellSize, dpi;
    SymbolPlace expected;
};

TEST(PlaceSymbol, ScalesOriginAndModulesToTheNearestPixel) {
    const Case cases[] = {
        {5, 96, {90, 40, 5}},     // 100 %: the unscaled layout
        {5, 120, {113, 50, 6}},   // 125 %: 112.5 rounds up; 6.25 down
        {5, 144, {135, 60, 8}},   // 150 %: 7.5 rounds up
        {5, 192, {180, 80, 10}},  // 200 %
        {1, 120, {113, 50, 1}},   // 1.25
        {1, 144, {135, 60, 2}},   // 1.5
        {2, 120, {113, 50, 3}},   // 2.5
        {3, 120, {113, 50, 4}},   // 3.75
        {20, 192, {180, 80, 40}}, {20, 96, {90, 40, 20}},
        {1, 72, {68, 30, 1}},  // below 96 DPI: 0.75
        {1, 40, {38, 17, 1}},  // 0.42 would be no pixel: at least 1
        {5, 0, {90, 40, 5}},   // no DPI known: the layout's own
        {5, -96, {90, 40, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cellSize << " at " << c.dpi << " DPI");
        const SymbolPlace place = placeSymbol(c.cellSize, c.dpi);
        EXPECT_EQ(place.left, c.expected.left);
        EXPECT_EQ(place.top, c.expected.top);
        EXPECT_EQ(place.modulePixels, c.expected.modulePixels);
    }
}

TEST(PlaceSymbol, EveryCellSizeAtNinetySixDpiIsUnscaled) {
    for (int cell = 1; cell <= 20; ++cell)
        EXPECT_EQ(modulePixels(cell, kLayoutDpi), cell);
}

}  // namespace
}  // namespace tilemark
