// SPDX-License-Identifier: MIT

#include <sceneview/platform/draw/gui_application_scope.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <atomic>
#include <clocale>
#include <optional>
#include <thread>

namespace sceneview {

namespace {

// The file of the offscreen platform plugin, which our own application runs on, in Qt's
// "platforms" folder.
constexpr const char* kPlatformPlugin = "libqoffscreen.so";

bool OnMainThread() {
    return gettid() == getpid();
}

// Qt ends the process when it finds no platform plugin, so the plugin is looked for first, where
// Qt looks for it: QT_QPA_PLATFORM_PLUGIN_PATH, then the "platforms" folder under each entry of
// QT_PLUGIN_PATH and under Qt's own plugin folder.
bool PlatformPluginFound() {
    QStringList folders;
    const QString pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.isEmpty()) folders << pluginPath;
    const QStringList pluginRoots =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& root : pluginRoots) folders << root + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kPlatformPlugin))) {
            return true;
        }
    }
    return false;
}

// While our application is made and destroyed, Qt's notes about it (a missing runtime folder,
// say) concern an object the program never asked for, so this thread's are dropped; critical
// and fatal messages, and every other thread's, go on to the handler that was installed.
std::atomic<QtMessageHandler> previousHandler{nullptr};
std::atomic<std::thread::id> quietThread{};

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool note = type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg;
    if (note && std::this_thread::get_id() == quietThread.load()) return;
    const QtMessageHandler previous = previousHandler.load();
    if (previous != nullptr) previous(type, context, message);
}

class QuietMessages {
  public:
    QuietMessages() {
        quietThread.store(std::this_thread::get_id());
        previousHandler.store(qInstallMessageHandler(&QuietHandler));
    }
    ~QuietMessages() {
        qInstallMessageHandler(previousHandler.load());
        quietThread.store(std::thread::id());
    }
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;
};

}  // namespace

struct GuiApplicationScope::Made {
    // Qt keeps the argument count and vector for the application's life and takes the platform
    // arguments out of them. The platform is chosen by argument, not by QT_QPA_PLATFORM, which
    // would also choose it for the program's own application later.
    char name[sizeof "sceneview"] = "sceneview";
    char platformFlag[sizeof "-platform"] = "-platform";
    char platform[sizeof "offscreen"] = "offscreen";
    char* argv[4] = {name, platformFlag, platform, nullptr};
    int argc = 3;
    std::optional<QGuiApplication> app;

    Made() {
        // Qt sets the C locale from the environment; the program's choice is put back.
        const char* current = std::setlocale(LC_ALL, nullptr);
        const std::string locale = current != nullptr ? current : "C";
        {
            const QuietMessages quiet;
            app.emplace(argc, argv);
        }
        std::setlocale(LC_ALL, locale.c_str());
    }
    ~Made() {
        const QuietMessages quiet;
        app.reset();
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
};

GuiApplicationScope::GuiApplicationScope() = default;

GuiApplicationScope::~GuiApplicationScope() = default;

std::string GuiApplicationScope::Refusal() {
    const QCoreApplication* const existing = QCoreApplication::instance();
    if (existing != nullptr) {
        if (qobject_cast<const QGuiApplication*>(existing) != nullptr) return std::string();
        return "the program's Qt application object is a QCoreApplication, and Qt's fonts need "
               "a QGuiApplication (or a QApplication)";
    }
    if (!OnMainThread()) {
        return "the program has made no Qt application object, and the one text needs can only "
               "be made on the main thread, not on this one";
    }
    return std::string();
}

bool GuiApplicationScope::Enter() {
    if (made_ != nullptr) return true;
    why_ = Refusal();
    if (!why_.empty()) return false;
    if (QCoreApplication::instance() != nullptr) return true;
    if (!PlatformPluginFound()) {
        why_ = std::string(
                   "the program has made no Qt application object, and the one text "
                   "would make needs Qt's offscreen platform plugin (") +
               kPlatformPlugin + "), which is not installed";
        return false;
    }
    made_ = std::make_unique<Made>();
    return true;
}

}  // namespace sceneview
