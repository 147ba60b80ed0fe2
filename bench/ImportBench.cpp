#include "import/DxfFileLoader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// A DXF drawing of one polygon with `sides` sides written as LINE entities, shuffled and half of them reversed.
std::string writeShuffledPolygon(int sides)
{
    struct Side {
        double x1, y1, x2, y2;
    };
    std::vector<Side> lines;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * M_PI * i / sides;
        const double b = 2.0 * M_PI * (i + 1) / sides;
        lines.push_back({1000.0 * std::cos(a), 1000.0 * std::sin(a), 1000.0 * std::cos(b), 1000.0 * std::sin(b)});
    }
    std::mt19937 random(3);
    std::shuffle(lines.begin(), lines.end(), random);
    const std::string path = (std::filesystem::temp_directory_path() / "lumarix_bench_lines.dxf").string();
    std::ofstream out(path);
    out.precision(17);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (Side side : lines) {
        if (random() % 2)
            side = {side.x2, side.y2, side.x1, side.y1};
        out << "0\nLINE\n8\n0\n10\n" << side.x1 << "\n20\n" << side.y1 << "\n11\n" << side.x2 << "\n21\n" << side.y2
            << "\n";
    }
    out << "0\nENDSEC\n0\nEOF\n";
    return path;
}

void BM_DxfLoadAndJoinShuffledLines(benchmark::State& state)
{
    const std::string path = writeShuffledPolygon(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DxfFileLoader loader;
        OutlineGroups groups;
        if (!loader.load(path) || !loader.getOutlines(groups) || loader.polylines.size() != 1)
            state.SkipWithError("the lines did not join into one outline");
        benchmark::DoNotOptimize(groups);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DxfLoadAndJoinShuffledLines)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
