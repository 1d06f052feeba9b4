/*
 * Carries a program from start to exit status around one registered application object. The first
 * object constructed registers itself and installs three hooks for the window code; RunApplication
 * then sets up Qt, applies the name and version, calls InitInstance and enters Run. The event loop
 * is told to quit when the registered object's main window is reported destroyed, and ExitInstance
 * gives the exit status. The object must exist before RunApplication is called.
 */
#include "platform/app/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/resource/resources.h"
#include "platform/window/application_hooks.h"
#include "platform/window/window.h"

namespace {

Application* registered = nullptr;
bool running = false;

void ApplyVersion(Application& app) {
    // A name given to the constructor wins; the InternalName resource string only fills an empty
    // one.
    if (app.appName.empty()) app.appName = GetVersionString("InternalName");
    if (!app.appName.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(app.appName));
    const ResourceSet* resources = GetResources();
    if (resources != nullptr && resources->version != nullptr)
        QCoreApplication::setApplicationVersion(
            QString::fromStdString(FormatVersion(resources->version->fileVersion)));
}

// The end of the main window ends Run.
void NotifyWindowDestroyed(const Window* window) {
    // Outside Run there is no loop to quit, so a window destroyed after a failed InitInstance is
    // ignored here.
    if (!running || window == nullptr || registered == nullptr) return;
    if (registered->mainWindow == window) QCoreApplication::quit();
}

Window* MainWindow() {
    return registered != nullptr ? registered->mainWindow : nullptr;
}

BOOL RouteCommand(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return registered != nullptr ? registered->OnCmdMsg(wParam, lParam, result) : FALSE;
}

}  // namespace

Application::Application(const char* name) : appName(name != nullptr ? name : "") {
    // One application object per program: a second one stays unregistered.
    if (registered != nullptr) return;
    registered = this;
    SetApplicationHooks(ApplicationHooks{&MainWindow, &RouteCommand, &NotifyWindowDestroyed});
}

Application::~Application() {
    // Only the registered object clears the pointer and the hooks, so destroying a second one
    // leaves the first working.
    if (registered != this) return;
    registered = nullptr;
    SetApplicationHooks(ApplicationHooks{});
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
    QApplication qtApplication(argc, argv);
    Application* app = Application::Instance();
    if (app == nullptr) {
        std::fputs("no application object: the program defines none\n", stderr);
        return EXIT_FAILURE;
    }
    ApplyVersion(*app);
    if (!app->InitInstance()) {
        // InitInstance can fail after creating its window, so a live one is destroyed here and Run
        // is skipped.
        if (app->mainWindow != nullptr && app->mainWindow->IsWindow())
            app->mainWindow->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
