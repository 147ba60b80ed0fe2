// Slicing jobs from the parameter dialog's OK to their result, through the stand-in slicer (or the program
// the environment variable LUMARIX_BENCH_SLICER names, to compare another version's slicer on the same job):
// - the text "HELLO" with capitals about 100 mm tall, in contour mode; the counters give each step's time (ms);
// - small letters, walls 1 mm (0.8 mm for "il1") printed with a 0.6 mm pen, 20 mm tall, in contour mode:
//   DejaVu Serif "OAB8e" at em 25 mm and "il1" at em 20 mm, and the test font's "SIGN" at em 40 mm. Their
//   counters describe the G-code: extruded runs (unbroken chains of extruding moves) and those shorter than
//   0.5 mm, travel retractions, extruding moves, its size, and the print time the program shows (minutes).
#include "GlyphOutlines.h"

#include "print/job/PrintCommand.h"
#include "print/job/JobFiles.h"
#include "print/params/MaterialChoice.h"
#include "print/params/PrintParamFields.h"
#include "print/params/PrintParamForm.h"
#include "print/job/SliceJobWorker.h"

#include "geometry/builder/LetterBuilder.h"
#include "slicing/GcodeParser.h"
#include "slicing/SlicerProcess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Em size at which the capitals of the glyph font stand about 100 mm tall.
constexpr float kEmMm = 137.0f;

class NoReports final : public print::SliceJobReporter {
public:
    void report(print::SliceJobEvent::Kind, float, const std::string&) override {}
};

std::string slicerProgram()
{
    const char* other = std::getenv("LUMARIX_BENCH_SLICER");
    return other && *other ? std::string(other) : SlicerProcess::defaultProgram();
}

// The letters standing on the plate's centre, as one task.
print::PrintTask centredTask(std::vector<LetterModel>& letters, engine::AABB& box)
{
    print::PrintTask task;
    task.name = print::taskName(1);
    task.suffix = std::to_string(42);
    task.jobFileName = "Job.g";
    task.hasModels = true;
    for (unsigned i = 0; i < letters.size(); ++i) {
        task.modelIndices.push_back(i);
        box.merge(letters[i].body.getAABB());
    }
    const engine::Vec3 centre((box._min.x + box._max.x) / 2.0f, (box._min.y + box._max.y) / 2.0f, box._min.z);
    for (LetterModel& letter : letters)
        letter.translate(-centre, true);
    box = engine::AABB();
    for (const LetterModel& letter : letters)
        box.merge(letter.body.getAABB());
    task.bandHeights.fill(box._max.z);
    return task;
}

// The job of the task over the letters with the parameter dialog's values, its STL files written as the
// print command leaves them.
print::SliceJobInput jobInput(const print::PrintTask& task, const std::vector<LetterModel>& letters,
                              const engine::AABB& box, const std::string& name, const std::string& folder)
{
    print::SliceJobInput input = print::snapshotTask(task, letters);
    print::PrintParamForm form;
    form.jobName = name;
    input.params = *print::toPrintParams(form, "LUMARIX1", print::MaterialChoice({"PLA", "RQF"}),
                                         print::kStartTemperaturePreset);
    input.taskBox = box;
    input.folder = folder;
    input.slicerProgram = slicerProgram();
    print::writeTaskStls(input.task, input.letters, print::JobFiles(folder, input.task));
    return input;
}

print::SliceJobInput helloJob(const std::string& folder)
{
    const OutlineGroups groups = testsupport::glyphOutlines(testsupport::glyphFontPath(), "HELLO", kEmMm);
    std::vector<LetterModel> letters;
    LetterBuilder().build(groups, letters, LetterParams());
    engine::AABB box;
    print::PrintTask task = centredTask(letters, box);
    task.jobFileName = "Hello.g";
    return jobInput(task, letters, box, "Hello", folder);
}

