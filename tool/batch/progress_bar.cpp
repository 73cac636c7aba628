/*
 * Turns record counts and elapsed time into one line of text and redraws it in place on a
 * terminal. update() limits the pace, asks terminalWidth() for the room, has formatProgress()
 * build the line and sends it through write(); clear() erases the line only while it is showing.
 * The object has no lock of its own, so threads sharing it must take turns, as the batch code does
 * by holding one mutex around both calls while its threads run.
 */
#include "tool/batch/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tilemark::tool {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Rounds to the nearest second before splitting, so 59.6 gives "1:00" and not "0:60"; 3725 gives
// "1:02:05".
std::string clock(double seconds) {
    const long long s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    }
    return text;
}

}  // namespace

std::string formatProgress(long long done, long long total, double seconds, int width) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.0f files/s", rate);
    if (total < 0) {
        std::string line = std::to_string(done) + " files  " + rateText;
        return line.substr(0, static_cast<std::size_t>(width > 0 ? width : 0));
    }
    // Without this cap, filled could exceed bar and the unsigned count of dots below would wrap.
    if (done > total) done = total;
    // Rounds down, so 999 of 1000 is still 99%; a total of zero counts as complete and is never
    // divided by.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    std::string tail = "  " + std::to_string(done) + "/" + std::to_string(total) + "  " +
                       std::to_string(percent) + "%  " + rateText;
    if (rate > 0 && done < total) {
        tail += "  " + clock(static_cast<double>(total - done) / rate) + " left";
    }
    // The bar takes what the numbers leave of the line, between 10 and 40 columns.
    int bar = width - 1 - static_cast<int>(tail.size()) - 2;
    // With width 79 and a tail of 40 characters bar is 36, and 450 of 1000 fills 16 of it.
    if (bar > 40) bar = 40;
    if (bar < 10) return tail.substr(2).substr(0, static_cast<std::size_t>(width > 0 ? width : 0));
    const int filled = total > 0 ? static_cast<int>(done * bar / total) : bar;
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(bar - filled), '.');
    line += ']';
    line += tail;
    return line;
}

ProgressBar::ProgressBar(int fd, bool enabled, Clock::time_point start)
    : fd_(fd), enabled_(enabled), start_(start) {}

void ProgressBar::update(long long done, long long total, Clock::time_point now) {
    if (!enabled_) return;
    // Counted from the last drawing, cleared or not, so messages between do not speed it up.
    if (drawn_ && now - last_ < kRedrawInterval) return;
    last_ = now;
    drawn_ = true;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The last column stays free: a terminal that wraps there would break the line.
    std::string line = "\r";
    line += formatProgress(done, total, seconds, terminalWidth(fd_) - 1);
    // Erases what a longer earlier line left to the right.
    line += "\x1b[K";
    write(line);
}

void ProgressBar::clear() {
    if (!enabled_ || !shown_) return;
    write("\r\x1b[K");
    shown_ = false;
}

void ProgressBar::write(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        // A signal came before any byte was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a progress bar that cannot be drawn is no failure
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

int terminalWidth(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace tilemark::tool
