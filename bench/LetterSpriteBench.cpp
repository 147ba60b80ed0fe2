// Building a letter sprite's triangle list and rewriting it in place, for a 200,000-face letter.
#include "app/MySprite3D.h"
#include "engine/core/Ref.h"
#include "geometry/LetterModel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A strip of 200,000 triangles on a wavy surface.
MeshData largeLetter()
{
    // A grid of 501 by 201 points forms 500 by 200 quads of two triangles each. That gives 200,000
    // faces over 100,701 vertices.
    constexpr int columns = 501;
    constexpr int rows = 201;
    MeshData mesh;
    mesh.vertices.resize(columns * rows);
    // Points are 0.2 apart in x and y, and z is 2·sin(0.1·c), so the surface waves along the
    // columns.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            mesh.vertices[std::size_t(r * columns + c)].position =
                engine::Vec3(float(c) * 0.2f, float(r) * 0.2f, std::sin(float(c) * 0.1f) * 2.0f);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // The corner a is the quad's first vertex, and both triangles share the diagonal from
            // a to a+columns+1. For example, r=0, c=0 gives (0,1,502) and (0,502,501).
            const int a = r * columns + c;
            MeshFace first, second;
            first.v = {a, a + 1, a + columns + 1};
            second.v = {a, a + columns + 1, a + columns};
            mesh.faces.push_back(first);
            mesh.faces.push_back(second);
        }
    return mesh;
}

void BM_SpriteBuild(benchmark::State& state)
{
    LetterModel letter;
    letter.body = largeLetter();
    for (auto _ : state) {
        engine::MySprite3D* sprite = engine::MySprite3D::create(letter);
        benchmark::DoNotOptimize(sprite);
        // Clearing the pool each iteration frees the sprite that create returned, so the release
        // cost is timed and sprites do not pile up.
        engine::AutoreleasePool::getInstance().clear();
    }
    // Counting faces as items makes the reported rate faces per second.
    state.SetItemsProcessed(state.iterations() * int64_t(letter.body.faces.size()));
}
BENCHMARK(BM_SpriteBuild)->Unit(benchmark::kMillisecond);

void BM_SpriteUpdateVertices(benchmark::State& state)
{
    LetterModel letter;
    letter.body = largeLetter();
    engine::MySprite3D* sprite = engine::MySprite3D::create(letter);
    // The retain keeps the sprite alive through the loop. It is balanced by the release before the
    // final pool clear.
    sprite->retain();
    for (auto _ : state) {
        // Every x is shifted, so each update passes changed positions.
        for (MeshVertex& vertex : letter.body.vertices)
            vertex.position.x += 0.01f;
        sprite->updateVertices(letter);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(letter.body.faces.size()));
    sprite->release();
    engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_SpriteUpdateVertices)->Unit(benchmark::kMillisecond);

} // namespace
