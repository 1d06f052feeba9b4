// SPDX-License-Identifier: MIT

// The widget tests' main: a QApplication on the platform the caller chose (an X server, a
// Wayland compositor), or on the offscreen platform when none is chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
