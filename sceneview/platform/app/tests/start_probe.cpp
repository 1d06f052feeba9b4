// SPDX-License-Identifier: MIT

// A program started through the platform's main for the start-up tests; its application object
// does what the first argument says:
//   throw    InitInstance throws, as a program failing to start would
//   number   prints the C locale the environment chose for text and 1.5 as printf writes it

#include <sceneview/platform/app/application.h>

#include <QCoreApplication>
#include <QStringList>
#include <clocale>
#include <cstdio>
#include <stdexcept>

namespace sceneview {

namespace {

constexpr double kSample = 1.5;

class StartProbe : public Application {
  public:
    StartProbe() : Application("StartProbe") {}

    BOOL InitInstance() override {
        const QStringList arguments = QCoreApplication::arguments();
        const QString mode = arguments.size() > 1 ? arguments[1] : QString();
        if (mode == "throw") throw std::runtime_error("the probe's start failed");
        if (mode == "number") {
            const char* ctype = std::setlocale(LC_CTYPE, nullptr);
            std::printf("%s %.1f\n", ctype != nullptr ? ctype : "?", kSample);
        }
        return FALSE;
    }
};

StartProbe theProbe;

}  // namespace

}  // namespace sceneview
