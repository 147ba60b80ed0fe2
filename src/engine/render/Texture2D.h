#pragma once

#include "GlObjects.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

// An RGBA image (premultiplied alpha, top row first) uploaded as a GL texture at its first use in a context.
class Texture2D : public Ref {
public:
    static Texture2D* create(std::vector<uint8_t> pixels, int width, int height);
    ~Texture2D() override;

    // Binds the texture to unit 0; false when it has no pixels.
    bool bind();

private:
    Texture2D(std::vector<uint8_t> pixels, int width, int height);

    std::vector<uint8_t> _pixels;
    int _width;
    int _height;
    GlGeneration _generation = 0;
    unsigned int _name = 0;
};

} // namespace engine