void BM_SliceJobHello(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lumarix-bench-slice-job";
    std::filesystem::create_directories(folder);
    const print::SliceJobInput input = helloJob(folder.string() + "/");
    NoReports reports;
    const std::atomic<bool> cancelled{false};
    print::SliceJobTimings total;
    int runs = 0;
    for (auto _ : state) {
        const print::SliceJobResult result = print::runSliceJob(input, reports, cancelled);
        if (result.state != print::SliceJobState::Finished) {
            state.SkipWithError(("the job failed: " + result.errorKey).c_str());
            break;
        }
        total.config += result.timings.config;
        total.contours += result.timings.contours;
        total.slicer += result.timings.slicer;
        total.reading += result.timings.reading;
        total.jobFile += result.timings.jobFile;
        ++runs;
        state.counters["layers"] = result.layerCount;
        state.counters["capitals_mm"] = input.taskBox._max.y - input.taskBox._min.y;
        state.counters["minutes"] = result.printMinutes;
        state.counters["metres"] = result.materialMetres;
    }
    if (runs > 0) {
        state.counters["config_ms"] = total.config / runs;
        state.counters["contours_ms"] = total.contours / runs;
        state.counters["slicer_ms"] = total.slicer / runs;
        state.counters["reading_ms"] = total.reading / runs;
        state.counters["jobfile_ms"] = total.jobFile / runs;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SliceJobHello)->Unit(benchmark::kMillisecond)->Iterations(3);

struct SmallJob {
    const char* font;  // a face beside the test font, the test font itself when none
    const char* text;
    float em;          // mm
    float wall;        // mm
};

constexpr SmallJob kSmallJobs[] = {
    {"DejaVuSerif.ttf", "OAB8e", 25.0f, 1.0f},
    {"DejaVuSerif.ttf", "il1", 20.0f, 0.8f},
    {nullptr, "SIGN", 40.0f, 1.0f},
};
constexpr float kSmallPen = 0.6f;

print::SliceJobInput smallJob(const SmallJob& job, const std::string& folder)
{
    const std::filesystem::path testFont = testsupport::glyphFontPath();
    const std::string font = job.font ? (testFont.parent_path() / job.font).string() : testFont.string();
    LetterParams params;
    params.wallWidth = job.wall;
    params.penWidth = kSmallPen;
    params.charHeight = 20.0f;
    std::vector<LetterModel> letters;
    LetterBuilder().build(testsupport::glyphOutlines(font, job.text, job.em), letters, params);
    engine::AABB box;
    const print::PrintTask task = centredTask(letters, box);
    print::SliceJobInput input = jobInput(task, letters, box, "Small", folder);
    input.penWidth = kSmallPen;
    return input;
}

// What a printer does with the G-code: its extruded runs, travel retractions and extruding moves.
struct GcodeCounts {
    int runs = 0;
    int shortRuns = 0;  // shorter than 0.5 mm
    int retractions = 0;
    int extrudingMoves = 0;
};

GcodeCounts countGcode(const std::string& path)
{
    ParsedLayers layers;
    GcodeParser parser;
    GcodeCounts counts;
    if (parser.loadFile(path, layers) != 0)
        return counts;
    const GcodeMove* previous = nullptr;
    double run = -1.0;  // the length of the run under way, none when negative
    const auto endRun = [&] {
        if (run >= 0.0) {
            ++counts.runs;
            counts.shortRuns += run < 0.5 ? 1 : 0;
        }
        run = -1.0;
    };
    for (const auto& layer : layers)
        for (const GcodePath& path : layer)
            for (const GcodeMove& move : path.moves) {
                if (previous && previous->extruderCode == move.extruderCode && move.isModel) {
                    const double length = std::hypot(move.position.x - previous->position.x,
                                                     move.position.y - previous->position.y);
                    if (move.e > previous->e && length > 0.0) {
                        ++counts.extrudingMoves;
                        run = std::max(run, 0.0) + length;
                    } else if (length > 0.0 || move.e < previous->e) {
                        endRun();
                    }
                    counts.retractions += move.e < previous->e && length == 0.0 ? 1 : 0;
                }
                previous = &move;
            }
    endRun();
    return counts;
}

void BM_SliceJobSmallLetters(benchmark::State& state)
{
    const SmallJob& job = kSmallJobs[state.range(0)];
    state.SetLabel(job.text);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lumarix-bench-small-job";
    std::filesystem::create_directories(folder);
    const print::SliceJobInput input = smallJob(job, folder.string() + "/");
    NoReports reports;
    const std::atomic<bool> cancelled{false};
    for (auto _ : state) {
        const print::SliceJobResult result = print::runSliceJob(input, reports, cancelled);
        if (result.state != print::SliceJobState::Finished) {
            state.SkipWithError(("the job failed: " + result.errorKey).c_str());
            break;
        }
        state.PauseTiming();
        const GcodeCounts counts = countGcode(result.gcodePath);
        state.ResumeTiming();
        state.counters["minutes"] = result.printMinutes;
        state.counters["runs"] = counts.runs;
        state.counters["runs_under_half_mm"] = counts.shortRuns;
        state.counters["retractions"] = counts.retractions;
        state.counters["extruding_moves"] = counts.extrudingMoves;
        state.counters["gcode_bytes"] = static_cast<double>(std::filesystem::file_size(result.gcodePath));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SliceJobSmallLetters)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
