// rMQR symbols read back by zxing-cpp 2.x (zxing-wasm under node): every size at both levels
// filled to its exact capacity in each mode, one character more refused, and every symbol
// read as its version, its level and its bytes. The pictures have the standard's quiet zone
// of 2 modules.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <memory>
#include <string>
#include <vector>

#include "encoder/rmqr/rmqr_symbol.h"
#include "encoder/rmqr/rmqr_tables.h"
#include "tests/support/decoders.h"
#include "tests/support/test_texts.h"
#include "tests/support/wasm_reader.h"

namespace tilemark::test {
namespace {

// A binary greyscale PNM at `scale` pixels per module, which the reader takes as it takes PNG.
void writePgm(const EncoderState& state, const std::filesystem::path& path, int scale) {
    const int height = rmqrHeight(state.version);
    const int quiet = kRmqrQuietZoneModules;
    const int w = (state.size + 2 * quiet) * scale, h = (height + 2 * quiet) * scale;
    std::string pixels(static_cast<std::size_t>(w) * h, '\xFF');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < state.size; ++x) {
            if (state.grid.at(x, y) == 0) continue;
            for (int dy = 0; dy < scale; ++dy) {
                const std::size_t row = static_cast<std::size_t>((y + quiet) * scale + dy) * w;
                pixels.replace(row + (x + quiet) * scale, scale, scale, '\0');
            }
        }
    }
    std::ofstream(path, std::ios::binary) << "P5\n" << w << ' ' << h << "\n255\n" << pixels;
}

// The most characters of `kind` one segment carries in `version` at a level, from the table:
// 3 mode bits, the count indicator and the data within the capacity.
int longestRmqrFit(TextKind kind, int version, int ecLevel) {
    const int mode = static_cast<int>(kind);
    const int free =
        rmqrCapacityBits(version, ecLevel) - 3 - rmqrVersionTable[version - 1].countBits[mode];
    switch (kind) {
        case TextKind::kNumeric:
            return free / 10 * 3 + (free % 10 >= 7 ? 2 : free % 10 >= 4 ? 1 : 0);
        case TextKind::kAlphanumeric:
            return free / 11 * 2 + (free % 11 >= 6 ? 1 : 0);
        case TextKind::kByte:
            return free / 8;
        case TextKind::kKanji:
            return free / 13;
    }
    return 0;
}

struct Case {
    int version;
    int ecLevel;
    TextKind kind;
    std::string text;
};

TEST(RmqrReader, EverySizeAndLevelFilledToCapacityInEachModeReadsBack) {
    TILEMARK_REQUIRE_WASM_READER();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tilemark_rmqr_reader_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto state = std::make_unique<EncoderState>();
    std::vector<Case> cases;
    std::vector<std::string> pictures;
    for (int version = 1; version <= kRmqrVersions; ++version) {
        for (const int level : {kLevelM, kLevelH}) {
            for (const TextKind kind :
                 {TextKind::kNumeric, TextKind::kAlphanumeric, TextKind::kByte, TextKind::kKanji}) {
                const int n = longestRmqrFit(kind, version, level);
                SCOPED_TRACE(std::string(kindName(kind)) + " at version " +
                             std::to_string(version) + (level == kLevelH ? "-H" : "-M"));
                const RmqrRequest request{level, version, 0, VersionPolicy::kExactly};
                const std::string more = singleModeText(kind, n + 1);
                EXPECT_NE(encodeRmqrSymbol(*state, request, more.data(),
                                           static_cast<int>(more.size()), StreamOptions{})
                              .refusal,
                          Refusal::kNone);
                ASSERT_GT(n, 0);
                const std::string text = singleModeText(kind, n);
                ASSERT_EQ(encodeRmqrSymbol(*state, request, text.data(),
                                           static_cast<int>(text.size()), StreamOptions{})
                              .refusal,
                          Refusal::kNone);
                ASSERT_EQ(state->segments.count, 1);
                const std::string picture =
                    (folder / ("case" + std::to_string(cases.size()) + ".pgm")).string();
                writePgm(*state, picture, 3);
                cases.push_back({version, level, kind, text});
                pictures.push_back(picture);
            }
        }
    }
    const std::vector<WasmSymbol> read = readWithZxingWasm(pictures);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(read.size(), cases.size()) << "some pictures were not read";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const RmqrVersionRecord& r = rmqrVersionTable[c.version - 1];
        SCOPED_TRACE(std::string(kindName(c.kind)) + " at version " + std::to_string(c.version));
        EXPECT_EQ(read[i].format, "RMQRCode");
        std::string name = "R";
        name += std::to_string(r.height);
        name += 'x';
        name += std::to_string(r.width);
        EXPECT_EQ(read[i].version, name);
        EXPECT_EQ(read[i].ecLevel, c.ecLevel == kLevelH ? "H" : "M");
        EXPECT_EQ(read[i].bytes, c.text) << hexBytes(read[i].bytes);
    }
}

}  // namespace
}  // namespace tilemark::test
