#pragma once

#include "engine/core/Director.h"

#include <QMainWindow>

class QStackedWidget;

namespace engine {

// The program's window "Lumarix": shows the director's running scene, at the design size or, on a
// smaller screen, at the largest 16:9 size that fits. Minimising it stops the frames, restoring starts them.
// Closing it asks the running scene first, which may keep it open.
class SceneHostWindow : public QMainWindow, public SceneHost {
public:
    SceneHostWindow();
    ~SceneHostWindow() override;

    void showScene(Scene* next, Scene* previous) override;
    void drawScene(Scene* scene) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QStackedWidget* _stack;
};

} // namespace engine
