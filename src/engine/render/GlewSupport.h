#pragma once

// GLEW entry points for code that must not include GLEW next to Qt's OpenGL headers.
namespace engine {

// Loads the GL entry points for the current context. An EGL context (no GLX display) counts as success.
bool initGlew();

// Clears the bound framebuffer's colour and depth to the given colour (bytes).
void clearFramebuffer(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

} // namespace engine
