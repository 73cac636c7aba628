// Splitting the data codewords into blocks, error correction, and interleaving.
#pragma once

#include "encoder/encoder_state.h"

namespace tilemark {

// Reads state.version, state.ecLevel and the data codewords in state.dataBits.bytes; writes
// state.totalCodewords and state.codewords in the interleaved order of ISO/IEC 18004.
void assembleCodewords(EncoderState& state);

// The blocks of one version and level: `shortBlocks` blocks of `shortData` data codewords,
// then `longBlocks` with one more, each with `ecPerBlock` error correction codewords.
struct BlockStructure {
    int shortBlocks;
    int shortData;
    int longBlocks;
    int ecPerBlock;
};

// The data codewords in `data`, block after block, with their error correction, interleaved
// as ISO/IEC 18004 does into `out`; `products` is scratch. Returns the codewords written.
int interleaveBlocks(const std::uint8_t* data, const BlockStructure& blocks,
                     RsProductTable& products, std::uint8_t* out);

}  // namespace tilemark
