// What an interrupt does to files being written: SIGINT, SIGTERM, SIGHUP and SIGPIPE remove
// every temporary file still being filled, then end the process with the signal's usual
// status. A program that writes many files can instead have SIGINT and SIGTERM only recorded,
// so that the writes in progress give up, remove their own temporary files and the program
// stops and reports. POSIX only.
//
// The registry of temporary files has a fixed number of slots and is safe to use from several
// threads at once; the signal handler touches only it (atomics and unlinkat).
#pragma once

namespace tilemark {

enum class InterruptMode {
    kRemoveAndReraise,  // every signal: remove the temporary files, then die of the signal
    kStopAndReport,     // SIGINT, SIGTERM: only recorded (see interruptSignal); a second one
                        // of them, SIGHUP and SIGPIPE still remove and re-raise
};

// Installs the handlers for the four signals; a later call changes the mode. Signals that the
// process ignored when it started (nohup, a shell's background job) stay ignored.
void installInterruptHandlers(InterruptMode mode = InterruptMode::kRemoveAndReraise);

// The SIGINT or SIGTERM that kStopAndReport recorded, or 0. Writers check it between pieces.
int interruptSignal();

// Slots for the temporary files being filled at one time (one per concurrent writer).
constexpr int kTemporaryFileSlots = 64;
// The longest temporary name the registry holds, with its terminating zero.
constexpr int kTemporaryNameBytes = 24;

// Registers `name` (at most kTemporaryNameBytes - 1 bytes) in the folder open as `folderFd`
// before the file is created, so that an interrupt removes it; while every slot is taken it
// waits for one. Returns the slot, or -1 when the name is too long or the process is ending.
// The folder must stay open until forgotten. Call it inside a TemporaryFileCreation.
int registerTemporaryFile(int folderFd, const char* name);

// Held around the registration and the creation of a temporary file. The signals are held off
// in this thread meanwhile, and a handler that ends the process in another thread waits until
// the creation is done before it removes the registered files: no file is created after the
// removal and left behind.
class TemporaryFileCreation {
  public:
    TemporaryFileCreation();
    ~TemporaryFileCreation();
    TemporaryFileCreation(const TemporaryFileCreation&) = delete;
    TemporaryFileCreation& operator=(const TemporaryFileCreation&) = delete;

  private:
    unsigned long previousMask_[128 / sizeof(unsigned long)];  // the thread's signal mask
};

// The file of `slot` is renamed or removed: an interrupt leaves it alone from now on.
void forgetTemporaryFile(int slot);

// While a file is overwritten in place (in any thread), an interrupt that would end the
// process waits until the last such write is done, so that no file is left half written.
class InPlaceWrite {
  public:
    InPlaceWrite();
    ~InPlaceWrite();
    InPlaceWrite(const InPlaceWrite&) = delete;
    InPlaceWrite& operator=(const InPlaceWrite&) = delete;
};

}  // namespace tilemark
