// SPDX-License-Identifier: MIT

// The programs' main: the platform starts the application object the program defined.

#include <sceneview/platform/app/application.h>

using namespace sceneview;

int main(int argc, char** argv) {
    return RunApplication(argc, argv);
}
