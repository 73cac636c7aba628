#include "tool/batch/run_batch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/posix/atomic_file.h"
#include "platform/posix/interrupt_cleanup.h"
#include "tool/batch/batch_input.h"
#include "tool/batch/batch_pattern.h"
#include "tool/batch/progress_bar.h"
#include "tool/make_symbol.h"
#include "tool/messages/printable_text.h"
#include "tool/render_picture.h"
#include "tool/run_tool.h"

namespace tilemark::tool {

namespace {

constexpr std::size_t kListedFailures = 10;  // record numbers the summary names

bool stopAsked() {
    return interruptSignal() != 0;
}

NameEncoding nameEncoding(const Options& o) {
    return o.sjis ? NameEncoding::kShiftJis : NameEncoding::kUtf8;
}

std::string recordLabel(const BatchRecord& r) {
    return "record " + std::to_string(r.number) + " (line " + std::to_string(r.line) + ")";
}

std::uint64_t hashName(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Back to the first record at `start`, for another reading.
bool rewindRecords(int fd, off_t start, std::string& error) {
    if (lseek(fd, start, SEEK_SET) == start) return true;
    error = std::string("cannot read the records again: ") + std::strerror(errno);
    return false;
}

// When {name} is what keeps the files apart, two records could be given the same file, one
// overwriting the other. The input is read once before anything is written, keeping 16 bytes a
// record (a hash of its file name), and the file names whose hashes meet are compared in full
// on a second reading.
bool checkNamesDistinct(int fd, const Options& o, const BatchPattern& pattern, std::string& error) {
    const off_t start = lseek(fd, 0, SEEK_CUR);
    std::vector<std::pair<std::uint64_t, long long>> hashes;
    std::string safe, ignored;
    {
        BatchReader reader(fd, o.tsv, o.sjis);
        BatchRecord r;
        while (reader.next(r)) {
            if (r.problem.empty() && sanitiseName(r.name, nameEncoding(o), safe, ignored))
                hashes.emplace_back(hashName(expandPattern(pattern, r.number, r.line, safe)),
                                    r.number);
        }
        if (!reader.error().empty()) {
            error = reader.error();
            return false;
        }
    }
    std::sort(hashes.begin(), hashes.end());
    std::vector<long long> suspects;  // records whose name's hash another record shares
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        const bool same = (i > 0 && hashes[i - 1].first == hashes[i].first) ||
                          (i + 1 < hashes.size() && hashes[i + 1].first == hashes[i].first);
        if (same) suspects.push_back(hashes[i].second);
    }
    hashes = {};
    if (!suspects.empty()) {
        std::sort(suspects.begin(), suspects.end());
        if (!rewindRecords(fd, start, error)) return false;
        std::vector<std::pair<std::string, long long>> names;
        BatchReader reader(fd, o.tsv, o.sjis);
        BatchRecord r;
        while (reader.next(r)) {
            if (std::binary_search(suspects.begin(), suspects.end(), r.number) &&
                sanitiseName(r.name, nameEncoding(o), safe, ignored))
                names.emplace_back(expandPattern(pattern, r.number, r.line, safe), r.number);
        }
        std::sort(names.begin(), names.end());
        for (std::size_t i = 1; i < names.size(); ++i) {
            if (names[i - 1].first != names[i].first) continue;
            error = "records " + std::to_string(names[i - 1].second) + " and " +
                    std::to_string(names[i].second) + " would both be written to '" +
                    names[i].first +
                    "'; nothing was written: give every record its own name, or put {n} in "
                    "the -o pattern";
            return false;
        }
    }
    return rewindRecords(fd, start, error);
}

// --sa-count without --sa-index: the records are the parts of one Structured Append set, in
// order. The input is read once before anything is written, for the parity of all their bytes
// in the symbols' character set, which must be --sa-parity's when that is given.
bool findPartsParity(int fd, const Options& o, int& parity, std::string& error) {
    const off_t start = lseek(fd, 0, SEEK_CUR);
    int parts = 0;
    unsigned bytes = 0;
    {
        BatchReader reader(fd, o.tsv, o.sjis);
        BatchRecord r;
        while (reader.next(r)) {
            ++parts;
            EncodedText encoded;
            if (!r.problem.empty() || !encodeInput(o, r.text, encoded, error)) {
                error = recordLabel(r) + ": " + (r.problem.empty() ? error : r.problem) +
                        "; nothing was written";
                return false;
            }
            for (char c : encoded.bytes)
                bytes ^= static_cast<unsigned char>(c);
        }
        if (!reader.error().empty()) {
            error = reader.error();
            return false;
        }
    }
    if (parts != o.appendCount) {
        error = "the batch has " + std::to_string(parts) + " records, but --sa-count " +
                std::to_string(o.appendCount) + " asks for one a part; nothing was written";
        return false;
    }
    if (o.appendParity >= 0 && static_cast<int>(bytes) != o.appendParity) {
        error = "the parts' parity is " + std::to_string(bytes) + ", not the --sa-parity " +
                std::to_string(o.appendParity) +
                " given: a part differs from the set's; nothing was written";
        return false;
    }
    parity = static_cast<int>(bytes);
    return rewindRecords(fd, start, error);
}

// What the workers share. Each takes the next record from the reader itself, so that records
// pass between no threads and memory stays the same whatever their number.
struct Batch {
    Batch(const Options& o, const BatchPattern& p, BeforeVerify verifyHook, ProgressBar& progress,
          BatchReader& input)
        : options(o), pattern(p), beforeVerify(verifyHook), bar(progress), reader(input) {}

