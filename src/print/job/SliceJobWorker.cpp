/*
 * Carries out one slicing job on the calling thread through a Worker that runSliceJob builds and
 * runs once. runSteps performs the steps in order, each timed and each preceded by a cancel check.
 * A step that cannot go on throws a JobStop, and run turns it, or any std::exception, into a
 * Failed or Cancelled result with the job's temporary files removed. _config, filled by
 * writeConfig, feeds the later steps, and _result is filled step by step, so readGcode's estimates
 * are ready before the job file header is written.
 */
#include "print/job/SliceJobWorker.h"

#include "print/job/ContourFile.h"
#include "print/job/JobFiles.h"
#include "print/job/JobRefusal.h"
#include "print/job/LayerPlan.h"
#include "print/job/SlicerConfigMapping.h"
#include "print/job/WasteWallPlace.h"

#include "base/ZipWriter.h"
#include "slicing/GcodeModel.h"
#include "slicing/GcodeParser.h"
#include "slicing/SlicerConfig.h"
#include "slicing/SlicerConfigFile.h"
#include "slicing/SlicerProcess.h"
#include "slicing/SlicerReasons.h"
#include "slicing/XgcodeFile.h"

#include <chrono>
#include <exception>
#include <memory>

namespace print {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Why a job stops early: a failure (with its text) or a cancel.
struct JobStop {
    // True for a cancel; the key, subject and detail then stay empty.
    bool cancelled = false;
    std::string key;
    std::string subject = {};
    std::string detail = {};
};

class Worker {
public:
    Worker(const SliceJobInput& input, SliceJobReporter& reporter, const std::atomic<bool>& cancelled)
        : _input(input), _reporter(reporter), _cancelled(cancelled), _files(input.folder, input.task)
    {
    }

    SliceJobResult run()
    {
        try {
            runSteps();
            // Finished is set only when every step returned without throwing.
            _result.state = SliceJobState::Finished;
        } catch (const JobStop& stop) {
            end(stop);
        } catch (const std::exception&) {
            // Any other exception becomes the generic slicing error, never a cancel.
            end({false, kSlicingErrorKey, {}});
        }
        return std::move(_result);
    }

private:
    void runSteps()
    {
        // A task without models fails before any file is written.
        if (!_input.task.hasModels || _input.task.modelIndices.empty())
            throw JobStop{false, kSlicingErrorKey, {}};
        // An empty string from brimRefusal means the brim fits; otherwise the string is the
        // reason's key.
        if (const std::string refusal = brimRefusal(_input); !refusal.empty())
            throw JobStop{false, refusal, {}};
        timed(_result.timings.config, [this] { writeConfig(); });
        // Contours are written only in slicer mode 0, where the command prefers them to the STL
        // files.
        if (_input.params.slicerMode == 0)
            timed(_result.timings.contours, [this] { writeContours(); });
        // The overhang note is sent once, and the job carries on.
        if (_input.floating)
            _reporter.report(SliceJobEvent::Kind::Overhang, 0.0f, {});
        timed(_result.timings.slicer, [this] { runSlicer(); });
        timed(_result.timings.reading, [this] { readGcode(); });
        timed(_result.timings.jobFile, [this] { writeJobFiles(); });
        // A cancel that arrives during the last step still wins over success.
        stopWhenCancelled();
    }

    template <typename Step>
    void timed(double& milliseconds, Step step)
    {
        stopWhenCancelled();
        const Clock::time_point start = Clock::now();
        step();
        // Only steps that return record their time; a throwing step leaves its timing at zero.
        milliseconds = millisecondsSince(start);
    }

    void stopWhenCancelled() const
    {
        if (_cancelled.load())
            throw JobStop{true, {}, {}};
    }

    // The waste wall finds its place here, and the prime lines their room, before anything is sliced.
    void writeConfig()
    {
        if (!fillSlicerConfig(_input.task, _input.params, _input.printer, _input.taskBox, _input.penWidth, _config))
            throw JobStop{false, kSlicingErrorKey, {}};
        // Wall placement and the prime-line check both work on the configuration filled just
        // above.
        if (!placeWasteWall(_input, _config))
            throw JobStop{false, kNoWallRoomKey, {}};
        if (!primeLinesFit(_input, _config))
            throw JobStop{false, kNoPrimeRoomKey, {}};
        _result.config = _config;
        // A configuration file that cannot be written throws.
        SlicerConfig::write(std::make_shared<slicerConfig::DiskFile>(_files.config()), _config);
    }

    void writeContours()
    {
        // The flag lets the cutting stop early; a false return then counts as a cancel when the
        // flag is set, else as a contour-file failure.
        if (!writeContourFiles(_input.task, _input.letters, _input.params, _config, SliceJob(), _files, &_cancelled)) {
            stopWhenCancelled();
            throw JobStop{false, kContourFileErrorKey, {}};
        }
    }

