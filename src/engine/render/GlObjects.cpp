/*
 * Keeps process-wide records of which GL contexts are alive, which one is current and which
 * deleted names still wait for their context. Each context is identified by a generation number
 * from an ever-growing counter. A deletion is issued at once when its generation is current,
 * queued when it is alive but not current, and dropped when it is not alive. `flushGlTrash` drains
 * the queue for the current generation, and `forgetGlGeneration` discards a generation together
 * with its queued names.
 */
#include "GlObjects.h"

#include <GL/glew.h>

#include <algorithm>
#include <set>
#include <vector>

namespace engine {

namespace {

// One deletion waiting until its generation's context is current again.
struct QueuedName {
    GlObjectKind kind;
    GlGeneration generation;
    GLuint name;
};

struct GlBookkeeping {
    // `last` only grows, so generation numbers are never reused and 0 is never handed out; 0 means
    // no context.
    GlGeneration last = 0;
    GlGeneration current = 0;
    std::set<GlGeneration> live;
    std::vector<QueuedName> queue;
};

GlBookkeeping& bookkeeping()
{
    static GlBookkeeping state;
    return state;
}

void deleteNow(GlObjectKind kind, GLuint name)
{
    switch (kind) {
    case GlObjectKind::Buffer: glDeleteBuffers(1, &name); break;
    case GlObjectKind::VertexArray: glDeleteVertexArrays(1, &name); break;
    case GlObjectKind::Program: glDeleteProgram(name); break;
    case GlObjectKind::Texture: glDeleteTextures(1, &name); break;
    case GlObjectKind::Framebuffer: glDeleteFramebuffers(1, &name); break;
    case GlObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
    }
}

} // namespace

GlGeneration newGlGeneration()
{
    GlBookkeeping& state = bookkeeping();
    // The first call returns 1 and the next 2; a forgotten number is never returned again.
    state.live.insert(++state.last);
    return state.last;
}

GlGeneration currentGlGeneration() { return bookkeeping().current; }

void setCurrentGlGeneration(GlGeneration generation) { bookkeeping().current = generation; }

void deleteGlObject(GlObjectKind kind, GlGeneration generation, unsigned int name)
{
    GlBookkeeping& state = bookkeeping();
    // A forgotten or unknown generation's names went away with its context, so nothing is deleted
    // or queued; name 0 is never a GL object.
    if (name == 0 || !state.live.contains(generation))
        return;
    // `live` never holds 0, so while no generation is current every deletion is queued.
    if (generation == state.current)
        deleteNow(kind, name);
    else
        state.queue.push_back({kind, generation, name});
}

void flushGlTrash()
{
    GlBookkeeping& state = bookkeeping();
    // Only entries of the current generation leave the queue; with entries for generations 1 and 2
    // and generation 2 current, generation 2's entries are deleted and generation 1's stay.
    std::erase_if(state.queue, [&](const QueuedName& queued) {
        if (queued.generation != state.current)
            return false;
        deleteNow(queued.kind, queued.name);
        return true;
    });
}

void forgetGlGeneration(GlGeneration generation)
{
    GlBookkeeping& state = bookkeeping();
    state.live.erase(generation);
    std::erase_if(state.queue, [&](const QueuedName& queued) { return queued.generation == generation; });
    // Clearing `current` keeps later deletions from being issued directly for a context that is
    // going away.
    if (state.current == generation)
        state.current = 0;
}

} // namespace engine
