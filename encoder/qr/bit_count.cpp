#include "encoder/qr/bit_count.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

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
            static const bool hasPopcnt = [] {
                unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
                return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_POPCNT) != 0;
            }();
            return hasPopcnt;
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
