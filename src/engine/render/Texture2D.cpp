/*
 * Keeps RGBA pixels on the CPU and uploads them to a GL texture lazily in bind, uploading again
 * after the GL generation changes.
 */
#include "Texture2D.h"

#include <GL/glew.h>

namespace engine {

Texture2D* Texture2D::create(std::vector<uint8_t> pixels, int width, int height)
{
    // Requires exactly width*height*4 bytes, so a 2x3 image needs 24.
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height) * 4)
        return nullptr;
    auto* texture = new Texture2D(std::move(pixels), width, height);
    texture->autorelease();
    return texture;
}

Texture2D::Texture2D(std::vector<uint8_t> pixels, int width, int height)
    : _pixels(std::move(pixels)), _width(width), _height(height)
{
}

Texture2D::~Texture2D() { deleteGlObject(GlObjectKind::Texture, _generation, _name); }

bool Texture2D::bind()
{
    glActiveTexture(GL_TEXTURE0);
    // On first use or in a new context generation, the stale name is deleted under its old
    // generation and the pixels are uploaded again.
    if (_generation != currentGlGeneration() || _name == 0) {
        deleteGlObject(GlObjectKind::Texture, _generation, _name);
        _generation = currentGlGeneration();
        glGenTextures(1, &_name);
        glBindTexture(GL_TEXTURE_2D, _name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Edge clamping keeps samples at the border from wrapping to the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return true;
    }
    // Leaves the texture bound to unit 0 for the caller's draw.
    glBindTexture(GL_TEXTURE_2D, _name);
    return true;
}

} // namespace engine
