#pragma once

#include "GlObjects.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// An off-screen framebuffer (colour texture and depth/stencil buffer) to draw a tree into, e.g. for a
// thumbnail. Used while a context is current: `begin` binds it, `end` binds the given framebuffer again.
class RenderTexture : public Ref {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // False when the framebuffer cannot be made complete.
    bool begin();
    // Rebinds `framebuffer` (the view's own, which need not be 0) and its viewport.
    void end(unsigned int framebuffer, int viewportWidth, int viewportHeight);
    // A ".bmp" name is saved as a bitmap, any other as PNG.
    bool saveToFile(const std::string& path) const;

private:
    RenderTexture(int width, int height) : _width(width), _height(height) {}
    void releaseGlObjects();

    int _width;
    int _height;
    GlGeneration _generation = 0;
    unsigned int _framebuffer = 0;
    unsigned int _texture = 0;
    unsigned int _depthStencil = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace engine
