// Runs a fuzz target over its committed corpus (seeds and the regression cases named after what
// they caught), so every build checks them, with or without libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string corpusDir;

TEST(ReplayCorpus, EveryCaseKeepsTheInvariants) {
    ASSERT_FALSE(corpusDir.empty()) << "usage: replay CORPUS_DIR";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpusDir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // The target keeps state between inputs, as the program does; a fixed order replays alike.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no cases in " << corpusDir;
    for (const auto& file : files) {
        // A broken invariant aborts; this line names the case that did it.
        std::cerr << "case " << file.filename().string() << "\n";
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) corpusDir = argv[1];
    return RUN_ALL_TESTS();
}
