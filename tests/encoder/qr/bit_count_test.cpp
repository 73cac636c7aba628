// The choice of the way to count bits, against the processor's own answer.
#include "encoder/qr/bit_count.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace tilemark {
namespace {

TEST(BitCount, TheFastestWayIsTheInstructionExactlyWhenTheProcessorHasIt) {
    EXPECT_TRUE(canCountBits(BitCount::kPortable));
#if defined(__x86_64__)
    // CPUID leaf 1 reports POPCNT in bit 23 of ECX.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    ASSERT_TRUE(__get_cpuid(1, &eax, &ebx, &ecx, &edx));
    const bool hasPopcnt = (ecx & bit_POPCNT) != 0;
    std::cout << "this processor " << (hasPopcnt ? "has" : "lacks") << " POPCNT\n";
    EXPECT_EQ(canCountBits(BitCount::kPopcnt), hasPopcnt);
    EXPECT_EQ(fastestBitCount(), hasPopcnt ? BitCount::kPopcnt : BitCount::kPortable);
#else
    EXPECT_FALSE(canCountBits(BitCount::kPopcnt));
    EXPECT_EQ(fastestBitCount(), BitCount::kPortable);
#endif
}

}  // namespace
}  // namespace tilemark
