// The bed packer on a task of 40 letters, the largest search it runs; the user waits for it. The waste
// wall's search for a free place among many letter parts, on a plate they fill (the longest search).
#include "print/job/WasteWallPlace.h"
#include "print/plate/BedLayoutPacker.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Letter-sized boxes between 20 and 38 mm wide and 28 to 31 mm deep, standing on z = 0.
std::vector<LetterModel> fortyLetters()
{
    std::vector<LetterModel> letters(40);
    for (size_t i = 0; i < letters.size(); ++i) {
        const float width = 20.0f + static_cast<float>((i * 7) % 19);
        const float depth = 28.0f + static_cast<float>(i % 4);
        MeshData& body = letters[i].body;
        for (int corner = 0; corner < 8; ++corner)
            body.vertices.emplace_back().position =
                engine::Vec3(corner & 1 ? width : 0.0f, corner & 2 ? depth : 0.0f, corner & 4 ? 10.0f : 0.0f);
    }
    return letters;
}

void packFortyLetters(benchmark::State& state)
{
    const std::vector<LetterModel> letters = fortyLetters();
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < static_cast<int32_t>(letters.size()); ++i)
        indices.push_back(i);
    unsigned seed = 1;
    for (auto _ : state) {
        BedLayoutPacker packer(letters, indices, 600.0f, 600.0f, 60.0f, 50.0f, 16.0f);
        std::mt19937 generator(seed++);
        packer.run(generator);
        benchmark::DoNotOptimize(packer.getPlacements());
    }
}

BENCHMARK(packFortyLetters)->Unit(benchmark::kMillisecond);

// A grid of parts 8 mm apart over a 600 mm plate: nowhere room for the wall, so every column is looked at.
void findNoWallPlaceAmongParts(benchmark::State& state)
{
    const int perSide = static_cast<int>(state.range(0));
    const float pitch = 600.0f / static_cast<float>(perSide);
    print::WasteWallRequest request{600.0f, 600.0f, 0.0f, 200.0f, 100.0f, 6.0f, {}};
    for (int i = 0; i < perSide; ++i)
        for (int j = 0; j < perSide; ++j) {
            const float x = -300.0f + pitch * static_cast<float>(i);
            const float y = -300.0f + pitch * static_cast<float>(j);
            request.footprints.push_back({x, y, x + pitch - 8.0f, y + pitch - 8.0f});
        }
    for (auto _ : state)
        benchmark::DoNotOptimize(print::findWasteWallPlace(request));
    state.counters["parts"] = static_cast<double>(request.footprints.size());
}

BENCHMARK(findNoWallPlaceAmongParts)->Arg(10)->Arg(30)->Arg(70)->Unit(benchmark::kMillisecond);

} // namespace
