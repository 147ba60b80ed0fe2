// Reading the stand-in slicer's G-code (about 40 MB), alone and with the print time and filament estimate.
#include "ModelLayers.h"
#include "Slicer.h"

#include "slicing/GcodeParser.h"
#include "slicing/GcodeStats.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

// A large letter "O" (an elliptic ring 120 x 150 mm, 89 mm high) sliced with solid infill.
constexpr int kRingPoints = 96;
constexpr float kLetterHeight = 89.0f;

rarorara::SliceSettings solidSettings()
{
    rarorara::SliceSettings settings;
    settings.shellCount = 3;
    settings.infillDensity = 1.0f;
    return settings;
}

std::string ellipseLoop(double rx, double ry, bool clockwise)
{
    std::ostringstream line;
    line << "loopFlag:1,loopPnts:";
    for (int i = 0; i <= kRingPoints; ++i) {
        const double a = (clockwise ? -2.0 : 2.0) * std::numbers::pi * (i % kRingPoints) / kRingPoints;
        line << static_cast<float>(150.0 + rx * std::cos(a)) << "," << static_cast<float>(150.0 + ry * std::sin(a))
             << ";";
    }
    return line.str();
}

// The slicer's G-code of the letter, written once for the run and removed at its end.
class SlicedGcodeFile {
public:
    SlicedGcodeFile() : _path((std::filesystem::temp_directory_path() / "lumarix-bench-read.gcode").string())
    {
        const std::string contours = (std::filesystem::temp_directory_path() / "lumarix-bench-read.gp").string();
        const rarorara::SliceSettings settings = solidSettings();
        const auto tops = rarorara::planLayerTops(kLetterHeight, settings.firstLayerHeight, settings.layerHeight);
        const std::string loops = ellipseLoop(60, 75, false) + "\n" + ellipseLoop(35, 50, true) + "\n";
        {
            std::ofstream out(contours, std::ios::binary);
            out << "version:1.0\nlayerNum:" << tops.size() << "\n";
            for (size_t i = 0; i < tops.size(); ++i)
                out << "layer:" << i << ",z:" << tops[i] / 1000.0f << ",loopNum:2,useLastLayer:0\n" << loops;
        }
        rarorara::CommandLine line;
        line.maxX = line.maxY = 600.0f;
        line.maxZ = 200.0f;
        rarorara::ModelArgument model;
        model.file = contours;
        model.format = rarorara::ModelFormat::Contours;
        model.preExtrudeLength = 300.0f;
        line.models.push_back(model);
        const std::string gcode = rarorara::sliceToGcode(line, settings, [](float) {});
        std::ofstream(_path, std::ios::binary) << gcode;
        std::filesystem::remove(contours);
    }
    ~SlicedGcodeFile() { std::filesystem::remove(_path); }
    const std::string& path() const { return _path; }

private:
    std::string _path;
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
