/*
 * Manages an off-screen colour texture and depth/stencil renderbuffer behind one framebuffer,
 * created lazily in begin for the current GL generation and rebuilt when that generation changes.
 * A caller draws between begin and end. end reads the bound framebuffer back into a CPU pixel
 * buffer in top-row-first order, then restores the caller's framebuffer and viewport. saveToFile
 * writes that buffer, so it fails until an end has filled it.
 */
#include "RenderTexture.h"

#include <GL/glew.h>

#include <QImage>

#include <cstring>

namespace engine {

// Non-positive sizes give null. The object starts autoreleased and holds no GL objects yet.
RenderTexture* RenderTexture::create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* texture = new RenderTexture(width, height);
    texture->autorelease();
    return texture;
}

// Handles are deleted through deleteGlObject with the generation they were made in.
RenderTexture::~RenderTexture() { releaseGlObjects(); }

void RenderTexture::releaseGlObjects()
{
    deleteGlObject(GlObjectKind::Framebuffer, _generation, _framebuffer);
    deleteGlObject(GlObjectKind::Texture, _generation, _texture);
    deleteGlObject(GlObjectKind::Renderbuffer, _generation, _depthStencil);
    // Zero handles make the next begin rebuild everything.
    _framebuffer = _texture = _depthStencil = 0;
}

bool RenderTexture::begin()
{
    // Rebuilds when the context generation has moved on or nothing exists yet; otherwise it only
    // rebinds.
    if (_generation != currentGlGeneration() || _framebuffer == 0) {
        releaseGlObjects();
        _generation = currentGlGeneration();
        glGenTextures(1, &_texture);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
        // The framebuffer is left bound, so the completeness check and the caller's drawing use
        // it.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    }
    // On failure the off-screen framebuffer stays bound and the viewport is not changed.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    glViewport(0, 0, _width, _height);
    return true;
}

void RenderTexture::end(unsigned int framebuffer, int viewportWidth, int viewportHeight)
{
    // Reads whatever framebuffer is bound, so it expects the one bound by begin. The buffer holds
    // width*height*4 bytes, e.g. 8192 for 64x32.
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    // GL rows run bottom up.
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows pairwise from the outside in. With a height of 5, rows 0 and 4 swap, rows 1 and 3
    // swap, and row 2 stays.
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* top = _pixels.data() + static_cast<std::size_t>(y) * row;
        uint8_t* bottom = _pixels.data() + static_cast<std::size_t>(_height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    // Puts back the caller's framebuffer and viewport, which begin replaced.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, viewportWidth, viewportHeight);
}

bool RenderTexture::saveToFile(const std::string& path) const
{
    if (_pixels.empty())
        return false;
    // Wraps _pixels with a stride of width*4 bytes.
    const QImage image(_pixels.data(), _width, _height, _width * 4, QImage::Format_RGBA8888);
    // A ".bmp" name gets a bitmap (the job file embeds the thumbnail as one), any other a PNG picture.
    const QString name = QString::fromStdString(path);
    const char* format = name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? "BMP" : "PNG";
    // Converted to RGB32 before saving, so the alpha channel is not written.
    return image.convertToFormat(QImage::Format_RGB32).save(name, format);
}

} // namespace engine
