// Reed-Solomon error correction of one block by plain polynomial division: the form the
// encoder's shift register is checked against.
#pragma once

#include <cstdint>

namespace tilemark {

// `work` holds kMaxBlockCodewords bytes: the block's dataCount data codewords first, zeros
// after them. Afterwards work[0 .. eccCount - 1] are the error-correction codewords in
// transmission order; the rest is scratch. dataCount >= 1, dataCount + eccCount <= 153, and
// eccCount must have a generator polynomial.
void rsEncodeBlock(std::uint8_t* work, int dataCount, int eccCount);

}  // namespace tilemark
