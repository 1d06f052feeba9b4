/*
 * Takes a program through its life by way of a single application object, held in a file-level
 * pointer. RunApplication builds the Qt application first, names it, then goes through
 * InitInstance, Run and ExitInstance on that object. NotifyWindowDestroyed is the way out of the
 * loop: it compares the destroyed window with the object's main window and quits Qt's loop on a
 * match. The object must already be constructed when RunApplication looks for it.
 */
#include "platform/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/resources.h"
#include "platform/window.h"

namespace {

Application* registered = nullptr;
bool running = false;

void ApplyVersion(Application& app) {
    if (app.appName.empty()) app.appName = GetVersionString("InternalName");
    if (!app.appName.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(app.appName));
    const ResourceSet* resources = GetResources();
    if (resources != nullptr && resources->version != nullptr)
        QCoreApplication::setApplicationVersion(
            QString::fromStdString(FormatVersion(resources->version->fileVersion)));
}

}  // namespace

Application::Application(const char* name) : appName(name != nullptr ? name : "") {
    // One application object per program: a second one stays unregistered.
    if (registered == nullptr) registered = this;
}

Application::~Application() {
    // An unregistered second object must not clear the first one's registration.
    if (registered == this) registered = nullptr;
}

BOOL Application::InitInstance() {
    return TRUE;
}

int Application::Run() {
    // Without a main window nothing could ever end the loop.
    if (mainWindow == nullptr || !mainWindow->IsWindow()) return ExitInstance();
    running = true;
    QApplication::exec();
    running = false;
    return ExitInstance();
}

int Application::ExitInstance() {
    return EXIT_SUCCESS;
}

void Application::OnHelp() {}

const MessageMap* Application::GetThisMessageMap() {
    // Built once, on the first call, from CommandTarget's map and an empty entry list: this class
    // adds no handlers.
    static const MessageMap map{CommandTarget::GetThisMessageMap(), {}};
    return &map;
}

const MessageMap* Application::GetMessageMap() const {
    return GetThisMessageMap();
}

Application* Application::Instance() {
    return registered;
}

int RunApplication(int& argc, char** argv) {
    // Qt keeps a reference to argc, so the caller's own variable is passed through and must
    // outlive this object.
    QApplication qtApplication(argc, argv);
    Application* app = Application::Instance();
    if (app == nullptr) {
        std::fputs("no application object: the program defines none\n", stderr);
        return EXIT_FAILURE;
    }
    ApplyVersion(*app);
    if (!app->InitInstance()) {
        if (app->mainWindow != nullptr && app->mainWindow->IsWindow())
            app->mainWindow->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

void NotifyWindowDestroyed(const Window* window) {
    if (!running || window == nullptr) return;
    if (const Application* app = Application::Instance();
        app != nullptr && app->mainWindow == window)
        QCoreApplication::quit();
}
