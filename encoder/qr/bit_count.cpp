#include "encoder/qr/bit_count.h"

namespace tilemark {

bool canCountBits(BitCount way) {
    switch (way) {
        case BitCount::kPortable:
            return true;
        case BitCount::kPopcnt:
#if defined(__x86_64__) && defined(__GNUC__)
            // The features are filled in by a constructor of the run-time support; a call that
            // may come before it (from another constructor) fills them in itself.
            __builtin_cpu_init();
            return __builtin_cpu_supports("popcnt");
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
