// Batch mode under failures injected at random points (tests/tool/batch/failure_shim.cpp
// preloaded): threads that cannot start, allocations and file writes that fail. Whatever fails, the
// tool exits with a status instead of a crash, its summary counts what it wrote and what failed,
// and the folder holds only whole files (the new picture, or with replacing the old file) and
// no temporary files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>

#include "tests/support/picture_fixture.h"

namespace tilemark {
namespace {

constexpr int kRecords = 60;
constexpr std::uint64_t kFirstSeed = 20261220;
constexpr int kSeedsPerCase = 12;

struct Injection {
    const char* what;
    int threadPercent;
    long allocationOdds;
    int writePercent;
    bool replacing;  // the files exist before the run
};

const Injection kInjections[] = {
    {"thread starts", 60, 0, 0, false},
    {"every thread start", 100, 0, 0, true},
    {"allocations", 0, 60, 0, false},
    {"allocations, replacing", 0, 60, 0, true},
    {"writes", 0, 0, 15, false},
    {"writes, replacing", 0, 0, 15, true},
    {"all three", 30, 100, 10, true},
    // Nearly every allocation: a worker's start fails, and so does what comes after.
    {"every allocation", 0, 1, 0, false},
    {"most allocations", 0, 3, 0, true},
};

std::string records() {
    std::string text;
    for (int i = 1; i <= kRecords; ++i)
        text += "record " + std::to_string(i) + " of the batch\n";
    return text;
}

std::string fileName(int n) {
    std::string name = "r";
    name += std::to_string(n);
    name += ".png";
    return name;
}

// For a sanitized tool, harmless for another: its run-time starts behind the shim (loaded in
// front of it on purpose), and a finding exits 99, never the 1 of a failed record.
std::string sanitizerOptions() {
    const char* given = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (given != nullptr ? std::string(given) + ":" : "") +
           "verify_asan_link_order=0:exitcode=99";
}

TEST(BatchFailures, SummaryTellsTheTruthAndOnlyWholeFilesRemain) {
    test::ScratchFolder work;
    const std::string input = work.file("records.txt");
    test::writeFile(input, records());
    const std::string reference = work.file("reference");
    std::filesystem::create_directory(reference);
    test::ProcessResult r =
        test::runProcess({TILEMARK_TOOL, "--batch", input, "-o", reference + "/r{n}.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> expected;
    for (int n = 1; n <= kRecords; ++n)
        expected[fileName(n)] = test::readFile(reference + "/" + fileName(n));

    const std::regex summary(
        "(stopped by a lack of memory after record ([0-9]+) of [0-9]+: )?"
        "wrote ([0-9]+) of ([0-9]+) files?(; ([0-9]+) failed: records? [0-9, ]+( and [0-9]+ "
        "more)?)?");
    const std::string old = "the file as it was\n";
    for (const Injection& injection : kInjections) {
        for (std::uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeedsPerCase; ++seed) {
            SCOPED_TRACE(std::string(injection.what) + ", seed " + std::to_string(seed));
            const std::string out = work.file("out-" + std::to_string(seed));
            std::filesystem::remove_all(out);
            std::filesystem::create_directory(out);
            if (injection.replacing) {
                for (int n = 1; n <= kRecords; ++n)
                    test::writeFile(out + "/" + fileName(n), old);
            }
            r = test::runProcess(
                {"env", "LD_PRELOAD=" TILEMARK_FAILURE_SHIM, sanitizerOptions(),
                 "TILEMARK_FAIL_SEED=" + std::to_string(seed),
                 "TILEMARK_FAIL_THREADS=" + std::to_string(injection.threadPercent),
                 "TILEMARK_FAIL_ALLOCS=" + std::to_string(injection.allocationOdds),
                 "TILEMARK_FAIL_WRITES=" + std::to_string(injection.writePercent), TILEMARK_TOOL,
                 "--batch", input, "-o", out + "/r{n}.png", "-j", "6"});
            // A crash has no exit status (-1); the tool's failures are 1.
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << "\n" << r.err;
            ASSERT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
            ASSERT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
            // A lack of memory is said as such, never as a fault of the tool.
            EXPECT_EQ(r.err.find("fault of tilemark"), std::string::npos) << r.err;

            int fresh = 0;
            for (const auto& entry : std::filesystem::directory_iterator(out)) {
                const std::string name = entry.path().filename().string();
                ASSERT_TRUE(expected.count(name)) << "a stray file: " << name;
                const std::string bytes = test::readFile(entry.path().string());
                if (bytes == expected[name]) {
                    ++fresh;
                } else {
                    ASSERT_TRUE(injection.replacing && bytes == old)
                        << name << " is neither whole nor as it was";
                }
            }
            const std::size_t end = r.err.empty() ? 0 : r.err.size() - 1;
            const std::size_t start = r.err.rfind('\n', end == 0 ? 0 : end - 1);
            const std::string last =
                r.err.substr(start == std::string::npos ? 0 : start + 1,
                             end - (start == std::string::npos ? 0 : start + 1));
            std::smatch m;
            if (!std::regex_match(last, m, summary)) {
                // Memory ran out before the batch began: nothing may have been written.
                ASSERT_NE(r.err.find("tilemark: not enough memory"), std::string::npos) << r.err;
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(fresh, 0) << r.err;
                continue;
            }
            const long long written = std::stoll(m[3]);
            const long long taken = std::stoll(m[4]);
            const long long failed = m[6].matched ? std::stoll(m[6]) : 0;
            EXPECT_EQ(written, fresh) << r.err;
            EXPECT_EQ(written + failed, taken) << r.err;
            if (m[1].matched) {
                EXPECT_EQ(std::stoll(m[2]), taken) << r.err;
            } else {
                EXPECT_EQ(taken, kRecords) << r.err;
            }
            EXPECT_EQ(r.exitCode, written == kRecords ? 0 : 1) << r.err;
        }
    }
}

}  // namespace
}  // namespace tilemark
