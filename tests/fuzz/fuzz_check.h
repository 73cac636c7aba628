// The fuzz targets' assertion: unlike assert it stays on in every build, and it aborts so
// libFuzzer keeps the input that broke the invariant.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                               \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "invariant broken: %s (line %d)\n", #condition, __LINE__); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)
