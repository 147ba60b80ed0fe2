#include "app/GizmoPicking.h"

#include <benchmark/benchmark.h>

using engine::Vec2;
using engine::Vec3;

namespace {

// Rotate-mode picking: a sphere test and the scan of 361 projected ring points.
void BM_RingPick(benchmark::State& state)
{
    engine::Mat4 projection;
    engine::Mat4::createPerspective(60.0f, 1.25f, 1.0f, 5000.0f, &projection);
    engine::Mat4 view;
    engine::Mat4::createLookAt(Vec3(0, -300, 400), Vec3::ZERO, Vec3::UNIT_Z, &view);
    const gizmo::ViewCamera camera{projection * view, engine::Size(1000.0f, 800.0f)};
    const gizmo::RingPoints ring = gizmo::zRingPoints(80.0f);
    // A press on the far side of the ring, so most of the scan runs before the hit; and one that misses.
    const Vec2 hit = gizmo::projectToView(camera, Vec3(0, 90, 0));
    const Vec2 miss = gizmo::projectToView(camera, Vec3(20, 20, 0));
    for (auto _ : state) {
        for (const Vec2& touch : {hit, miss}) {
            const engine::Ray ray = gizmo::pickRay(camera, touch);
            benchmark::DoNotOptimize(gizmo::pickRingPart(camera, ray, Vec3::ZERO, 80.0f, ring, touch));
        }
    }
}
BENCHMARK(BM_RingPick);

} // namespace
