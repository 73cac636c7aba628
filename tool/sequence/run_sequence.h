// --split: one text as a Structured Append set of QR Code symbols, each in its own picture.
#pragma once

#include <string>

#include "tool/messages/text_encoding.h"
#include "tool/options/options.h"
#include "tool/run_tool.h"

namespace tilemark::tool {

// Plans, builds, verifies (with options.verify) and renders every symbol of the set for
// `text` in its character set (every symbol carrying its ECI header) before anything is
// written, then writes them: to the files that the -o
// pattern names, or one after another to standard output. Returns the exit status, with the
// one-line message on stderr already given for any failure.
int runSequence(const Options& options, EncodedText& text, const ToolSeams& seams);

}  // namespace tilemark::tool
