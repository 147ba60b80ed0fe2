#pragma once

// GLEW entry points for code that must not include GLEW next to Qt's OpenGL headers.
namespace engine {

// Loads the GL entry points for the current context. An EGL context (no GLX display) counts as success.
bool initGlew();

// Clears the bound framebuffer's colour and depth to the given colour (bytes).
void clearFramebuffer(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

// The GL state every frame starts from: depth test off with "less or equal" (later draws win ties),
// blending and culling off.
void resetFrameState();

// Clears the depth of the bound framebuffer only (between camera passes).
void clearDepth();

// Draws `count` indices (32-bit, from offset 0 of the bound element buffer) as triangles.
void drawIndexedTriangles(int count);
// Draws the first `count` vertices of the bound arrays as `primitive` (a GL primitive type).
void drawVertices(unsigned int primitive, int count);

// Sets the width of lines; forward-compatible contexts take no line wider than one pixel.
void setLineWidth(float width);

// Takes every pending GL error; returns the first one (0 when none).
unsigned int takeGlError();

} // namespace engine
