// A one-line progress bar for a terminal: records done of the total when it is known, the
// rate and the time left, redrawn in place.
#pragma once

#include <chrono>
#include <string>

namespace tilemark::tool {

// The line for `done` records of `total` (-1 = unknown) after `seconds`, at most `width`
// columns: "[#####.....]  450/1000  45%  1234 files/s  0:04 left", or without a known total
// "450 files  1234 files/s".
std::string formatProgress(long long done, long long total, double seconds, int width);

// Draws formatProgress lines on a terminal, each over the last, at most ten a second.
class ProgressBar {
  public:
    using Clock = std::chrono::steady_clock;

    // `fd` is the terminal; nothing is drawn unless `enabled`.
    ProgressBar(int fd, bool enabled, Clock::time_point start = Clock::now());

    // Redraws unless the last drawing is less than a tenth of a second old.
    void update(long long done, long long total, Clock::time_point now = Clock::now());

    // Removes the line, so that a message or the summary starts at the left margin.
    void clear();

    bool enabled() const { return enabled_; }

  private:
    void write(const std::string& bytes);

    int fd_;
    bool enabled_;
    bool shown_ = false;  // the line is on the terminal now
    bool drawn_ = false;  // a line was drawn at last_
    Clock::time_point start_;
    Clock::time_point last_{};
};

// The terminal's width in columns; 80 when it does not say.
int terminalWidth(int fd);

}  // namespace tilemark::tool
