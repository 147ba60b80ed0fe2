/*
 * Generates synthetic slicer-style G-code and times three stages over it: parsing a file of about
 * 100 MB with GcodeParser, computing GcodeStats, and building a GcodeModel preview from one
 * million parsed moves. gcodeLayer writes one layer's text and advances an extrusion total that
 * the caller carries between layers, so E keeps rising through the file. The large file is written
 * once, on first use, through the static in gcodeFile. millionMoves writes and parses a smaller
 * file before each timed loop, so only the stage being measured is timed.
 */
#include "ScratchFile.h"

#include "slicing/GcodeModel.h"
#include "slicing/GcodeParser.h"
#include "slicing/GcodeStats.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// 2500 layers of 400 moves give 1,000,000 moves, the count the item-rate counters multiply by.
constexpr int kMovesPerLayer = 400;
constexpr int kMillionMovesLayers = 2500;

// One layer of a grid of extruding moves with a support block and an extruder change, as the slicer writes.
std::string gcodeLayer(int layer, double& e)
{
    std::string text = ";layer:0.2\n";
    char line[96];
    for (int i = 0; i < kMovesPerLayer; ++i) {
        // Moves 200 to 299 sit between the support markers; moves 300 to 399 follow the switch to
        // T1, and the layer ends back on T0.
        if (i == 200)
            text += ";support-start:\n";
        if (i == 300)
            text += ";support-end:\nM108 T1\n";
        // E is absolute and shared across calls: after layer 0, e is 12.0; after layer 1, it is
        // 24.0.
        e += 0.03;
        // i % 40 picks the column and i / 40 the row, a 40 x 10 grid at 1.5 mm from (100, 100); Z
        // is 0.2 * (layer + 1), so layer 0 is at 0.2.
        std::snprintf(line, sizeof(line), "G1 X%.3f Y%.3f Z%.2f F1800 E%.5f\n", 100.0 + (i % 40) * 1.5,
                      100.0 + (i / 40) * 1.5, 0.2 * (layer + 1), e);
        text += line;
    }
    return text + "M108 T0\n";
}

// A generated G-code file of about 100 MB, removed when the benchmarks end.
class BenchGcodeFile {
public:
    BenchGcodeFile() : _file("lumarix-bench.gcode")
    {
        std::ofstream out(path(), std::ios::binary);
        double e = 0.0;
        // A first move without E places the head before the first layer.
        out << "G1 X100 Y100 Z0.2 F1800\n";
        size_t written = 0;
        // Whole layers are written until 100 MiB (104,857,600 bytes) is reached, so the file ends
        // on a complete layer and may run slightly over; the first line is not counted.
        for (int layer = 0; written < 100u * 1024 * 1024; ++layer) {
            const std::string text = gcodeLayer(layer, e);
            out << text;
            written += text.size();
        }
    }
    const std::string& path() const { return _file.path(); }

private:
    benchsupport::ScratchFile _file;
};

const std::string& gcodeFile()
{
    // Built on the first call, outside any timed loop.
    static const BenchGcodeFile file;
    return file.path();
}

ParsedLayers millionMoves()
{
    GcodeParser parser;
    ParsedLayers layers;
    const benchsupport::ScratchFile file("lumarix-bench-small.gcode");
    {
        // The inner scope closes the stream so its data is flushed before the parser opens the
        // file.
        std::ofstream out(file.path(), std::ios::binary);
        double e = 0.0;
        out << "G1 X100 Y100 Z0.2 F1800\n";
        for (int layer = 0; layer < kMillionMovesLayers; ++layer)
            out << gcodeLayer(layer, e);
    }
    parser.loadFile(file.path(), layers);
    return layers;
}

void BM_ReadGcode(benchmark::State& state)
{
    const std::string& path = gcodeFile();
    // Read once; SetBytesProcessed multiplies it by the iteration count to report throughput.
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        GcodeParser parser;
        ParsedLayers layers;
        if (parser.loadFile(path, layers) != 0)
            state.SkipWithError("the G-code did not load");
        benchmark::DoNotOptimize(layers.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReadGcode)->Unit(benchmark::kMillisecond);

void BM_EstimateMillionMoves(benchmark::State& state)
{
    // Parsed once before timing, so only compute is measured.
    const ParsedLayers layers = millionMoves();
    for (auto _ : state) {
        GcodeStats stats;
        stats.compute(layers);
        benchmark::DoNotOptimize(stats.minutes);
    }
    state.SetItemsProcessed(state.iterations() * kMillionMovesLayers * kMovesPerLayer);
}
BENCHMARK(BM_EstimateMillionMoves)->Unit(benchmark::kMillisecond);

void BM_BuildPreviewMillionMoves(benchmark::State& state)
{
    const ParsedLayers layers = millionMoves();
    for (auto _ : state) {
        // A fresh model each iteration, so every build starts empty.
        GcodeModel model("bench.gcode", {});
        model.build(layers);
        benchmark::DoNotOptimize(model.layerCount());
    }
    state.SetItemsProcessed(state.iterations() * kMillionMovesLayers * kMovesPerLayer);
}
BENCHMARK(BM_BuildPreviewMillionMoves)->Unit(benchmark::kMillisecond);

} // namespace