    const Options& options;
    const BatchPattern& pattern;
    BeforeVerify beforeVerify;
    ProgressBar& bar;

    std::mutex readLock;  // guards reader, inputEnded, taken and handed
    BatchReader& reader;
    bool inputEnded = false;
    long long taken = 0;   // the last record handed to a worker: all of the shard's up to it
    long long handed = 0;  // records handed to a worker

    std::mutex lock;  // guards failed and firstFailures
    std::atomic<long long> done{0};
    std::atomic<long long> written{0};
    long long failed = 0;
    // The smallest record numbers that failed; room for one more is kept, so that a failure
    // is counted even when no memory is left.
    std::vector<long long> firstFailures;
    // Set when memory ran out where no record could be blamed: reading the input, or a
    // worker's own start. The batch then stops as after a signal.
    std::atomic<bool> memoryRanOut{false};

    std::mutex messages;  // one message at a time on stderr, the bar out of its way

    void say(const std::string& text) {
        std::lock_guard<std::mutex> hold(messages);
        bar.clear();
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }

    // Every message is one printable line, whatever the names and texts in it hold.
    void fail(const BatchRecord& r, const std::string& reason) {
        say("tilemark: " + recordLabel(r) + ": " + printable(reason) + "\n");
        count(r);
    }

    // For a record that ran out of memory: the message needs none.
    void failWithoutMemory(const BatchRecord& r) {
        {
            std::lock_guard<std::mutex> hold(messages);
            bar.clear();
            std::fprintf(stderr,
                         "tilemark: record %lld (line %lld): not enough memory to make it; run "
                         "fewer jobs at once (-j) or free some memory\n",
                         r.number, r.line);
        }
        count(r);
    }

