/*
 * Turns a file descriptor into numbered records while holding a bounded stretch of the input.
 * next() first settles whether the input is UTF-16, then takes lines from nextLine(), which
 * searches the buffer and calls fill() when it finds no line break. start_ marks how much is used
 * up; fill() drops that part before it appends, so pointers into the buffer must be taken anew
 * after it. End of input, a stop request and a failed read all make fill() return false, but only
 * the failed read sets error_ there.
 */
#include "tool/batch/batch_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tilemark/tilemark.hpp"
#include "tool/messages/utf8_text.h"

namespace tilemark::tool {

namespace {

// A name, a TAB and more than any symbol holds even as UTF-8: a longer line is no record.
constexpr std::size_t kMaxLineBytes = 4 * TILEMARK_MAX_TEXT_BYTES + 512;
constexpr std::size_t kReadBytes = 65536;

}  // namespace

BatchReader::BatchReader(int fd, bool tsv, bool sjis, bool (*stop)())
    : fd_(fd), tsv_(tsv), sjis_(sjis), stop_(stop) {}

bool BatchReader::fill() {
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    const std::size_t old = buffer_.size();
    // read() writes straight into the added space. Each way out cuts the buffer back to the bytes
    // really held, or the zeros from resize() would pass for input.
    buffer_.resize(old + kReadBytes);
    for (;;) {
        // A pipe may keep the reader waiting; it looks at a stop request ten times a second.
        if (stop_ != nullptr) {
            pollfd ready{fd_, POLLIN, 0};
            const int events = poll(&ready, 1, 100);
            // Asked even when data is ready, so a steady input cannot drown a stop request. After
            // a timeout the loop polls again, as read() could block.
            if (stop_()) {
                buffer_.resize(old);
                return false;
            }
            if (events == 0 || (events < 0 && errno == EINTR)) continue;
        }
        const ssize_t n = read(fd_, buffer_.data() + old, kReadBytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = std::string("cannot read the records: ") + std::strerror(errno);
            buffer_.resize(old);
            return false;
        }
        buffer_.resize(old + static_cast<std::size_t>(n));
        return n > 0;
    }
}

// One line without its line break. A line too long for any record is skipped up to its end,
// so that it costs no more memory than a record may.
bool BatchReader::nextLine(std::string& line, bool& tooLong) {
    tooLong = false;
    line.clear();
    for (;;) {
        const char* begin = buffer_.data() + start_;
        const std::size_t available = buffer_.size() - start_;
        const void* end = std::memchr(begin, '\n', available);
        if (end != nullptr) {
            const std::size_t length =
                static_cast<std::size_t>(static_cast<const char*>(end) - begin);
            if (!tooLong) line.assign(begin, length);
            // A line whose end is already in the buffer never reaches the skipping below, so its
            // length is checked here as well.
            tooLong = tooLong || line.size() > kMaxLineBytes;
            start_ += length + 1;
            return true;
        }
        if (ended_) {
            // A last line without a line break still counts, and so does a skipped one of which
            // nothing is left in the buffer.
            if (available == 0 && !tooLong) return false;
            if (!tooLong) line.assign(begin, available);
            start_ = buffer_.size();
            return true;
        }
        if (available > kMaxLineBytes) {
            // Marking everything as used lets the next fill() drop it; tooLong stays set until the
            // line break turns up.
            tooLong = true;
            start_ = buffer_.size();
        }
        if (!fill()) {
            // The loop goes round once more to hand out what is left. After a read error the
            // unfinished line is dropped instead, as its end is unknown.
            ended_ = true;
            if (!error_.empty()) return false;
        }
    }
}

bool BatchReader::opensAsUtf16() {
    // The answer is kept from the first call, because later the buffer no longer begins with the
    // input's first bytes.
    if (opened_) return utf16_;
    opened_ = true;
    // A pipe may deliver a single byte at a time, and the mark takes two.
    while (!ended_ && buffer_.size() - start_ < 2) {
        if (!fill()) ended_ = true;
    }
    // A spreadsheet's "Unicode text" is UTF-16.
    utf16_ = opensWithUtf16Mark(std::string_view(buffer_).substr(start_));
    if (utf16_) {
        error_ =
            "the records are UTF-16 (they start with its byte-order mark), which tilemark "
            "does not read; save them as UTF-8 text and run again";
        ended_ = true;
    }
    return utf16_;
}

bool BatchReader::next(BatchRecord& record) {
    if (opensAsUtf16()) return false;
    std::string line;
    for (;;) {
        bool tooLong = false;
        if (!nextLine(line, tooLong)) return false;
        ++lines_;
        if (lines_ == 1 && !sjis_ && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A skipped line can come back empty too, yet it must be reported as a problem.
        if (line.empty() && !tooLong) continue;
        record = {};
        record.number = ++records_;
        record.line = lines_;
        if (tooLong) {
            record.problem = "the line is longer than any record may be (" +
                             std::to_string(kMaxLineBytes) + " bytes)";
            return true;
        }
        if (!tsv_) {
            record.text = std::move(line);
            return true;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            record.problem = "the line has no TAB between a name and the text; give name<TAB>text";
            return true;
        }
        // Only the first TAB separates; later ones belong to the text.
        record.name = line.substr(0, tab);
        record.text = line.substr(tab + 1);
        return true;
    }
}

long long countRecords(int fd) {
    struct stat st {};
    // Counting reads the input to its end, which only a file that can be rewound survives.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0) return -1;
    char buffer[65536];
    long long records = 0;
    bool inLine = false;  // the current line has a byte other than CR
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            records = -1;
            break;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                records += inLine ? 1 : 0;
                inLine = false;
            } else if (buffer[i] != '\r') {
                inLine = true;
            }
        }
    }
    // The last line may have no line break to count it by.
    if (inLine && records >= 0) ++records;
    // The offset belongs to the descriptor, so a later reader would find no records if it were not
    // put back.
    if (lseek(fd, start, SEEK_SET) != start) return -1;
    return records;
}

}  // namespace tilemark::tool
