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

// Takes every pending GL error; returns the first one (0 when none).
unsigned int takeGlError();

} // namespace engine
