// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a batch: the first asks the batch to stop after
// the records in hand, so that only whole files are left and the summary says where it
// stopped; a second one ends the process at once.
#pragma once

namespace tilemark::cli {

// Installs the handlers; call once, before the work starts.
void catchStopSignals();

// Whether a stop was asked for.
bool stopRequested();

// The signal that asked for the stop (0 = none), for the exit status 128 + signal.
int stopSignal();

}  // namespace tilemark::cli
