// The bed packer on a task of 40 letters, the largest search it runs; the user waits for it.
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

} // namespace
