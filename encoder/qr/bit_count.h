// The ways the encoder can count the set bits of a word, and the one this processor runs
// fastest. Every way gives the same counts; only the instructions differ. The shipped code is
// built for the x86-64 baseline, which has no population-count instruction, so the way that
// uses it is taken only when the processor reports it.
#pragma once

namespace tilemark {

enum class BitCount {
    kPortable,  // standard C++ only: any processor
    kPopcnt,    // the x86-64 POPCNT instruction
};

// Whether this processor, with this build, can count bits the given way. kPortable always can.
bool canCountBits(BitCount way);

// The fastest way canCountBits allows. Reading it is cheap and takes no lock: the processor's
// features are read once by the compiler's run-time support and never change.
BitCount fastestBitCount();

}  // namespace tilemark
