#include "render/colour.h"

#include <gtest/gtest.h>

namespace tilemark {
namespace {

// Relative luminance as IEC 61966-2-1 and BT.709 give it, for colours whose value is known.
TEST(Colour, RelativeLuminance) {
    struct Case {
        Colour colour;
        double luminance;
    };
    for (const Case& c :
         {Case{kBlack, 0.0}, Case{kWhite, 1.0}, Case{Colour{0x80, 0x80, 0x80, 255}, 0.21586},
          Case{Colour{0xff, 0, 0, 255}, 0.2126}, Case{Colour{0, 0xff, 0, 255}, 0.7152},
          Case{Colour{0, 0, 0xff, 255}, 0.0722},
          // The linear segment below 0.04045.
          Case{Colour{10, 10, 10, 255}, 10 / 255.0 / 12.92}}) {
        EXPECT_NEAR(relativeLuminance(c.colour), c.luminance, 1e-5);
    }
}

TEST(Colour, PaintOver) {
    struct Case {
        Colour top, bottom, result;
    };
    for (const Case& c : {
             Case{kBlack, kWhite, kBlack},
             Case{Colour{0, 0, 0, 0}, kWhite, kWhite},
             Case{Colour{0, 0, 0, 0x80}, kWhite, Colour{0x7f, 0x7f, 0x7f, 255}},
             Case{Colour{0xff, 0, 0, 0x80}, Colour{0, 0, 0xff, 255}, Colour{0x80, 0, 0x7f, 255}},
             // Over a transparent bottom, the top as it is.
             Case{Colour{0x12, 0x34, 0x56, 0x80}, Colour{0xff, 0xff, 0xff, 0},
                  Colour{0x12, 0x34, 0x56, 0x80}},
             // Two half-transparent layers cover three quarters.
             Case{Colour{0, 0, 0, 0x80}, Colour{0xff, 0xff, 0xff, 0x80},
                  Colour{0x55, 0x55, 0x55, 0xc0}},
             Case{Colour{1, 2, 3, 0}, Colour{4, 5, 6, 0}, Colour{0, 0, 0, 0}},
         }) {
        EXPECT_EQ(paintOver(c.top, c.bottom), c.result)
            << int{c.top.alpha} << " over " << int{c.bottom.alpha};
    }
}

// The light luminance less the dark one, each as it shows on the ground: negative when the
// dark modules are the lighter ones, and a transparent light colour is the ground itself.
TEST(Colour, SymbolContrast) {
    struct Case {
        Colour dark, light, ground;
        double contrast;
    };
    const Colour clear{0xff, 0xff, 0xff, 0};
    for (const Case& c : {
             Case{kBlack, kWhite, kWhite, 1.0},
             Case{kWhite, kBlack, kWhite, -1.0},
             Case{kBlack, clear, kWhite, 1.0},
             Case{kBlack, clear, kBlack, 0.0},
             Case{kWhite, clear, kBlack, -1.0},
             Case{Colour{0x80, 0x80, 0x80, 255}, kWhite, kWhite, 1 - 0.21586},
             Case{Colour{0, 0, 0, 0}, kWhite, kWhite, 0.0},
         }) {
        EXPECT_NEAR(symbolContrast(c.dark, c.light, c.ground), c.contrast, 1e-5);
    }
}

}  // namespace
}  // namespace tilemark
