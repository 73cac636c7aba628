/*
 * Reorders the data codewords in state.dataBits into the interleaved sequence of state.codewords,
 * then appends the error correction codewords, interleaved the same way. state.version and
 * state.ecLevel must be set first, because they pick the block layout from versionTable. The data
 * holds the b1 short blocks first and the b2 long ones after them.
 */
#include "encoder/assemble_codewords.h"

#include <cstring>

#include "encoder/reed_solomon.h"
#include "encoder/version_table.h"

namespace tilemark {

void assembleCodewords(EncoderState& state) {
    const VersionRecord& record = versionTable[state.version];
    const BlockGroup& g1 = record.group1[state.ecLevel];
    const BlockGroup& g2 = record.group2[state.ecLevel];
    const int b1 = g1.blocks, d1 = g1.dataPerBlock, e1 = g1.codewordsPerBlock - g1.dataPerBlock;
    const int b2 = g2.blocks, d2 = g2.dataPerBlock, e2 = g2.codewordsPerBlock - g2.dataPerBlock;
    const int B = b1 + b2;
    const int D = record.dataCodewords[state.ecLevel];
    const int T = record.totalCodewords;
    const std::uint8_t* data = state.dataBits.bytes;
    std::uint8_t* out = state.codewords;

    state.totalCodewords = T;
    std::memset(out, 0, T);

    // Data column by column over the blocks; the extra codeword of each long block last.
    for (int b = 0; b < b1; ++b) {
        for (int j = 0; j < d1; ++j)
            out[B * j + b] = data[b * d1 + j];
    }
    for (int k = 0; k < b2; ++k) {
        const std::uint8_t* block = data + b1 * d1 + k * d2;
        for (int j = 0; j < d1; ++j)
            out[B * j + b1 + k] = block[j];
        // Short blocks have nothing in column d1, so this last column is only b2 wide. It relies
        // on d2 being d1 + 1: with b1 = b2 = 2 and d1 = 15 the extras land at 60 and 61.
        out[B * d1 + k] = block[d1];
    }

    std::uint8_t rsWork[kMaxBlockCodewords];
    for (int b = 0; b < B; ++b) {
        const bool longBlock = b >= b1;
        const int d = longBlock ? d2 : d1;
        const int e = longBlock ? e2 : e1;
        const int start = longBlock ? b1 * d1 + (b - b1) * d2 : b * d1;
        // Clears what the previous block left behind the d data bytes.
        std::memset(rsWork, 0, sizeof rsWork);
        std::memcpy(rsWork, data + start, d);
        rsEncodeBlock(rsWork, d, e);
        for (int j = 0; j < e; ++j)
            out[D + B * j + b] = rsWork[j];
    }
}

}  // namespace tilemark
