#include "encoder/qr/bit_count.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

#include <atomic>

namespace tilemark {

bool canCountBits(BitCount way) {
    switch (way) {
        case BitCount::kPortable:
            return true;
        case BitCount::kPopcnt:
#if defined(__x86_64__) && defined(__GNUC__)
        {
            // One CPUID leaf, asked once: the run-time support's feature table asks a dozen at
            // every start, and in a virtual machine each one traps to the host, which cost a
            // one-symbol run more than encoding does.
            // Kept without a guarded static, which would make the library need the C++
            // run-time's guard functions: two threads that both ask only ask twice.
            static std::atomic<int> known{0};  // 0 not yet asked, 1 without, 2 with
            int answer = known.load(std::memory_order_relaxed);
            if (answer == 0) {
                unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
                answer =
                    __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_POPCNT) != 0 ? 2 : 1;
                known.store(answer, std::memory_order_relaxed);
            }
            return answer == 2;
        }
#else
            return false;
#endif
    }
    return false;
}

BitCount fastestBitCount() {
    return canCountBits(BitCount::kPopcnt) ? BitCount::kPopcnt : BitCount::kPortable;
}

}  // namespace tilemark
