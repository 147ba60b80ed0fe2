#pragma once

namespace engine {

// Asks for the running scene to be drawn at the next frame. Whatever changes what the views show calls it;
// asks made while a frame is painted come from the painting itself and are dropped.
void requestFrame();

// Held while a view paints a frame.
class FramePainting {
public:
    FramePainting();
    ~FramePainting();
    FramePainting(const FramePainting&) = delete;
    FramePainting& operator=(const FramePainting&) = delete;
};

} // namespace engine
