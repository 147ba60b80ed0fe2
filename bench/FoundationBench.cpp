/*
 * Two small timings: a text lookup in a language table, and an in-place transform of 100,000
 * points by one matrix.
 */
#include "base/LanguageTable.h"
#include "engine/core/FileUtils.h"
#include "engine/math/Mat4.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_GetText(benchmark::State& state)
{
    // The table gets five stub callables; only the fifth does real work, reading a value vector
    // from the given path through the shared file utilities.
    LanguageTable table({
        [](const std::string&, int) { return 0; },
        [](const std::string&, int) {},
        [] { return false; },
        [] { return false; },
        [](const std::string& path) { return engine::FileUtils::getInstance()->getValueVectorFromFile(path); },
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(table.getText("PRINT_SLICE"));
}
BENCHMARK(BM_GetText);

void BM_TransformPoints(benchmark::State& state)
{
    engine::Mat4 m;
    m.translate(engine::Vec3(1, 2, 3));
    m.rotate(engine::Vec3(0, 0, 1), 0.3f);
    m.scale(1.5f);
    std::vector<engine::Vec3> points(100000);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = engine::Vec3(float(i % 317), float(i % 211), float(i % 13));
    for (auto _ : state) {
        // Points are overwritten in place, so each iteration transforms the previous iteration's
        // output.
        for (engine::Vec3& p : points)
            m.transformPoint(&p);
        benchmark::ClobberMemory();
    }
    // Items are iterations times 100,000; for example, 30 iterations report 3,000,000 points.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_TransformPoints);

} // namespace
