// SPDX-License-Identifier: MIT

#include <sceneview/platform/app/application.h>
#include <sceneview/platform/app/display_check.h>
#include <sceneview/platform/app/lost_window.h>
#include <sceneview/platform/app/session_end.h>
#include <sceneview/platform/resource/resources.h>
#include <sceneview/platform/window/application_hooks.h>
#include <sceneview/platform/window/dialog.h>
#include <sceneview/platform/window/messages.h>
#include <sceneview/platform/window/window.h>

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <string>
#include <vector>

namespace sceneview {

namespace {

// The program's one application object: a static object the program defines, registered by its
// constructor before main.
Application* registered = nullptr;

void ApplyVersion(Application& app) {
    if (app.appName.empty()) app.appName = GetVersionString("InternalName");
    if (!app.appName.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(app.appName));
    const ResourceSet* resources = GetResources();
    if (resources != nullptr && resources->version != nullptr)
        QCoreApplication::setApplicationVersion(
            QString::fromStdString(FormatVersion(resources->version->fileVersion)));
}

// The session's request to end: the open menus, the modal dialogs and the main window close, each
// as its close button closes it, so the program ends as it always does. Then every event loop
// still running stops, and none can start, so nothing left open (a dialog that would not close,
// one the program opens as it closes) keeps the program alive.
void EndSession() {
    CloseModalWindows();
    Application* app = Application::Instance();
    Window* main = app != nullptr ? app->mainWindow : nullptr;
    // A main dialog running modally has been asked already.
    if (main != nullptr && main->IsWindow() && main->IsWindowVisible())
        main->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    QCoreApplication::exit(EXIT_SUCCESS);
}

// Qt's raster engine hands a blend of many lines (a group box's frame stretched over its height,
// in the Fusion style) and large image conversions to the global thread pool, whose threads then
// idle for half a minute. Our windows paint such things only as they first show: one helper
// thread at a time does, and it ends as soon as its work is done, so the program keeps no thread
// a plain Qt dialog does not.
void KeepNoIdleWorkers() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(0);
}

// How long after start-up the windows have shown and painted themselves.
constexpr int kSettledAfterMs = 1000;

// Start-up frees much of what it builds the windows with (surfaces drawn before a window shows,
// Qt's conversions of icons and style pixmaps), but the C library keeps those pages resident;
// once the program has settled they go back to the system.
void ReturnStartUpMemory() {
#if defined(__GLIBC__)
    QTimer::singleShot(kSettledAfterMs, [] { malloc_trim(0); });
#endif
}

// A message Qt gave while the application was being made, with its context copied out.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

// What the platform's start-up keeps while it runs the program: the name its failures are
// reported under, the platforms Qt is asked to start, and what Qt says while its application is
// being made. RunApplication makes one for the length of the run.
class StartUp {
  public:
    StartUp(int argc, char** argv);
    StartUp(const StartUp&) = delete;
    StartUp& operator=(const StartUp&) = delete;

    // The whole run: the Qt application, then the application object; the exit code.
    int Run(int& argc, char** argv);
    // One line on stderr and status 1: how every failure to start ends.
    int Fail(const std::string& what) const;

  private:
    int Start(int& argc, char** argv);
    // The Qt application, with what Qt says while making it held back (see HoldMessage).
    std::unique_ptr<QApplication> MakeQtApplication(int& argc, char** argv);
    // Qt reports a platform it cannot start (a plugin missing or failing) with several lines and
    // a qFatal that aborts; that becomes our one line and status 1. Everything else Qt says
    // while starting is held and shown once it is up, so a failure prints nothing but that line.
    static void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static void ShowHeldMessages(const std::vector<HeldMessage>& messages);

    // A window of the program was destroyed by another program: nothing is left to close, every
    // event loop stops, and the run ends as a failure.
    static void LoseWindow();

    std::string programName_ = "program";  // argv[0] without its folders
    std::string platforms_;                // the candidates, as Qt's list
    std::vector<HeldMessage> held_;
    bool windowLost_ = false;
    // The start-up whose Qt application is being made: where Qt's message handler, a plain
    // function, finds it.
    static inline StartUp* making = nullptr;
    // The start-up whose application object runs: where LoseWindow finds it.
    static inline StartUp* running = nullptr;
};

StartUp::StartUp(int argc, char** argv) {
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return;
    const std::string path = argv[0];
    const std::size_t slash = path.find_last_of('/');
    programName_ = slash == std::string::npos ? path : path.substr(slash + 1);
}

int StartUp::Fail(const std::string& what) const {
    std::fprintf(stderr, "%s: %s\n", programName_.c_str(), what.c_str());
    return EXIT_FAILURE;
}

void StartUp::HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::_Exit(making->Fail("cannot start the window system \"" + making->platforms_ +
                                "\" (no Qt platform plugin for it could be started)"));
    }
    auto owned = [](const char* s) { return s != nullptr ? std::string(s) : std::string(); };
    making->held_.push_back(HeldMessage{type, owned(context.file), owned(context.function),
                                        owned(context.category), context.line, text});
}

