// SPDX-License-Identifier: MIT

// The widget tests' main: a QApplication on the offscreen platform, so the real windows and the
// real pointer queries run headless.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    // Chosen here, never by the programs: no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
