// SPDX-License-Identifier: MIT

// The widget tests' main: a QApplication on the platform the caller chose (an X server, a
// Wayland compositor), or on the offscreen platform when none is chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // On a headless Weston, Qt's Wayland client was seen (once in two dozen runs) to block in its
    // teardown after every test had passed; the result is known by then, so the run ends here.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
