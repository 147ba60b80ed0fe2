#pragma once

#include <cstdint>

// Lifetime of GL names across contexts. Every context a view creates gets a new generation number;
// an object remembers the generation its names belong to and makes new ones when the current generation
// differs (a lost or different context). Names deleted while their context is not current wait in a
// queue until it is, or vanish with it.
namespace engine {

enum class GlObjectKind { Buffer, VertexArray, Program, Texture, Framebuffer, Renderbuffer };

using GlGeneration = std::uint64_t;

// A fresh generation for a newly made context.
GlGeneration newGlGeneration();
// The generation whose context is current now (0: none).
GlGeneration currentGlGeneration();
void setCurrentGlGeneration(GlGeneration generation);

// Deletes a GL name now when its context is current, later otherwise; nothing for name 0.
void deleteGlObject(GlObjectKind kind, GlGeneration generation, unsigned int name);
// Deletes the queued names of the current generation.
void flushGlTrash();
// The context of `generation` is going away: its queued names go with it, later ones are ignored.
void forgetGlGeneration(GlGeneration generation);

} // namespace engine
