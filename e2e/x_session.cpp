// SPDX-License-Identifier: MIT

#include "e2e/x_session.h"

#include <fcntl.h>
#include <poll.h>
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
#include <cstring>
#include <sstream>
#include <thread>
#include <utility>

// Gives a test its own X server, runs a program on it, and drives and inspects that program
// through outside tools. The shared state is the DISPLAY variable: spawned programs inherit it
// through environ, and each xdotool or import command reads it afresh. So the usual order is to
// start an XServer, check that it runs, point DISPLAY at it with a ScopedDisplay, and only then
// start a Program or move the pointer. Shell commands all pass through Capture or Run, while the
// image functions work on screenshots already in memory.
extern char** environ;

namespace e2e {

namespace {

constexpr int kPollMs = 50;
// Where Xvfb writes the number of the display it chose once it takes connections.
constexpr int kDisplayFd = 3;
// Limits each wait for output from the server, not the whole start.
constexpr int kServerStartMs = 10000;

// The screen a DISPLAY value names: the number after the display's dot, 0 without one.
int ScreenOf(const char* display) {
    if (display == nullptr) return 0;
    // The dot is looked for only after the last colon, as a host name may hold dots too: "a.b:0.1"
    // gives 1 and ":5" gives 0.
    const char* colon = std::strrchr(display, ':');
    const char* dot = colon != nullptr ? std::strchr(colon, '.') : nullptr;
    return dot != nullptr ? std::atoi(dot + 1) : 0;
}

}  // namespace

std::string Capture(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // A failed popen looks the same to the caller as a command that printed nothing.
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Program::Program(const std::string& path, const std::vector<std::string>& args,
                 const std::string& stderrPath) {
    // posix_spawn takes writable strings: it gets copies of its own.
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once `words` is complete, as growing it could move the strings
    // they point into.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // With pid_ at -1 after a failed start, Running is false and WaitForExit returns empty at
    // once.
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
    if (Running()) {
        kill(pid_, SIGKILL);
        // Reaps the killed process, so that it does not stay behind as a zombie.
        WaitForExit(2000);
    }
}

void Program::Signal(int signal) {
    if (Running()) kill(pid_, signal);
}

bool Program::Running() {
    // Once the process is reaped its id may be reused, so a stored status ends all further calls
    // to waitpid and kill.
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // waitpid hands over the status only once, so it is kept for WaitForExit. Death by a
        // signal follows the shell's convention: SIGKILL, 9, gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return r == 0;
}

std::optional<int> Program::WaitForExit(int timeoutMs) {
    // Time is counted in sleeps. A time-out of 100 checks at 0, 50 and 100, and a time-out of 0
    // still checks once.
    for (int waited = 0; waited <= timeoutMs; waited += kPollMs) {
        if (!Running()) return status_;
        SleepMs(kPollMs);
    }
    return std::nullopt;
}

std::optional<unsigned long> Program::WaitForWindow(const std::string& title, int timeoutMs) {
    return WaitForTitle(title, timeoutMs, this);
}

XServer::XServer(const std::vector<std::string>& screens, const std::vector<std::string>& options) {
    int ready[2];
    // Close-on-exec keeps both pipe ends out of the server; the copy dup2 makes on kDisplayFd
    // loses the flag and stays open there.
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-nolisten",
                                  "tcp",
                                  // Without it the server resets as its last client goes, and
                                  // the pointer goes back to the middle of screen 0.
                                  "-noreset"};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        args.push_back("-screen");
        args.push_back(std::to_string(i));
        args.push_back(screens[i]);
    }
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto itself would keep close-on-exec: the pipe's end is never fd 3 here, as 0 to 2 are
    // open and the read end came first.
    posix_spawn_file_actions_adddup2(&actions, ready[1], kDisplayFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // With this copy open, a server that died early would never cause an end of file, and the read
    // loop would wait out its whole limit.
    close(ready[1]);
    if (!spawned) {
        pid_ = -1;
        close(ready[0]);
        return;
    }
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // The number may come in pieces, so only the newline proves it whole: "1" followed by "2\n" is
    // display 12.
    while (number.find('\n') == std::string::npos && poll(&wait, 1, kServerStartMs) > 0) {
        char buffer[16];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, std::size_t(n));
    }
    close(ready[0]);
    // Otherwise display_ stays -1 and Running is false, but pid_ is kept so that the destructor
    // still stops the process.
    if (number.find('\n') != std::string::npos) display_ = std::atoi(number.c_str());
}

XServer::~XServer() {
    // kill with -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::string XServer::Display(int screen) const {
    std::ostringstream name;
    name << ':' << display_ << '.' << screen;
    return name.str();
}

ScopedDisplay::ScopedDisplay(const std::string& display) {
    // Copied, because setenv may invalidate the pointer getenv returned. An unset variable leaves
    // previous_ empty, which differs from one set to "". Nested objects must end in reverse order
    // to restore the right value.
    if (const char* now = std::getenv("DISPLAY")) previous_ = now;
    setenv("DISPLAY", display.c_str(), 1);
}

