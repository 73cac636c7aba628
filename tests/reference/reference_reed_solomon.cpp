#include "tests/reference/reference_reed_solomon.h"

#include "encoder/rs/galois_field.h"
#include "encoder/rs/generator_polynomials.h"

namespace tilemark {

// Polynomial division one data codeword per step: the window shifts left, and a non-zero
// leading term subtracts lead * g(x) in the same sweep.
void rsEncodeBlock(std::uint8_t* work, int dataCount, int eccCount) {
    const std::uint8_t* g = generatorExponents.exponents[eccCount].data();
    const int last = eccCount + dataCount - 1;
    for (int step = 0; step < dataCount; ++step) {
        std::uint8_t lead = work[0];
        int j = 0;
        if (lead != 0) {
            int l = gfLog[lead];
            for (; j < eccCount; ++j)
                work[j] = gfExp[(g[j] + l) % 255] ^ work[j + 1];
        }
        for (; j < last; ++j)
            work[j] = work[j + 1];
    }
}

}  // namespace tilemark
