#include "ModelLayers.h"
#include "Slicer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

// The fixture letter "O": an elliptic ring centred at (150, 150), 40 mm high.
constexpr int kRingPoints = 48;
constexpr float kLetterHeight = 40.0f;

rarorara::SliceSettings letterSettings()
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

// The same letter as a contour file, written once for the run and removed at its end.
class LetterContourFile {
public:
    LetterContourFile() : _path((std::filesystem::temp_directory_path() / "lumarix-bench-letter.gp").string())
    {
        const rarorara::SliceSettings settings = letterSettings();
        const auto tops = rarorara::planLayerTops(kLetterHeight, settings.firstLayerHeight, settings.layerHeight);
        const std::string loops = ellipseLoop(12, 15, false) + "\n" + ellipseLoop(7, 10, true) + "\n";
        std::ofstream out(_path, std::ios::binary);
        out << "version:1.0\nlayerNum:" << tops.size() << "\n";
        for (size_t i = 0; i < tops.size(); ++i)
            out << "layer:" << i << ",z:" << tops[i] / 1000.0f << ",loopNum:2,useLastLayer:0\n" << loops;
    }
    ~LetterContourFile() { std::filesystem::remove(_path); }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

void sliceLetter(benchmark::State& state, const std::string& file, rarorara::ModelFormat format)
{
    rarorara::CommandLine line;
    line.maxX = line.maxY = 600.0f;
    line.maxZ = 100.0f;
    rarorara::ModelArgument model;
    model.file = file;
    model.format = format;
    model.preExtrudeLength = 300.0f;
    line.models.push_back(model);
    const rarorara::SliceSettings settings = letterSettings();
    const size_t layers = rarorara::planLayerTops(kLetterHeight, settings.firstLayerHeight, settings.layerHeight).size();
    for (auto _ : state) {
        const std::string gcode = rarorara::sliceToGcode(line, settings, [](float) {});
        benchmark::DoNotOptimize(gcode.data());
    }
    state.counters["layers/s"] =
        benchmark::Counter(static_cast<double>(layers), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SliceLetterStl(benchmark::State& state)
{
    sliceLetter(state, std::string(LUMARIX_FIXTURES) + "/slicer/letter_o.stl", rarorara::ModelFormat::Stl);
}
BENCHMARK(BM_SliceLetterStl)->Unit(benchmark::kMillisecond);

void BM_SliceLetterContours(benchmark::State& state)
{
    static const LetterContourFile file;
    sliceLetter(state, file.path(), rarorara::ModelFormat::Contours);
}
BENCHMARK(BM_SliceLetterContours)->Unit(benchmark::kMillisecond);

} // namespace
