/*
 * Checks the text of a progress line and the moments at which a bar writes one. A table pins
 * formatProgress for unstarted, finished, overfull and unknown totals and for shrinking widths.
 * The bar test feeds update() made-up times, reads what reached a pipe and compares it with lines
 * built by that same function, so timing is tested apart from formatting.
 */
#include "tool/batch/progress_bar.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tilemark::tool {
namespace {

TEST(FormatProgress, ShowsDoneTotalRateAndTimeLeft) {
    const struct {
        long long done, total;
        double seconds;
        int width;
        // In the fifth case 99,990 files remain at 10 a second, so 9999 s show as 2:46:39. With
        // 1200 of 1000 done the count stops at 1000, yet the rate is still 1200 / 4 = 300.
        const char* line;
    } cases[] = {
        {450, 1000, 2.0, 79,
         "[################.....................]  450/1000  45%  225 files/s  0:02 left"},
        {0, 1000, 0.0, 79, "[........................................]  0/1000  0%  0 files/s"},
        {1000, 1000, 4.0, 79,
         "[########################################]  1000/1000  100%  250 files/s"},
        {1200, 1000, 4.0, 79,
         "[########################################]  1000/1000  100%  300 files/s"},
        {10, 100000, 1.0, 79,
         "[...................................]  10/100000  0%  10 files/s  2:46:39 left"},
        {450, 1000, 2.0, 60, "[########..........]  450/1000  45%  225 files/s  0:02 left"},
        {450, 1000, 2.0, 40, "450/1000  45%  225 files/s  0:02 left"},
        {450, 1000, 2.0, 20, "450/1000  45%  225 f"},
        {450, -1, 2.0, 79, "450 files  225 files/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = formatProgress(c.done, c.total, c.seconds, c.width);
        EXPECT_EQ(line, c.line);
        EXPECT_LE(line.size(), static_cast<std::size_t>(c.width));
    }
}

std::string drained(int fd) {
    std::string bytes;
    char buffer[4096];
    // The write end is still open, so an empty pipe gives no end of file; O_NONBLOCK makes read
    // fail instead of waiting, which ends the loop.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// Each drawing replaces the last in place, at most ten a second, and clearing leaves the
// cursor at the left margin of an empty line.
TEST(ProgressBar, RedrawsInPlaceAtMostTenTimesASecond) {
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
    const auto start = ProgressBar::Clock::time_point{} + std::chrono::hours(1);
    ProgressBar bar(pipeFds[1], true, start);
    using std::chrono::milliseconds;
    for (int ms : {0, 30, 60, 99, 100, 150, 230, 250})
        bar.update(ms, 1000, start + milliseconds(ms));
    bar.clear();
    // A second clear must write nothing: the expected bytes hold a single erasure after the last
    // drawing.
    bar.clear();
    const std::string bytes = drained(pipeFds[0]);
    // Drawn at 0, 100 and 230 ms only; the terminal is no tty, so it is 80 columns less one.
    std::string expected;
    for (const auto& [done, seconds] : {std::pair{0, 0.0}, {100, 0.1}, {230, 0.23}}) {
        expected += '\r';
        expected += formatProgress(done, 1000, seconds, 79);
        expected += "\x1b[K";
    }
    expected += "\r\x1b[K";
    EXPECT_EQ(bytes, expected);

    ProgressBar off(pipeFds[1], false, start);
    off.update(5, 10, start + milliseconds(500));
    off.clear();
    EXPECT_EQ(drained(pipeFds[0]), "");
    close(pipeFds[0]);
    close(pipeFds[1]);
}

}  // namespace
}  // namespace tilemark::tool
