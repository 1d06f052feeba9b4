// SPDX-License-Identifier: MIT

// The surface viewer: z = f(x, y) for a formula of one's own, turned with the mouse or the keys.
//
//   surface-viewer                      the window
//   surface-viewer --screenshot FILE    a picture of the window as it starts, made off screen

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "surface_window.h"

namespace {

constexpr int kStartWidth = 900;
constexpr int kStartHeight = 600;

}  // namespace

int main(int argc, char** argv) {
    const bool screenshot = argc == 3 && std::strcmp(argv[1], "--screenshot") == 0;
    if (argc > 1 && !screenshot) {
        std::fprintf(stderr, "usage: %s [--screenshot FILE]\n", argv[0]);
        return EXIT_FAILURE;
    }
    // A picture needs no display.
    if (screenshot) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName("surface-viewer");
    QApplication::setApplicationDisplayName("Surface Viewer");
    QApplication::setDesktopFileName("surface-viewer");

    SurfaceWindow window;
    window.resize(kStartWidth, kStartHeight);
    window.show();
    if (!screenshot) return QApplication::exec();

    QApplication::processEvents();
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (!window.grab().toImage().save(path)) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
        return EXIT_FAILURE;
    }
    std::printf("wrote %s\n", argv[2]);
    return EXIT_SUCCESS;
}