void StartUp::ShowHeldMessages(const std::vector<HeldMessage>& messages) {
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                         m.function.empty() ? nullptr : m.function.c_str(),
                                         m.category.empty() ? nullptr : m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
}

std::unique_ptr<QApplication> StartUp::MakeQtApplication(int& argc, char** argv) {
    held_.clear();
    making = this;
    const QtMessageHandler previousHandler = qInstallMessageHandler(&HoldMessage);
    auto release = [&] {
        qInstallMessageHandler(previousHandler);
        making = nullptr;
        const std::vector<HeldMessage> shown = std::move(held_);
        held_.clear();
        ShowHeldMessages(shown);
    };
    std::unique_ptr<QApplication> application;
    try {
        application = std::make_unique<QApplication>(argc, argv);
    } catch (...) {
        release();
        throw;
    }
    release();
    return application;
}

int StartUp::Start(int& argc, char** argv) {
    const std::string problem = DisplayProblem(argc, argv);
    if (!problem.empty()) return Fail(problem);
    // Qt reads its platform from the environment as the application is made.
    if (const std::string platform = PlatformToSet(argc, argv); !platform.empty())
        qputenv("QT_QPA_PLATFORM", platform.c_str());

    for (const std::string& platform : PlatformCandidates(argc, argv))
        platforms_ += (platforms_.empty() ? "" : ";") + platform;
    const std::unique_ptr<QApplication> qtApplication = MakeQtApplication(argc, argv);
    // Qt set every category of the C locale from the environment; numbers are written and read
    // the same way whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    KeepNoIdleWorkers();
    ReturnStartUpMemory();

    Application* app = Application::Instance();
    if (app == nullptr) return Fail("no application object: the program defines none");
    const SessionEnd sessionEnd(&EndSession);
    const LostWindowWatch lostWindowWatch(&LoseWindow);
    running = this;
    ApplyVersion(*app);
    int status = EXIT_SUCCESS;
    if (!app->InitInstance()) {
        if (app->mainWindow != nullptr && app->mainWindow->IsWindow())
            app->mainWindow->DestroyWindow();
        status = app->ExitInstance();
    } else {
        status = app->Run();
    }
    running = nullptr;
    if (windowLost_) return Fail("a window of the program was destroyed by another program");
    return status;
}

void StartUp::LoseWindow() {
    if (running == nullptr) return;
    running->windowLost_ = true;
    QCoreApplication::exit(EXIT_FAILURE);
}

int StartUp::Run(int& argc, char** argv) {
    try {
        return Start(argc, argv);
    } catch (const std::exception& error) {
        return Fail(std::string("stopped: ") + error.what());
    } catch (...) {
        return Fail("stopped by an unknown exception");
    }
}

}  // namespace

Application::Application(const char* name) : appName(name != nullptr ? name : "") {
    // One application object per program: a second one stays unregistered.
    if (registered != nullptr) return;
    registered = this;
    SetApplicationHooks(ApplicationHooks{&MainWindow, &RouteCommand, &NotifyWindowDestroyed});
}

Application::~Application() {
    if (registered != this) return;
    registered = nullptr;
    SetApplicationHooks(ApplicationHooks{});
}

Window* Application::MainWindow() {
    return registered != nullptr ? registered->mainWindow : nullptr;
}

BOOL Application::RouteCommand(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return registered != nullptr ? registered->OnCmdMsg(wParam, lParam, result) : FALSE;
}

// The end of the main window ends Run.
void Application::NotifyWindowDestroyed(const Window* window) {
    if (registered == nullptr || !registered->running_ || window == nullptr) return;
    if (registered->mainWindow == window) QCoreApplication::quit();
}

BOOL Application::InitInstance() {
    return TRUE;
}

int Application::Run() {
    // Without a main window nothing could ever end the loop.
    if (mainWindow == nullptr || !mainWindow->IsWindow()) return ExitInstance();
    running_ = true;
    QApplication::exec();
    running_ = false;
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
    StartUp startUp(argc, argv);
    return startUp.Run(argc, argv);
}

}  // namespace sceneview
