#pragma once

#include <memory>

namespace engine {
class SceneHostWindow;
}

// The application: opens the window, sets the design resolution and frame rate, and runs the splash.
class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();

    // Runs the program until its window closes; the result is the exit code.
    int run();
    bool applicationDidFinishLaunching();

private:
    std::unique_ptr<engine::SceneHostWindow> _window;
};
