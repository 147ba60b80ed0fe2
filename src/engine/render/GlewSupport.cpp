/*
 * Wraps the GLEW and raw GL calls that the rest of the render code uses, so those callers need not
 * include GLEW beside Qt's OpenGL headers. It covers loading entry points, clearing, a per-frame
 * state reset, line width, draw calls and draining GL errors. Under AddressSanitizer, both draw
 * calls turn leak checking off for their own scope.
 */
#include "GlewSupport.h"

#include <GL/glew.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

bool initGlew()
{
    // Makes GLEW look up every entry point instead of trusting the extension string, which
    // core-profile contexts need.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result == GLEW_OK)
        return true;
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    // Only some GLEW builds define this result, hence the guard.
    if (result == GLEW_ERROR_NO_GLX_DISPLAY)
        return true;
#endif
    std::fprintf(stderr, "GLEW initialisation failed: %s\n", reinterpret_cast<const char*>(glewGetErrorString(result)));
    return false;
}

void clearFramebuffer(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    // Bytes become 0 to 1 values; for example, 255 gives 1.0 and 128 about 0.502.
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void resetFrameState()
{
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Mesa's software rasteriser keeps a few bytes from its JIT-compiled vertex fetch until the process
// ends; they are not ours to free, so leak checks skip what a draw call allocates.
#if defined(__SANITIZE_ADDRESS__)
#define LUMARIX_DRIVER_ALLOCATIONS __lsan::ScopedDisabler driverAllocations
#else
#define LUMARIX_DRIVER_ALLOCATIONS
#endif

void setLineWidth(float width)
{
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // The flags are queried on each call because the current context can differ between calls; a
    // forward-compatible context gets width 1.
    glLineWidth((flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) ? 1.0f : width);
}

void drawIndexedTriangles(int count)
{
    // The disabler lives until the end of the function, covering exactly the draw call.
    LUMARIX_DRIVER_ALLOCATIONS;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

void drawVertices(unsigned int primitive, int count)
{
    LUMARIX_DRIVER_ALLOCATIONS;
    glDrawArrays(primitive, 0, count);
}

void clearDepth() { glClear(GL_DEPTH_BUFFER_BIT); }

unsigned int takeGlError()
{
    const GLenum first = glGetError();
    // Each `glGetError` call clears one recorded error; the loop reads up to 32 more so old errors
    // do not show up in the next frame, and the cap bounds the loop.
    for (int guard = 0; guard < 32 && glGetError() != GL_NO_ERROR; ++guard) {
    }
    return first;
}

} // namespace engine
