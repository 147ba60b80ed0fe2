#pragma once

#include "engine/render/GLView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testsupport {

// Runs the event loop until the shown view has its GL context, for at most ten seconds.
inline bool waitUntilValid(engine::GLView& view)
{
    QElapsedTimer clock;
    clock.start();
    while (!view.isValid() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return view.isValid();
}

} // namespace testsupport
