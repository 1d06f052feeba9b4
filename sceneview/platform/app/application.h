// SPDX-License-Identifier: MIT

#pragma once

// The application object (the CWinApp role). A program defines exactly one, as a static object;
// it registers itself when constructed, and the platform's main runs it: InitInstance, then the
// program's message loop when InitInstance returns TRUE, or the end when it returns FALSE.

#include <sceneview/platform/draw/win_types.h>
#include <sceneview/platform/resource/icon.h>
#include <sceneview/platform/window/command_target.h>

#include <string>

namespace sceneview {

class Window;

class Application : public CommandTarget {
  public:
    // Registers this object as the program's application; `appName` null takes the name from
    // the version block.
    explicit Application(const char* appName = nullptr);
    ~Application() override;

    // Starts the program; FALSE ends it at once (after ExitInstance).
    virtual BOOL InitInstance();
    // Runs the message loop until the main window is destroyed; the exit code.
    virtual int Run();
    // Called as the program ends; the exit code.
    virtual int ExitInstance();
    // The Help command: the programs ship no help, so there is nothing to open.
    void OnHelp();

    // The map of the application object: no entries of its own.
    const MessageMap* GetMessageMap() const override;
    // The map of this class, for derived maps to fall back to.
    static const MessageMap* GetThisMessageMap();

    // The registered application object, or null.
    static Application* Instance();

    // The program's main window; the platform ends Run when it is destroyed.
    Window* mainWindow = nullptr;
    // The program's name.
    std::string appName;

  private:
    // What the windowing layer asks of the registered application.
    static Window* MainWindow();
    static BOOL RouteCommand(WPARAM wParam, LPARAM lParam, LRESULT* result);
    static void NotifyWindowDestroyed(const Window* window);

    bool running_ = false;  // Run's message loop is running
};

// The platform's start-up: creates the Qt application from the command line (Qt's own options
// stay Qt's), applies the installed resources' name and version, and runs the registered
// application object. Returns the program's exit code. A display that cannot be opened, a
// window system Qt cannot start and an exception out of the application object end it with one
// line on stderr, named after argv[0], and status 1. Numbers are formatted in the C locale
// whatever the environment's (LC_NUMERIC is "C" once Qt has set the others).
int RunApplication(int& argc, char** argv);

}  // namespace sceneview
