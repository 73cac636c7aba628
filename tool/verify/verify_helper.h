// The boundary between the static tool and its --verify helper, a small program that links
// zxing-cpp: a static executable cannot load a plugin, so it runs the helper instead.
//
// The tool writes "<width> <height> <micro>\n" and the 8-bit greyscale pixels (0 black .. 255
// white, rows top first) to the helper's standard input and closes it; the helper writes the
// symbol's bytes to its standard output. Its exit status says what it found.
#pragma once

#define TILEMARK_VERIFY_HELPER_FILE "tilemark-verify-helper"

inline constexpr int kHelperFound = 0;
inline constexpr int kHelperNoSymbol = 1;
inline constexpr int kHelperOutOfMemory = 2;
inline constexpr int kHelperBadInput = 3;
