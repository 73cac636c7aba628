// The records of a batch, read from a file or standard input one line at a time, so that any
// number of records takes the same memory.
#pragma once

#include <string>
#include <string_view>

namespace tilemark::tool {

// One line of the input: "text", or "name<TAB>text" in TSV.
struct BatchRecord {
    long long number = 0;  // 1-based among the records (empty lines are no records)
    long long line = 0;    // 1-based line of the input
    std::string name;      // TSV only
    std::string text;      // the line's text, without its line break
    std::string problem;   // set when the line cannot be a record; the reader goes on
};

class BatchReader {
  public:
    // Reads from `fd`, which the caller owns. `sjis` keeps the bytes as they are (no UTF-8
    // byte-order mark is dropped from the first line). When `stop` is given, waiting for input
    // ends as soon as it says so (checked ten times a second), and so does the input.
    BatchReader(int fd, bool tsv, bool sjis, bool (*stop)() = nullptr);

    // The next record; false at the end of the input or on a read error (see error()).
    bool next(BatchRecord& record);

    // Whether the input opens with UTF-16's byte-order mark, which tilemark does not read;
    // error() then says so, and there are no records. Reads only the input's first bytes.
    bool opensAsUtf16();

    // Why reading stopped early; empty at the normal end.
    const std::string& error() const { return error_; }

  private:
    bool fill();
    bool nextLine(std::string& line, bool& tooLong);

    int fd_;
    bool tsv_;
    bool sjis_;
    bool (*stop_)();
    std::string buffer_;
    std::size_t start_ = 0;  // first unread byte of buffer_
    bool ended_ = false;
    bool opened_ = false;  // the first bytes were looked at
    bool utf16_ = false;
    long long lines_ = 0;
    long long records_ = 0;
    std::string error_;
};

// The number of records in a regular file (its lines that are not empty), for the progress
// bar's total; -1 when `fd` is not a regular file or cannot be read. Reads from the file's
// offset and leaves it where it was.
long long countRecords(int fd);

}  // namespace tilemark::tool
