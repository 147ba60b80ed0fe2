/*
 * Times three MeshData operations on a wavy grid of 200,000 triangles: rebuilding topology,
 * computing normals, and merging four side-by-side tiles into one mesh. makeGrid builds every
 * input outside the timed loops and calls buildTopology on it once, so each timed call works on a
 * mesh that already has its topology.
 */
#include "geometry/MeshData.h"

#include <benchmark/benchmark.h>

#include <cmath>

using engine::Vec3;

namespace {

// A wavy grid of columns x rows quads (two faces each) starting at x = originX.
MeshData makeGrid(int columns, int rows, float originX)
{
    MeshData mesh;
    // The grid has (columns + 1) x (rows + 1) vertices; for 400 x 250 that is 401 x 251 = 100,651.
    mesh.vertices.reserve(static_cast<size_t>(columns + 1) * (rows + 1));
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            MeshVertex& vertex = mesh.vertices.emplace_back();
            const float fx = originX + static_cast<float>(x) * 0.1f;
            const float fy = static_cast<float>(y) * 0.1f;
            vertex.position = Vec3(fx, fy, std::sin(fx) * std::cos(fy));
        }
    }
    mesh.faces.reserve(static_cast<size_t>(columns) * rows * 2);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // a is the quad's lower-left vertex in row-major order and b is the vertex just above
            // it; for columns = 100, x = 0 and y = 1, a = 101 and b = 202. Both faces share the
            // diagonal from a to b + 1.
            const int32_t a = y * (columns + 1) + x;
            const int32_t b = a + columns + 1;
            mesh.faces.emplace_back().v = {a, a + 1, b + 1};
            mesh.faces.emplace_back().v = {a, b + 1, b};
        }
    }
    mesh.buildTopology();
    return mesh;
}

constexpr int ROWS = 250;
constexpr int COLUMNS = 400; // 250 x 400 x 2 = 200,000 faces

void BM_BuildTopology(benchmark::State& state)
{
    MeshData mesh = makeGrid(COLUMNS, ROWS, 0.0f);
    for (auto _ : state) {
        mesh.buildTopology();
        benchmark::DoNotOptimize(mesh.edges.data());
    }
    state.counters["faces"] = static_cast<double>(mesh.faces.size());
}
BENCHMARK(BM_BuildTopology)->Unit(benchmark::kMillisecond);

void BM_ComputeNormals(benchmark::State& state)
{
    MeshData mesh = makeGrid(COLUMNS, ROWS, 0.0f);
    for (auto _ : state) {
        mesh.computeNormals();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["faces"] = static_cast<double>(mesh.faces.size());
}
BENCHMARK(BM_ComputeNormals)->Unit(benchmark::kMillisecond);

// Four tiles of 50,000 faces side by side, welded along their shared boundaries.
void BM_Merge(benchmark::State& state)
{
    constexpr int tiles = 4;
    constexpr int tileColumns = COLUMNS / tiles;
    std::vector<MeshData> parts;
    for (int i = 0; i < tiles; ++i)
        parts.push_back(makeGrid(tileColumns, ROWS, static_cast<float>(i * tileColumns) * 0.1f));
    std::vector<MeshData*> inputs;
    for (MeshData& part : parts)
        inputs.push_back(&part);
    MeshData merged;
    for (auto _ : state) {
        MeshData::merge(merged, inputs.data(), static_cast<int>(inputs.size()));
        benchmark::DoNotOptimize(merged.faces.data());
    }
    state.counters["faces"] = static_cast<double>(merged.faces.size());
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond);

} // namespace
