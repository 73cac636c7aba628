/*
 * Checks the half-block and the ASCII renderings of encoded symbols cell by cell, in both terminal
 * colour schemes. Each case is encoded once per scheme, drawn, and compared with what
 * test::darkPixel says about the same symbol and margin. The half-block picture is first parsed
 * back into rows of booleans, while the ASCII one is compared with a string built here.
 */
#include "render/terminal_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "encoder/grid_view_of.h"
#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

// Reads a half-block picture back into rows of drawn (true) and blank cells.
std::vector<std::vector<bool>> readUtf8(const std::string& text, int& badChars) {
    // Each text line becomes two rows, stored only at its newline, so an unterminated last line is
    // dropped and shows up as a wrong row count. An unknown multi-byte character adds one to
    // badChars for each of its bytes.
    std::vector<std::vector<bool>> rows;
    std::vector<bool> upper, lower;
    badChars = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            rows.push_back(upper);
            rows.push_back(lower);
            upper.clear();
            lower.clear();
            ++i;
        } else if (text[i] == ' ') {
            upper.push_back(false);
            lower.push_back(false);
            ++i;
        } else if (text.compare(i, 3, "\u2588") == 0 || text.compare(i, 3, "\u2580") == 0 ||
                   text.compare(i, 3, "\u2584") == 0) {
            const std::string ch = text.substr(i, 3);
            // The full block passes both tests and fills both rows; each half block fails the test
            // for the row it leaves blank.
            upper.push_back(ch != "\u2584");
            lower.push_back(ch != "\u2580");
            i += 3;
        } else {
            ++badChars;
            ++i;
        }
    }
    return rows;
}

struct Case {
    const char* text;
    int level;
    int margin;
};
constexpr Case kCases[] = {{"01234567", kLevelM, 4},
                           {"HELLO WORLD", kLevelQ, 0},
                           {"odd margin", kLevelL, 3},
                           {"version 2 text 123456789012345", kLevelH, 2}};

// Decoded back, every drawn cell is a light module on a dark terminal, and a dark one on a
// light terminal; the margin is light in both, and an odd last half row is blank.
TEST(TerminalWriter, HalfBlocksShowTheModules) {
    for (const Case& c : kCases) {
        for (TerminalColours colours :
             {TerminalColours::kLightOnDark, TerminalColours::kDarkOnLight}) {
            SCOPED_TRACE(std::string(c.text) + (colours == TerminalColours::kDarkOnLight
                                                    ? " dark on light"
                                                    : " light on dark"));
            const auto s = test::encodeSymbol(c.text, c.level);
            ASSERT_NE(s, nullptr);
            int bad = 0;
            const auto rows = readUtf8(buildUtf8Picture(gridViewOf(*s), c.margin, colours), bad);
            EXPECT_EQ(bad, 0);
            const int side = s->size + 2 * c.margin;
            // Rows come in pairs, so an odd side rounds up: 21 modules with margin 3 make a side
            // of 27 and 28 rows.
            ASSERT_EQ(rows.size(), static_cast<std::size_t>((side + 1) / 2 * 2));
            int wrong = 0;
            for (std::size_t y = 0; y < rows.size(); ++y) {
                ASSERT_EQ(rows[y].size(), static_cast<std::size_t>(side));
                for (int x = 0; x < side; ++x) {
                    bool want = false;
                    // The row past an odd side is no part of the picture, so it must stay blank
                    // even on a dark terminal, where margin cells are drawn.
                    if (static_cast<int>(y) < side) {
                        const bool dark = test::darkPixel(*s, 1, c.margin, x, y);
                        want = colours == TerminalColours::kDarkOnLight ? dark : !dark;
                    }
                    // Mismatches are summed so that a bad picture fails once, not once per cell.
                    wrong += rows[y][x] != want;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(TerminalWriter, AsciiUsesTwoCharactersPerModule) {
    for (const Case& c : kCases) {
        for (TerminalColours colours :
             {TerminalColours::kLightOnDark, TerminalColours::kDarkOnLight}) {
            SCOPED_TRACE(c.text);
            const auto s = test::encodeSymbol(c.text, c.level);
            ASSERT_NE(s, nullptr);
            const std::string text = buildAsciiPicture(gridViewOf(*s), c.margin, colours);
            const int side = s->size + 2 * c.margin;
            // Comparing whole strings also pins the trailing blanks and the newline after the last
            // row: each line is 2 * side characters plus the newline.
            std::string want;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const bool dark = test::darkPixel(*s, 1, c.margin, x, y);
                    want += (colours == TerminalColours::kDarkOnLight ? dark : !dark) ? "##" : "  ";
                }
                want += '\n';
            }
            EXPECT_EQ(text, want);
        }
    }
}

}  // namespace
}  // namespace tilemark
