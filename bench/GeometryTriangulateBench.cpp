/*
 * Times the triangulation of a ring-shaped band: a 4,000-point wavy outline with its 1.2 mm inward
 * offset as a hole. Two switch strings are compared, differing only by a trailing F. The band is
 * built once per benchmark, outside the timed loop.
 */
#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"
#include "geometry/Triangulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

constexpr int OUTLINE_POINTS = 4000;
constexpr float WALL_MM = 1.2f;

// The wall band of a 100 mm wavy glyph outline: the outline and its inward offset as a hole.
ContourSet glyphRingBand()
{
    Path outline;
    for (int i = 0; i < OUTLINE_POINTS; ++i) {
        const double angle = 2.0 * M_PI * i / OUTLINE_POINTS;
        // The radius wavers between about 38.5 and 51.5 around 45, with seven and twenty-three
        // lobes. Coordinates are scaled by 1000 and rounded to integers.
        const double radius = 45.0 + 5.0 * std::sin(7.0 * angle) + 1.5 * std::cos(23.0 * angle);
        outline.emplace_back(static_cast<ClipperLibX::cInt>(std::lround(radius * std::cos(angle) * 1000.0)),
                             static_cast<ClipperLibX::cInt>(std::lround(radius * std::sin(angle) * 1000.0)));
    }
    Paths inner;
    // A delta of -1200 units shrinks the outline by 1.2 mm at 1000 units per mm.
    clipperOffsetPaths({outline}, inner, -WALL_MM * 1000.0f, 0.0f);
    ContourSet band;
    intPathsToPolygons(Paths{outline}, band);
    ContourSet holes;
    intPathsToPolygons(inner, holes);
    for (auto& hole : holes) {
        // Each offset contour is reversed and appended after the outer outline, where it serves as
        // the hole of the band.
        std::reverse(hole.begin(), hole.end());
        band.push_back(hole);
    }
    return band;
}

void triangulateBand(benchmark::State& state, const char* switches)
{
    const ContourSet band = glyphRingBand();
    size_t points = 0;
    for (const auto& polyline : band)
        points += polyline.size();
    MeshData mesh;
    for (auto _ : state) {
        if (!triangulateContours(band, mesh, switches))
            state.SkipWithError("triangulation failed");
        benchmark::DoNotOptimize(mesh.faces.data());
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["faces"] = static_cast<double>(mesh.faces.size());
}

void BM_TriangulateRingBand(benchmark::State& state) { triangulateBand(state, "npQYYz"); }
BENCHMARK(BM_TriangulateRingBand)->Unit(benchmark::kMillisecond);

void BM_TriangulateRingBandSweepline(benchmark::State& state) { triangulateBand(state, "npQYYzF"); }
BENCHMARK(BM_TriangulateRingBandSweepline)->Unit(benchmark::kMillisecond);

} // namespace