    void count(const BatchRecord& r) {
        std::lock_guard<std::mutex> hold(lock);
        ++failed;
        firstFailures.push_back(r.number);  // never grows past its reserve
        std::sort(firstFailures.begin(), firstFailures.end());
        if (firstFailures.size() > kListedFailures) firstFailures.pop_back();
    }
};

// What each worker keeps from record to record.
struct Workspace {
    Encoder encoder;
    SymbolGrid symbol;
    OpenFolder folder;  // of the files it writes
};

void makeRecord(Batch& b, Workspace& w, const BatchRecord& r) {
    const Options& o = b.options;
    if (!r.problem.empty()) return b.fail(r, r.problem);
    std::string safeName, error;
    if (b.pattern.hasName && !sanitiseName(r.name, nameEncoding(o), safeName, error))
        return b.fail(r, error);
    const std::string path = expandPattern(b.pattern, r.number, r.line, safeName);
    if (r.text.empty()) return b.fail(r, "the text is empty");
    std::optional<Result> result;
    EncodedText encoded;
    // The parts of a set: record k is part k.
    std::optional<Options> part;
    if (o.appendCount != 0) {
        part = o;
        part->appendIndex = static_cast<int>(r.number);
    }
    if (makeSymbol(w.encoder, w.symbol, result, encoded, part ? *part : o, r.text, error,
                   b.beforeVerify) != 0)
        return b.fail(r, error);
    std::string picture;
    if (!renderPicture(w.symbol, o, picture, error)) return b.fail(r, error);
    if (o.verify && !verifyWritten(picture, w.symbol, o, encoded.bytes, error))
        return b.fail(r, error);
    if (o.info) {
        b.say(recordLabel(r) + ", " + printable(path) + ":\n" +
              symbolReport(w.encoder, result->symbol(), o, encoded));
    }
    // One flush of the file system at the end costs far less than one a file.
    FileWriteError failure;
    if (!writeFile(path, picture.data(), picture.size(), failure,
                   {.refuseTerminal = isBinary(o.type),
                    .durability = Durability::kCallerFlushes,
                    .folder = &w.folder})) {
        return b.fail(r, "cannot write '" + path + "': " + failure.reason + "; " + failure.hint);
    }
    ++b.written;
}

// Takes records until the input ends or a stop. Memory that runs out for one record fails
// that record; memory that runs out for reading, or for the worker's own start, stops the
// batch: nothing escapes the thread.
void work(Batch& b) noexcept {
    std::unique_ptr<Workspace> workspace;
    BatchRecord r;
    try {
        workspace = std::make_unique<Workspace>();
    } catch (const std::bad_alloc&) {
        // The other workers go on; the batch stops only when none is left to take records.
        return;
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(b.readLock);
            // After a stop no record is taken, and the taken ones are finished.
            // Another shard's records are passed over, keeping their numbers for the others.
            try {
                bool read;
                do {
                    read = !b.inputEnded && !stopAsked() && !b.memoryRanOut && b.reader.next(r);
                } while (read && (r.number - b.options.shardIndex) % b.options.shardCount != 0);
                if (!read) {
                    b.inputEnded = true;
                    return;
                }
            } catch (const std::bad_alloc&) {
                b.memoryRanOut = true;
                b.inputEnded = true;
                return;
            }
            b.taken = r.number;
            ++b.handed;
        }
        try {
            makeRecord(b, *workspace, r);
        } catch (const std::bad_alloc&) {
            b.failWithoutMemory(r);
        }
        ++b.done;
    }
}

// Starts up to `jobs` workers on `b`, as many as the system lets start; `problem` is the
// errno of why the others could not, or 0. It is a number, not text: making text could run out
// of memory here, leaving the started workers to be destroyed unjoined.
std::vector<std::thread> startWorkers(Batch& b, int jobs, int& problem) {
    std::vector<std::thread> workers;
    problem = 0;
    try {
        workers.reserve(static_cast<std::size_t>(jobs));
        for (int i = 0; i < jobs; ++i)
            workers.emplace_back(work, std::ref(b));
    } catch (const std::system_error& e) {
        problem = e.code().value();
    } catch (const std::bad_alloc&) {
        problem = ENOMEM;
    }
    return workers;
}

int processorCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

// The summary is made in a fixed buffer, so that it is said also when memory ran out.
class SummaryLine {
  public:
    __attribute__((format(printf, 2, 3))) void add(const char* format, ...) {
        const int room = static_cast<int>(sizeof text_) - used_;
        if (room <= 1) return;
        std::va_list values;
        va_start(values, format);
        const int n = std::vsnprintf(text_ + used_, static_cast<std::size_t>(room), format, values);
        va_end(values);
        if (n > 0) used_ += std::min(n, room - 1);
    }
    const char* text() const { return text_; }

