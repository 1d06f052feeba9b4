// SPDX-License-Identifier: MIT

#include "e2e/x_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>

// Starts programs as child processes, drives them by running xdotool and ImageMagick through the
// shell, and measures the images read back. Window lookups read text through Capture; pointer, key
// and screenshot calls go through Run and drop its exit status. A Program holds a pid and, once
// the child is reaped, its status; Running is the one place that reaps, so signalling, waiting and
// destruction all go through it. Pixel comparisons look at red, green and blue and ignore alpha.
extern char** environ;

namespace e2e {

namespace {

constexpr int kPollMs = 50;

}  // namespace

std::string Capture(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that cannot be opened gives the same empty string as a command that prints nothing.
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell that did not exit normally gives -1, which no real exit status (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Program::Program(const std::string& path, const std::vector<std::string>& args) {
    // posix_spawn takes writable strings: it gets copies of its own.
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must stay unchanged until the spawn;
    // the null after them ends the list.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The path is used as given, with no PATH search, and the child inherits the current
    // environment, DISPLAY included. After a failed spawn, pid_ is -1 and Running is false from
    // the start.
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
}

Program::~Program() {
    if (Running()) {
        // SIGKILL cannot be caught; the wait after it reaps the child so that no zombie stays
        // behind.
        kill(pid_, SIGKILL);
        WaitForExit(2000);
    }
}

void Program::Signal(int signal) {
    // A reaped pid may belong to another process by now, and kill with -1 would signal every
    // process it may, so Running is asked first.
    if (Running()) kill(pid_, signal);
}

bool Program::Running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // Death by a signal is reported as a shell does: SIGTERM (15) gives 143, SIGKILL (9) gives
        // 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // Zero means the child has not ended; an error from waitpid counts as not running and leaves
    // status_ empty.
    return r == 0;
}

std::optional<int> Program::WaitForExit(int timeoutMs) {
    // Only the sleeps are counted, and a timeout of 0 still checks once.
    for (int waited = 0; waited <= timeoutMs; waited += kPollMs) {
        if (!Running()) return status_;
        SleepMs(kPollMs);
    }
    return std::nullopt;
}

std::optional<unsigned long> Program::WaitForWindow(const std::string& title, int timeoutMs) {
    return WaitForTitle(title, timeoutMs, this);
}

std::optional<unsigned long> WaitForTitle(const std::string& title, int timeoutMs, Program* owner) {
    constexpr int kSearchEveryMs = 100;
    for (int waited = 0; waited <= timeoutMs; waited += kSearchEveryMs) {
        // The anchors make the match exact, but the title is still a regular expression inside
        // single quotes, so it must not contain a quote.
        std::istringstream ids(
            Capture("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
        unsigned long id = 0;
        if (ids >> id) return id;
        if (owner != nullptr && !owner->Running()) return std::nullopt;
        SleepMs(kSearchEveryMs);
    }
    return std::nullopt;
}

QRect WindowGeometry(unsigned long window) {
    const std::string out = Capture("xdotool getwindowgeometry --shell " + std::to_string(window));
    int x = 0, y = 0, w = 0, h = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match only at the line's start; a value whose
        // line is missing stays 0.
        if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
        if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
    }
    return QRect(x, y, w, h);
}

QImage Screenshot() {
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's screenshot.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QString("/e2e-shot-%1.png").arg(getpid());
    Run("import -window root " + path.toStdString() + " 2>/dev/null");
    QImage image(path);
    QFile::remove(path);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Crop(const QImage& image, const QRect& rect) {
    return image.copy(rect);
}

QRect FindDrawingArea(const QImage& screen, const QRect& window) {
    // The drawing area is the one region of the window with no dialog background in it: the
    // longest run of other colours across the window's middle row, then down its middle column.
    const QRect area = window.intersected(screen.rect());
    if (area.width() < 8 || area.height() < 8) return {};
    // The pixel just inside the bottom-right corner stands for the dialog background, so nothing
    // else may be painted there.
    const QRgb background = screen.pixel(area.right() - 2, area.bottom() - 2) & 0xFFFFFF;
    auto drawn = [&](int x, int y) { return (screen.pixel(x, y) & 0xFFFFFF) != background; };
    auto longestRun = [](int from, int to, auto&& at) {
        int bestStart = 0, bestLength = 0;
        for (int i = from; i <= to; ++i) {
            if (!at(i)) continue;
            int j = i;
            while (j + 1 <= to && at(j + 1)) ++j;
            // The first of equally long runs wins. With drawn pixels at 2-3 and 5-8, the result is
            // start 5, length 4.
            if (j - i + 1 > bestLength) bestStart = i, bestLength = j - i + 1;
            i = j;
        }
        return std::pair{bestStart, bestLength};
    };
    const int midY = area.top() + area.height() / 2;
    const auto [left, width] =
        longestRun(area.left(), area.right(), [&](int x) { return drawn(x, midY); });
    if (width == 0) return {};
    // The column goes through the middle of the run just found, not of the window, so it crosses
    // the drawing area even when that lies off-centre.
    const int midX = left + width / 2;
    const auto [top, height] =
        longestRun(area.top(), area.bottom(), [&](int y) { return drawn(midX, y); });
    return QRect(left, top, width, height);
}

void MoveTo(int x, int y) {
    Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}
void Press(int button) {
    Run("xdotool mousedown " + std::to_string(button));
}
void Release(int button) {
    Run("xdotool mouseup " + std::to_string(button));
}

void Click(int x, int y, int button) {
    MoveTo(x, y);
    SleepMs(60);
    Press(button);
    SleepMs(60);
    Release(button);
}

void Drag(QPoint from, QPoint to, int steps, int stepDelayMs) {
    MoveTo(from.x(), from.y());
    SleepMs(80);
    Press(1);
    SleepMs(80);
    for (int s = 1; s <= steps; ++s) {
        // Multiplying before dividing makes the last step land exactly on the end point: from x
        // 100 to 180 in 8 steps, the pointer visits 110, 120 and so on to 180.
        const QPoint p = from + (to - from) * s / steps;
        MoveTo(p.x(), p.y());
        SleepMs(stepDelayMs);
    }
    SleepMs(80);
    Release(1);
}

void Key(const std::string& keys) {
    // The keys are not quoted, so a space separates presses: "ctrl+Right ctrl+Right" is two.
    Run("xdotool key " + keys);
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int CountColour(const QImage& image, const QRect& area, unsigned rgb) {
    return CountNear(image, area, rgb, 0);
}

int CountNear(const QImage& image, const QRect& area, unsigned rgb, int tolerance) {
    int count = 0;
    // Clipping keeps pixel reads inside the image; a null image or an area outside it counts 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - int((rgb >> 16) & 0xFF)) <= tolerance &&
                std::abs(qGreen(p) - int((rgb >> 8) & 0xFF)) <= tolerance &&
                std::abs(qBlue(p) - int(rgb & 0xFF)) <= tolerance)
                ++count;
        }
    }
    return count;
}

QRect BoundsOf(const QImage& image, const QRect& area, unsigned rgb, int tolerance) {
    // Starts null, and uniting with a null rectangle gives the other one, so the result stays null
    // when no pixel matches.
    QRect bounds;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRect pixel(x, y, 1, 1);
            if (CountNear(image, pixel, rgb, tolerance) > 0) bounds |= pixel;
        }
    }
    return bounds;
}

int CountDifferent(const QImage& a, const QImage& b) {
    // Images of different sizes count as one more than all of a's pixels, 307201 for 640 x 480, so
    // they never pass as equal.
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++count;
    return count;
}

}  // namespace e2e
