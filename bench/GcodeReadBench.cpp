// Reading the stand-in slicer's G-code (about 40 MB), alone and with the print time and filament estimate.
#include "RingContours.h"
#include "ScratchFile.h"
#include "Slicer.h"

#include "slicing/GcodeParser.h"
#include "slicing/GcodeStats.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

// A large letter "O" (an elliptic ring 120 x 150 mm, 89 mm high) sliced with solid infill.
constexpr float kLetterHeight = 89.0f;

// The slicer's G-code of the letter, written once for the run and removed at its end.
class SlicedGcodeFile {
public:
    SlicedGcodeFile() : _file("lumarix-bench-read.gcode")
    {
        const benchsupport::RingContourFile contours("lumarix-bench-read.gp", kLetterHeight, {60, 75, 35, 50, 96});
        rarorara::CommandLine line;
        line.maxX = line.maxY = 600.0f;
        line.maxZ = 200.0f;
        rarorara::ModelArgument model;
        model.file = contours.path();
        model.format = rarorara::ModelFormat::Contours;
        model.preExtrudeLength = 300.0f;
        line.models.push_back(model);
        const std::string gcode = rarorara::sliceToGcode(line, benchsupport::solidSettings(), [](float) {},
                                                         [](const std::string&) {});
        std::ofstream(path(), std::ios::binary) << gcode;
    }
    const std::string& path() const { return _file.path(); }

private:
    benchsupport::ScratchFile _file;
};

const std::string& slicedGcode()
{
    static const SlicedGcodeFile file;
    return file.path();
}

void readGcode(benchmark::State& state, bool withStats)
{
    const std::string& path = slicedGcode();
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        GcodeParser parser;
        ParsedLayers layers;
        if (parser.loadFile(path, layers) != 0)
            state.SkipWithError("the G-code did not load");
        if (withStats) {
            GcodeStats stats;
            stats.compute(layers);
            benchmark::DoNotOptimize(stats.minutes);
        }
        benchmark::DoNotOptimize(layers.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}

void BM_ReadSlicerGcode(benchmark::State& state) { readGcode(state, false); }
BENCHMARK(BM_ReadSlicerGcode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSlicerGcodeWithStats(benchmark::State& state) { readGcode(state, true); }
BENCHMARK(BM_ReadSlicerGcodeWithStats)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