ScopedDisplay::~ScopedDisplay() {
    if (previous_)
        setenv("DISPLAY", previous_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

std::optional<unsigned long> WaitForTitle(const std::string& title, int timeoutMs, Program* owner) {
    constexpr int kSearchEveryMs = 100;
    for (int waited = 0; waited <= timeoutMs; waited += kSearchEveryMs) {
        std::istringstream ids(
            Capture("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
        unsigned long id = 0;
        // Of several matching windows, the first one listed is taken.
        if (ids >> id) return id;
        // Checked after the search, so an ended program cuts the wait short instead of using up
        // the time-out.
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
        // rfind from position 0 tests for a prefix. Values not found stay 0, so a failed command
        // yields a null rectangle.
        if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
        if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
    }
    return QRect(x, y, w, h);
}

QImage Screenshot() {
    // The process id keeps the files of tests running side by side apart.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QString("/e2e-shot-%1.png").arg(getpid());
    Run("import -window root " + path.toStdString() + " 2>/dev/null");
    QImage image(path);
    QFile::remove(path);
    // If import wrote no file, the image is null and stays null here.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Crop(const QImage& image, const QRect& rect) {
    // A null rectangle makes QImage copy the whole image, so check results of WindowGeometry and
    // FindDrawingArea before passing them in.
    return image.copy(rect);
}

QRect FindDrawingArea(const QImage& screen, const QRect& window) {
    // The drawing area is the one region of the window with no dialog background in it: the
    // longest run of other colours across the window's middle row, then down its middle column.
    const QRect area = window.intersected(screen.rect());
    if (area.width() < 8 || area.height() < 8) return {};
    // Takes the pixel just inside the bottom right corner as dialog background; the size check
    // above keeps it within the area. The mask drops alpha.
    const QRgb background = screen.pixel(area.right() - 2, area.bottom() - 2) & 0xFFFFFF;
    auto drawn = [&](int x, int y) { return (screen.pixel(x, y) & 0xFFFFFF) != background; };
    auto longestRun = [](int from, int to, auto&& at) {
        int bestStart = 0, bestLength = 0;
        for (int i = from; i <= to; ++i) {
            if (!at(i)) continue;
            int j = i;
            while (j + 1 <= to && at(j + 1)) ++j;
            // Strictly longer, so the first of equal runs wins; with nothing drawn the length
            // stays 0.
            if (j - i + 1 > bestLength) bestStart = i, bestLength = j - i + 1;
            i = j;
        }
        return std::pair{bestStart, bestLength};
    };
    const int midY = area.top() + area.height() / 2;
    const auto [left, width] =
        longestRun(area.left(), area.right(), [&](int x) { return drawn(x, midY); });
    if (width == 0) return {};
    const int midX = left + width / 2;
    const auto [top, height] =
        longestRun(area.top(), area.bottom(), [&](int y) { return drawn(midX, y); });
    // The height is at least 1, as the pixel at midX, midY lies in the row's run and is drawn.
    return QRect(left, top, width, height);
}

void MoveTo(int x, int y) {
    Run("xdotool mousemove --screen " + std::to_string(ScreenOf(std::getenv("DISPLAY"))) + " " +
        std::to_string(x) + " " + std::to_string(y));
}
void Press(int button) {
    Run("xdotool mousedown " + std::to_string(button));
}
void Release(int button) {
    Run("xdotool mouseup " + std::to_string(button));
}

void Click(int x, int y, int button) {
    MoveTo(x, y);
    // The pauses give the program time to handle each event before the next.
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
        // Multiplying before dividing keeps the steps even, and the last lands exactly on `to`.
        // From x 0 to 100 in 8 steps, the first is 12.5, rounded to 13.
        const QPoint p = from + (to - from) * s / steps;
        MoveTo(p.x(), p.y());
        SleepMs(stepDelayMs);
    }
    SleepMs(80);
    Release(1);
}

void Key(const std::string& keys) {
    // The shell splits `keys` at spaces, so "Tab Return" is two strokes.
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
    // Clipping keeps pixel() within the image; an empty overlap has its bottom above its top, so
    // the loops do not run and the count is 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The casts to int let a difference go negative before abs. With a tolerance of 2, a
            // red of 0x10 accepts 14 to 18.
            if (std::abs(qRed(p) - int((rgb >> 16) & 0xFF)) <= tolerance &&
                std::abs(qGreen(p) - int((rgb >> 8) & 0xFF)) <= tolerance &&
                std::abs(qBlue(p) - int(rgb & 0xFF)) <= tolerance)
                ++count;
        }
    }
    return count;
}

QRect BoundsOf(const QImage& image, const QRect& area, unsigned rgb, int tolerance) {
    QRect bounds;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRect pixel(x, y, 1, 1);
            // Uniting with a null rectangle gives the other one, so the first match starts the
            // bounds and no match leaves them null. Matches at (3, 4) and (7, 5) give a 5 by 2
            // rectangle at (3, 4).
            if (CountNear(image, pixel, rgb, tolerance) > 0) bounds |= pixel;
        }
    }
    return bounds;
}

int CountDifferent(const QImage& a, const QImage& b) {
    // One more than the pixels of `a`, a count no comparison of equal sizes can reach: 101 for a
    // 10 by 10 image.
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++count;
    return count;
}

}  // namespace e2e
