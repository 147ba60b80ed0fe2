#include "ConfigReader.h"
#include "ModelLayers.h"
#include "RingContours.h"
#include "RoundedWalls.h"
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

// Slices the command line once per iteration into `gcode`. A slicer error ends this benchmark with the
// error's text and leaves the others to run.
void sliceEachIteration(benchmark::State& state, const rarorara::CommandLine& line,
                        const rarorara::SliceSettings& settings, std::string& gcode)
{
    for (auto _ : state) {
        try {
            gcode = rarorara::sliceToGcode(line, settings, [](float) {}, [](const std::string&) {});
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        benchmark::DoNotOptimize(gcode.data());
    }
}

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
    std::string gcode;
    sliceEachIteration(state, line, settings, gcode);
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
// as one binary STL per letter, the word centred on the plate (the slicer's origin); removed at the end of
// the run.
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
        engine::AABB word;
        for (const LetterModel& letter : letters)
            word.merge(letter.body.getAABB());
        const engine::Vec3 shift(-(word._min.x + word._max.x) / 2.0f, -(word._min.y + word._max.y) / 2.0f,
                                 -word._min.z);
        for (size_t i = 0; i < letters.size(); ++i) {
            LetterModel letter = letters[i];
            for (MeshVertex& vertex : letter.body.vertices)
                vertex.position += shift;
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

// The extruding G1 moves of the slicer's G-code, and those shorter than `limit` millimetres.
struct Extrusions {
    size_t moves = 0;
    size_t shorter = 0;
};

Extrusions extrusions(const std::string& gcode, double limit)
{
    std::istringstream lines(gcode);
    double x = 0.0, y = 0.0;
    Extrusions count;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" X");
        if (at == std::string::npos || line.size() < 2 || line[0] != 'G')
            continue;
        const double nx = std::stod(line.substr(at + 2));
        const double ny = std::stod(line.substr(line.find(" Y") + 2));
        if (line.starts_with("G1") && line.find(" E") != std::string::npos) {
            const double length = std::hypot(nx - x, ny - y);
            count.moves += length > 0.0 ? 1 : 0;
            count.shorter += length < limit ? 1 : 0;
        }
        x = nx;
        y = ny;
    }
    return count;
}

// The shell files, or the reason they cannot be made.
const HelloShellFiles* helloShellFiles(std::string& error)
{
    try {
        static const HelloShellFiles files;
        return &files;
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

void BM_SliceHelloShells(benchmark::State& state)
{
    std::string error;
    const HelloShellFiles* files = helloShellFiles(error);
    if (!files) {
        state.SkipWithError(error.c_str());
        return;
    }
    rarorara::CommandLine line;
    line.maxX = line.maxY = 600.0f;
    line.maxZ = 100.0f;
    for (const std::string& path : files->paths()) {
        rarorara::ModelArgument model;
        model.file = path;
        model.format = rarorara::ModelFormat::Stl;
        line.models.push_back(model);
    }
    const rarorara::SliceSettings settings;
    std::string gcode;
    sliceEachIteration(state, line, settings, gcode);
    state.counters["gcodeBytes"] = static_cast<double>(gcode.size());
    state.counters["under0.05mm"] = static_cast<double>(extrusions(gcode, 0.05).shorter);
}
BENCHMARK(BM_SliceHelloShells)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wall loops of hollow rounded polygons, every case the slicer tests sample: 3, 4, 5, 6 and 8 sides, the
// corners rounded at 0.1 to 3 mm in steps of 5 µm, walls 0.8 and 1.2 mm, pens 0.4 and 0.6 mm. The counter
// `strayPoints` (0 expected) counts the loops' points outside the section or nearer its edges than half a
// bead (slicertest::strayPoints).
void BM_WallCornerSweep(benchmark::State& state)
{
    size_t cases = 0, stray = 0;
    for (auto _ : state) {
        cases = stray = 0;
        for (const int sides : {3, 4, 5, 6, 8})
            for (const double wallUm : {800.0, 1200.0})
                for (const double penUm : {400.0, 600.0})
                    for (int step = 0; step <= 580; ++step, ++cases)
                        stray += slicertest::strayRoundedWallPoints(sides, 100.0 + 5.0 * step, wallUm, penUm).size();
    }
    state.counters["cases"] = static_cast<double>(cases);
    state.counters["strayPoints"] = static_cast<double>(stray);
}
BENCHMARK(BM_WallCornerSweep)->Unit(benchmark::kSecond)->Iterations(1);

// "HELLO" as another program makes hollow letters (an OpenSCAD STL, 1.2 mm walls, 40 mm high) with the job
// settings of its measurement (0.18 mm layers, 0.4 mm lines): the counters give the G-code's extruding
// moves and size, to set beside what a mature slicer writes for it (127,990 moves, 5.55 MB).
void BM_SliceOtherProgramsHello(benchmark::State& state)
{
    const std::string folder = std::string(LUMARIX_FIXTURES) + "/slicer/";
    rarorara::CommandLine line;
    line.maxX = 600.0f;
    line.maxY = 300.0f;
    line.maxZ = 100.0f;
    rarorara::ModelArgument model;
    model.file = folder + "hello_openscad.stl";
    model.format = rarorara::ModelFormat::Stl;
    model.preExtrudeLength = 300.0f;
    line.models.push_back(model);
    const rarorara::SliceSettings settings =
        rarorara::sliceSettingsFrom(rarorara::readSlicerConfig(folder + "hello_openscad.cfg"));
    std::string gcode;
    sliceEachIteration(state, line, settings, gcode);
    state.counters["extruding_moves"] = static_cast<double>(extrusions(gcode, 0.0).moves);
    state.counters["gcode_bytes"] = static_cast<double>(gcode.size());
}
BENCHMARK(BM_SliceOtherProgramsHello)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
