#include "ModelLayers.h"
#include "RingContours.h"
#include "Slicer.h"

#include "geometry/StlExport.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace {

// The fixture letter "O": an elliptic ring centred at (150, 150), 40 mm high.
constexpr float kLetterHeight = 40.0f;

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
    const rarorara::SliceSettings settings = benchsupport::solidSettings();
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
    static const benchsupport::RingContourFile file("lumarix-bench-letter.gp", kLetterHeight, {12, 15, 7, 10, 48});
    sliceLetter(state, file.path(), rarorara::ModelFormat::Contours);
}
BENCHMARK(BM_SliceLetterContours)->Unit(benchmark::kMillisecond);

// The five letters "HELLO" typed in the bold sans font, built with the default construction and written
// as one binary STL per letter on the middle of the plate; removed at the end of the run.
class HelloShellFiles {
public:
    HelloShellFiles()
    {
        TextOutlineParams text;
        text.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        text.text = "HELLO";
        text.size = 283;
        TextOutline outline;
        OutlineGroups groups;
        if (!outline.build(text, groups))
            throw std::runtime_error("the bench font cannot be read");
        std::vector<LetterModel> letters;
        LetterBuilder().build(groups, letters, LetterParams());
        for (size_t i = 0; i < letters.size(); ++i) {
            LetterModel letter = letters[i];
            for (MeshVertex& vertex : letter.body.vertices)
                vertex.position += engine::Vec3(300.0f, 300.0f, 0.0f);
            const std::string path =
                (std::filesystem::temp_directory_path() / ("lumarix-bench-hello-" + std::to_string(i) + ".stl"))
                    .string();
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (!file || !writeBinaryStl(letter, file, 1.0f) || std::fclose(file) != 0)
                throw std::runtime_error("cannot write " + path);
            _paths.push_back(path);
        }
    }
    ~HelloShellFiles()
    {
        for (const std::string& path : _paths)
            std::filesystem::remove(path);
    }
    const std::vector<std::string>& paths() const { return _paths; }

private:
    std::vector<std::string> _paths;
};

// Extruding G1 moves shorter than `limit` millimetres in the slicer's G-code.
size_t shortExtrusions(const std::string& gcode, double limit)
{
    std::istringstream lines(gcode);
    double x = 0.0, y = 0.0;
    size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" X");
        if (at == std::string::npos || line.size() < 2 || line[0] != 'G')
            continue;
        const double nx = std::stod(line.substr(at + 2));
        const double ny = std::stod(line.substr(line.find(" Y") + 2));
        if (line.starts_with("G1") && line.find(" E") != std::string::npos && std::hypot(nx - x, ny - y) < limit)
            ++count;
        x = nx;
        y = ny;
    }
    return count;
}

void BM_SliceHelloShells(benchmark::State& state)
{
    static const HelloShellFiles files;
    rarorara::CommandLine line;
    line.maxX = line.maxY = 600.0f;
    line.maxZ = 100.0f;
    for (const std::string& path : files.paths()) {
        rarorara::ModelArgument model;
        model.file = path;
        model.format = rarorara::ModelFormat::Stl;
        line.models.push_back(model);
    }
    const rarorara::SliceSettings settings;
    std::string gcode;
    for (auto _ : state) {
        gcode = rarorara::sliceToGcode(line, settings, [](float) {});
        benchmark::DoNotOptimize(gcode.data());
    }
    state.counters["gcodeBytes"] = static_cast<double>(gcode.size());
    state.counters["under0.05mm"] = static_cast<double>(shortExtrusions(gcode, 0.05));
}
BENCHMARK(BM_SliceHelloShells)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
