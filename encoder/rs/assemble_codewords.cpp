#include "encoder/rs/assemble_codewords.h"

#include "encoder/qr/version_table.h"
#include "encoder/rs/reed_solomon.h"

namespace tilemark {

void assembleCodewords(EncoderState& state) {
    const VersionRecord& record = versionTable[state.version];
    const BlockGroup& g1 = record.group1[state.ecLevel];
    const BlockGroup& g2 = record.group2[state.ecLevel];
    const BlockStructure blocks = {g1.blocks, g1.dataPerBlock, g2.blocks,
                                   g1.codewordsPerBlock - g1.dataPerBlock};
    state.totalCodewords =
        interleaveBlocks(state.dataBits.bytes, blocks, state.rsProducts, state.codewords);
}

int interleaveBlocks(const std::uint8_t* data, const BlockStructure& blocks,
                     RsProductTable& products, std::uint8_t* out) {
    const int b1 = blocks.shortBlocks, d1 = blocks.shortData, e = blocks.ecPerBlock;
    const int b2 = blocks.longBlocks, d2 = d1 + 1;
    const int B = b1 + b2;
    const int D = b1 * d1 + b2 * d2;
    const int T = D + B * e;

    // Every position below is written exactly once, so nothing needs clearing first.

    // Data column by column over the blocks; the extra codeword of each long block last.
    for (int b = 0; b < b1; ++b) {
        for (int j = 0; j < d1; ++j)
            out[B * j + b] = data[b * d1 + j];
    }
    for (int k = 0; k < b2; ++k) {
        const std::uint8_t* block = data + b1 * d1 + k * d2;
        for (int j = 0; j < d1; ++j)
            out[B * j + b1 + k] = block[j];
        out[B * d1 + k] = block[d1];
    }

    // One table of products serves every block (both groups have the same eccCount); it
    // pays for itself once data codewords times error-correction codewords pass a few hundred.
    const bool withTable = D * e > 640;
    if (withTable) makeRsProducts(products, e);
    std::uint8_t ecc[kMaxShiftRegisterEcc], eccNext[kMaxShiftRegisterEcc];
    auto blockStart = [&](int b) { return b < b1 ? b * d1 : b1 * d1 + (b - b1) * d2; };
    auto store = [&](int b, const std::uint8_t* codes) {
        for (int j = 0; j < e; ++j)
            out[D + B * j + b] = codes[j];
    };
    for (int b = 0; b < B;) {
        const bool longBlock = b >= b1;
        const int d = longBlock ? d2 : d1;
        // Two blocks of one group at a time where there is a table and a partner.
        if (withTable && b + 1 < (longBlock ? B : b1)) {
            rsRemainderPair(data + blockStart(b), data + blockStart(b + 1), d, e, products, ecc,
                            eccNext);
            store(b, ecc);
            store(b + 1, eccNext);
            b += 2;
        } else {
            rsRemainder(data + blockStart(b), d, e, withTable ? &products : nullptr, ecc);
            store(b, ecc);
            b += 1;
        }
    }
    return T;
}

}  // namespace tilemark
