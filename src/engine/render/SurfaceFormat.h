#pragma once

namespace engine {

// The GL format of every view: compatibility profile 3.3, RGBA 8/8/8/8, depth 24, stencil 8.
// Must run before the QApplication is created.
void setDefaultSurfaceFormat();

} // namespace engine
