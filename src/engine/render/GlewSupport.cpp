#include "GlewSupport.h"

#include <GL/glew.h>

#include <cstdio>

namespace engine {

bool initGlew()
{
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result == GLEW_OK)
        return true;
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (result == GLEW_ERROR_NO_GLX_DISPLAY)
        return true;
#endif
    std::fprintf(stderr, "GLEW initialisation failed: %s\n", reinterpret_cast<const char*>(glewGetErrorString(result)));
    return false;
}

void clearFramebuffer(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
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

void clearDepth() { glClear(GL_DEPTH_BUFFER_BIT); }

unsigned int takeGlError()
{
    const GLenum first = glGetError();
    for (int guard = 0; guard < 32 && glGetError() != GL_NO_ERROR; ++guard) {
    }
    return first;
}

} // namespace engine
