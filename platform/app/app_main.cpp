// The programs' main: the platform starts the application object the program defined.

#include "platform/app/application.h"

int main(int argc, char** argv) {
    return RunApplication(argc, argv);
}
