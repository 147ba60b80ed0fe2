// One slicing job from the parameter dialog's OK to its result: the text "HELLO" with capitals about 100 mm
// tall, in contour mode, through the stand-in slicer. The counters give each step's time (ms).
#include "GlyphOutlines.h"

#include "print/job/PrintCommand.h"
#include "print/job/JobFiles.h"
#include "print/params/MaterialChoice.h"
#include "print/params/PrintParamFields.h"
#include "print/params/PrintParamForm.h"
#include "print/job/SliceJobWorker.h"

#include "geometry/builder/LetterBuilder.h"
#include "slicing/SlicerProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Em size at which the capitals of the glyph font stand about 100 mm tall.
constexpr float kEmMm = 137.0f;

class NoReports final : public print::SliceJobReporter {
public:
    void report(print::SliceJobEvent::Kind, float, const std::string&) override {}
};

print::SliceJobInput helloJob(const std::string& folder)
{
    const OutlineGroups groups = testsupport::glyphOutlines(testsupport::glyphFontPath(), "HELLO", kEmMm);
    std::vector<LetterModel> letters;
    LetterBuilder().build(groups, letters, LetterParams());
    print::PrintTask task;
    task.name = print::taskName(1);
    task.suffix = std::to_string(42);
    task.jobFileName = "Hello.g";
    task.hasModels = true;
    engine::AABB box;
    for (unsigned i = 0; i < letters.size(); ++i) {
        task.modelIndices.push_back(i);
        box.merge(letters[i].body.getAABB());
    }
    // The letters stand on the plate's centre.
    const engine::Vec3 centre((box._min.x + box._max.x) / 2.0f, (box._min.y + box._max.y) / 2.0f, box._min.z);
    for (LetterModel& letter : letters)
        letter.translate(-centre, true);
    box = engine::AABB();
    for (const LetterModel& letter : letters)
        box.merge(letter.body.getAABB());
    task.bandHeights.fill(box._max.z);

    print::SliceJobInput input = print::snapshotTask(task, letters);
    print::PrintParamForm form;
    form.jobName = "Hello";
    input.params = *print::toPrintParams(form, "LUMARIX1", print::MaterialChoice({"PLA", "RQF"}),
                                         print::kStartTemperaturePreset);
    input.taskBox = box;
    input.folder = folder;
    input.slicerProgram = SlicerProcess::defaultProgram();
    print::writeTaskStls(input.task, input.letters, print::JobFiles(folder, input.task));
    return input;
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

} // namespace
