// Batch mode: one picture file per record of a file or of standard input.
#pragma once

#include "tool/make_symbol.h"
#include "tool/options/options.h"

namespace tilemark::tool {

// Makes every record of options.batch into a file named by the pattern options.output,
// `options.jobs` at once, streaming the input. Failed records are reported on stderr with
// their number and the others still written; a progress bar is drawn when stderr is a
// terminal; the last line is the summary. `beforeVerify` is the test seam of encodeText.
// Returns 0 when every record was written, 1 when any failed, 2 for a usage error found
// before anything is written, 128 + N when signal N stopped it.
int runBatch(const Options& options, BeforeVerify beforeVerify = nullptr);

}  // namespace tilemark::tool