  private:
    char text_[512] = {};
    int used_ = 0;
};

void addFailureList(SummaryLine& line, const Batch& b) {
    if (b.failed == 0) return;
    line.add("; %lld failed: record%s", b.failed, b.failed > 1 ? "s " : " ");
    for (std::size_t i = 0; i < b.firstFailures.size(); ++i)
        line.add("%s%lld", i > 0 ? ", " : "", b.firstFailures[i]);
    const long long unnamed = b.failed - static_cast<long long>(b.firstFailures.size());
    if (unnamed > 0) line.add(" and %lld more", unnamed);
}

const char* signalName(int signal) {
    return signal == SIGINT ? "Ctrl-C" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

// Flushes the written files to disk: the file system of the pattern's folder when fields do
// not choose the folder, else every file system.
bool flushFiles(const BatchPattern& pattern, std::string& error) {
    std::string fixed;  // the pattern's text before its first field
    bool fieldSeen = false;
    bool fieldInFolder = false;
    for (const PatternPart& part : pattern.parts) {
        if (part.kind != PatternPart::Kind::kLiteral) {
            fieldSeen = true;
        } else if (!fieldSeen) {
            fixed += part.text;
        } else if (part.text.find('/') != std::string::npos) {
            fieldInFolder = true;
        }
    }
    if (fieldInFolder) {
        sync();
        return true;
    }
    const std::size_t slash = fixed.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : fixed.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || syncfs(fd) != 0) {
        error = "cannot flush the files to disk: " + std::string(std::strerror(errno));
        if (fd >= 0) close(fd);
        return false;
    }
    close(fd);
    return true;
}

// The batch file open for reading (standard input for "-"), or -1 with the reason told.
int openRecords(const std::string& batch) {
    const bool fromStdin = batch == "-";
    const int fd = fromStdin ? STDIN_FILENO : open(batch.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report(kUsageError, "cannot open the batch file '" + batch + "': " + std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        report(kUsageError, "the batch file '" + batch +
                                "' is a folder; give a file of records, one a line, or - for "
                                "standard input");
        if (!fromStdin) close(fd);
        return -1;
    }
    return fd;
}

// Names that depend on {name} are all checked before anything is written, which needs the
// records twice: false with the reason told when they cannot be read twice or collide.
bool namesCheckedFirst(int fd, long long all, const Options& o, const BatchPattern& pattern) {
    if (pattern.names != PatternNames::kCheckedByName) return true;
    if (all < 0) {
        std::fputs(
            "tilemark: the file names of the -o pattern depend on {name}, so they are "
            "checked before anything is written, which needs --batch to be a file; give a "
            "file, or put {n} in the pattern\n",
            stderr);
        return false;
    }
    std::string error;
    if (!checkNamesDistinct(fd, o, pattern, error)) {
        report(kUsageError, error);
        return false;
    }
    return true;
}

// Encodes and writes every record on up to `jobs` threads while another draws the progress
// bar; with no thread to spare, this one does the work.
void runWorkers(Batch& b, ProgressBar& bar, int jobs, long long total) {
    // Only this thread, which waits, takes the stop signals; the reader looks at the request
    // while it waits for input.
    sigset_t stops, previous;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM})
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    int startProblem = 0;
    std::vector<std::thread> workers = startWorkers(b, jobs, startProblem);
    std::mutex drawing;
    std::condition_variable finished;
    bool allDone = false;
    std::thread drawer;
    if (bar.enabled()) {
        // Without a thread to draw it, the batch runs without a bar.
        try {
            drawer = std::thread([&]() noexcept {
                std::unique_lock<std::mutex> hold(drawing);
                do {
                    std::lock_guard<std::mutex> quiet(b.messages);
                    try {
                        bar.update(b.done.load(), total);
                    } catch (const std::bad_alloc&) {
                        return;  // the bar stays as it was; the summary still comes
                    }
                } while (!finished.wait_for(hold, std::chrono::milliseconds(100),
                                            [&] { return allDone; }));
            });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (startProblem != 0) {
        std::fprintf(stderr, "tilemark: note: only %zu of %d jobs could be started (%s); %s\n",
                     workers.size(), jobs, std::strerror(startProblem),
                     workers.empty() ? "the batch runs as one job" : "the batch goes on with them");
    }
    // With no thread to spare, this one does the work, and a stop signal reaches it there.
    if (workers.empty()) work(b);

    for (std::thread& w : workers)
        w.join();
    if (drawer.joinable()) {
        {
            std::lock_guard<std::mutex> hold(drawing);
            allDone = true;
        }
        finished.notify_all();
        drawer.join();
    }
    bar.clear();
}

// The last line: how many files were written, and why the batch stopped early if it did.
SummaryLine summaryOf(const Batch& b, int signal, bool readFailed, bool outOfMemory,
                      long long all) {
    SummaryLine summary;
    if (signal != 0 || readFailed || outOfMemory) {
        summary.add("stopped by %s after record %lld",
                    readFailed    ? "a read error"
                    : outOfMemory ? "a lack of memory"
                                  : signalName(signal),
                    b.taken);
        if (all >= 0) summary.add(" of %lld", all);
        summary.add(": ");
    }
    summary.add("wrote %lld of %lld file%s", b.written.load(), b.handed, b.handed == 1 ? "" : "s");
    addFailureList(summary, b);
    return summary;
}

}  // namespace

int runBatch(const Options& o, BeforeVerify beforeVerify) {
    BatchPattern pattern;
    std::string error;
    if (!parseBatchPattern(o.output, o.tsv, pattern, error)) return report(kUsageError, error);
    const int fd = openRecords(*o.batch);
    if (fd < 0) return kUsageError;
    struct FdCloser {
        int fd;
        bool owned;
        ~FdCloser() {
            if (owned) close(fd);
        }
    } closer{fd, *o.batch != "-"};
    const long long all = countRecords(fd);
    // The shard's share of the records, for the progress line and the summary.
    const long long total = all < 0              ? all
                            : all < o.shardIndex ? 0
                                                 : (all - o.shardIndex) / o.shardCount + 1;
    if (!namesCheckedFirst(fd, all, o, pattern)) return kUsageError;
    Options options = o;
    if (o.appendCount != 0) {
        if (all < 0) {
            return report(kUsageError,
                          "--sa-count with --batch reads the parts twice, for their parity, "
                          "which needs --batch to be a file; give a file");
        }
        if (!findPartsParity(fd, o, options.appendParity, error)) {
            return report(kCannotEncode, error);
        }
    }

    installInterruptHandlers(InterruptMode::kStopAndReport);
    ProgressBar bar(STDERR_FILENO, isatty(STDERR_FILENO) == 1);
    BatchReader reader(fd, o.tsv, o.sjis, stopAsked);
    // Refused before anything starts, from a pipe as from a file.
    if (reader.opensAsUtf16()) return report(kUsageError, reader.error());
    Batch b(options, pattern, beforeVerify, bar, reader);
    b.firstFailures.reserve(kListedFailures + 1);
    runWorkers(b, bar, o.jobs > 0 ? o.jobs : processorCount(), total);

    // Workers that could not start for want of memory leave the input unfinished.
    if (!b.inputEnded && !stopAsked()) b.memoryRanOut = true;
    std::string flushError;
    try {
        if (o.sync && b.written.load() > 0 && !flushFiles(pattern, flushError)) {
            report(kCannotEncode, flushError);
        }
    } catch (const std::bad_alloc&) {
        if (o.sync) sync();  // needs no memory, and flushes every file system
    }
    const int signal = interruptSignal();
    const bool readFailed = !reader.error().empty() && signal == 0;
    if (readFailed) std::fprintf(stderr, "tilemark: %s\n", reader.error().c_str());
    const bool outOfMemory = b.memoryRanOut && signal == 0 && !readFailed;
    std::fprintf(stderr, "%s\n", summaryOf(b, signal, readFailed, outOfMemory, all).text());
    if (signal != 0) return 128 + signal;
    return b.failed > 0 || readFailed || outOfMemory || !flushError.empty() ? 1 : 0;
}

}  // namespace tilemark::tool