    void runSlicer()
    {
        const SlicerCommand command =
            buildSlicerCommand(_input.commandMode, _input.task, _input.letters, _input.params, _input.printer, _files);
        // The command's own key and subject become the failure, for example a missing model file
        // naming its letter.
        if (command.error)
            throw JobStop{false, command.error->textKey, command.error->subject};
        _reporter.report(SliceJobEvent::Kind::Tip, 0.0f, kSlicingTipKey);
        SlicerProcess slicer;
        if (!slicer.start(_input.slicerProgram, command.arguments))
            throw JobStop{false, kSlicerStartErrorKey, {}};
        followSlicer(slicer);
        // A non-zero exit is explained from the slicer's message, given whether the task's top is
        // taller than the printer's Z volume.
        if (slicer.exitCode() != 0) {
            const bool tall = slicerreason::tallerThanVolume(_input.taskBox._max.z, _input.printer.volumeZ);
            const JobFailureReason reason = slicerFailureReason(slicer.message(), tall);
            throw JobStop{false, reason.key, {}, reason.detail};
        }
        // Warnings are matched against each letter's contour and STL paths, so they can name the
        // letter.
        _result.slicerWarnings =
            slicerJobWarnings(slicer.warnings(), taskLetterFiles(_input.task, _input.letters, _files));
    }

    // Until the slicer ends: its progress goes to the dial; a cancel ends it; after its reported end it has
    // a bounded time to exit.
    void followSlicer(SlicerProcess& slicer)
    {
        bool endReported = false;
        Clock::time_point endReportedAt;
        for (;;) {
            if (_cancelled.load()) {
                // The slicer is ended before the cancel throws.
                slicer.terminate();
                stopWhenCancelled();
            }
            // A poll result of zero or less ends the loop; runSlicer checks the exit code
            // afterwards.
            if (slicer.poll() <= 0)
                return;
            float value = 0.0f;
            if (slicer.readProgress(value)) {
                // Only the first report of 1.0 or more starts the exit clock.
                if (value >= 1.0f && !endReported) {
                    endReported = true;
                    endReportedAt = Clock::now();
                }
                // Even a reported 1.0 is shown as 0.998.
                _reporter.report(SliceJobEvent::Kind::Progress, runningProgress(value), {});
            }
            // With the default exitWaitMs of 10000, a slicer still running 10 s after reporting
            // its end is terminated, and the job fails.
            if (endReported && millisecondsSince(endReportedAt) > _input.exitWaitMs) {
                slicer.terminate();
                throw JobStop{false, kSlicingErrorKey, {}};
            }
        }
    }

    void readGcode()
    {
        ParsedLayers layers;
        GcodeParser parser;
        // A non-zero return counts as a cancel when the flag is set, else as a failure.
        if (parser.loadFile(_files.gcode(), layers, &_cancelled) != 0) {
            stopWhenCancelled();
            throw JobStop{false, kSlicingErrorKey, {}};
        }
        stopWhenCancelled();
        auto model = std::make_shared<GcodeModel>(
            _files.gcode(), engine::Vec3(float(_input.printer.volumeX), float(_input.printer.volumeY),
                                         float(_input.printer.volumeZ)));
        model->build(layers);
        // A G-code without layers or without statistics fails the job.
        if (model->layerCount() < 1 || !model->stats())
            throw JobStop{false, kSlicingErrorKey, {}};
        const GcodeStats& stats = *model->stats();
        // The slicer's time estimate is raised by 10%: 60 minutes becomes 66.
        _result.printMinutes = stats.minutes * 1.1f;
        _result.filamentT1 = stats.metresT1;
        _result.filamentT0 = stats.metresT0;
        // The shown total depends on the printer type, while both extruder totals are kept for the
        // job file header.
        _result.materialMetres = shownFilamentMetres(_input.printer.typeCode, stats.metresT0, stats.metresT1);
        _result.layerCount = model->layerCount();
        _result.gcodePath = _files.gcode();
        // The preview is stored only after every check on it has passed.
        _result.preview = std::move(model);
    }

    void writeJobFiles()
    {
        XgcodeHeader header;
        fillXgcodeHeader(header, _config, _result.printMinutes, _result.filamentT0, _result.filamentT1);
        if (!writeXgcodeFile(_files.jobFile(), header, std::string(), _files.thumbnail(), _files.gcode()))
            throw JobStop{false, kJobFileErrorKey, {}};
        // Cancel is checked between the job file and the archive, so a cancelled job skips the
        // zipping.
        stopWhenCancelled();
        if (!zipSingleFile(_files.jobFile(), _files.uploadArchive(), nullptr))
            throw JobStop{false, kJobFileErrorKey, {}};
        _result.jobFilePath = _files.jobFile();
        _result.archivePath = _files.uploadArchive();
    }

    void end(const JobStop& stop)
    {
        const SliceJobTimings timings = _result.timings;
        // The result is reset, so a stopped job carries no partial estimates or paths, while the
        // timings of the steps that ran are kept.
        _result = SliceJobResult();
        _result.timings = timings;
        _result.state = stop.cancelled ? SliceJobState::Cancelled : SliceJobState::Failed;
        _result.errorKey = stop.key;
        _result.errorSubject = stop.subject;
        _result.errorDetail = stop.detail;
        _files.removeTemporaryFiles();
    }

    const SliceJobInput& _input;
    SliceJobReporter& _reporter;
    const std::atomic<bool>& _cancelled;
    JobFiles _files;
    SlicerConfig _config;
    SliceJobResult _result;
};

} // namespace

SliceJobResult runSliceJob(const SliceJobInput& input, SliceJobReporter& reporter, const std::atomic<bool>& cancelled)
{
    // Each call uses a fresh Worker, so nothing carries over from one job to the next.
    return Worker(input, reporter, cancelled).run();
}

} // namespace print
