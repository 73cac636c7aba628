// What every symbol entry (QR Code, Micro QR, rMQR, a Structured Append part) is asked about
// its version, and what it answers: the symbol, or the reason there is none.
#pragma once

namespace tilemark {

// How a requested version (not 0) is held to; a request for version 0 takes the smallest
// version that holds the text whatever the policy.
enum class VersionPolicy {
    kAtLeast,  // that version, or the smallest larger one that holds the text
    kExactly,  // that version or no symbol
};

// Why a request built no symbol.
enum class Refusal {
    kNone,
    kEmptyText,
    kTooLong,          // no version allowed at the request's level holds the text
    kVersionTooSmall,  // the requested version does not hold it, and the policy is kExactly
    kLevelNotOffered,  // Micro QR: the requested version has no symbol of the level
    kOutOfRange,       // Micro QR: the level, version or mask is outside its range
};

struct EncodeOutcome {
    Refusal refusal;
    // kNone: the version built; kVersionTooSmall: the smallest version that holds the text
    // (for rMQR, of the requested version's height); otherwise 0.
    int version;
    // kTooLong: the highest level below the request's at which some version holds the text,
    // or -1 (always -1 where the entry's contract does not say it looks).
    int fittingLevel = -1;
};

}  // namespace tilemark
