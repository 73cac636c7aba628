// What --info reports about an rMQR symbol, and what a refused rMQR request is told.
#pragma once

#include <string>

#include "tilemark/tilemark.hpp"
#include "tool/messages/text_encoding.h"
#include "tool/options/options.h"

namespace tilemark::tool {

// The report of `symbol`, which the last encode left in `encoder`, for `encoded` made with
// the options `o`: its size, level and mask, the stream, and for M and H the symbol the
// automatic choice (at --rmqr-height, if given) would take with the data bits left there.
std::string describeRmqrSymbol(Encoder& encoder, const Symbol& symbol, const Options& o,
                               const EncodedText& encoded);

// One line for an rMQR request refused as too long for its version (Reason::versionTooSmall)
// or for every size tried (Reason::textTooLong), saying what would make it succeed.
std::string explainRmqrFailure(const Error& e, const Options& o, const EncodedText& encoded);

}  // namespace tilemark::tool
