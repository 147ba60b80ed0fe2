#pragma once

#include "print/job/JobRefusal.h"
#include "print/job/SlicerCommand.h"
#include "print/params/PrintParams.h"
#include "print/params/PrintTask.h"
#include "print/params/PrinterContext.h"

#include "engine/math/AABB.h"
#include "geometry/LetterModel.h"
#include "slicing/SlicerConfig.h"

#include <memory>
#include <string>
#include <vector>

class GcodeModel;

namespace print {

// Where a slicing job stands. Only the worker's final event moves a job out of Running or Cancelling.
enum class SliceJobState { Idle, Running, Cancelling, Finished, Failed, Cancelled };

// Everything a slicing job reads, copied on the main thread before its worker starts: the worker touches
// nothing else, so the scene may change its printers and letters meanwhile.
struct SliceJobInput {
    // The committed task; its model indices refer to `letters`.
    PrintTask task;
    // Copies of the task's letters.
    std::vector<LetterModel> letters;
    PrintParams params;
    PrinterContext printer;
    engine::AABB taskBox;
    float penWidth = 0.6f;
    SlicerCommandMode commandMode = SlicerCommandMode::PerTask;
    // The writable folder the job's files live in (ends in "/").
    std::string folder;
    // The slicer program started (the stand-in slicer by default).
    std::string slicerProgram;
    // Some letter does not rest on the plate: the user is told, the job goes on.
    bool floating = false;
    // How long the slicer may take to end after it reported its end (ms).
    int exitWaitMs = 10000;
};

// The snapshot of `task` over the scene's plate letters: the task's letters copied in task order and its
// model indices renumbered 0, 1, … (a letter's position, which numbers its files, is unchanged).
SliceJobInput snapshotTask(const PrintTask& task, const std::vector<LetterModel>& plateLetters);

// Wall-clock time of each step of a job, milliseconds.
struct SliceJobTimings {
    double config = 0.0;
    double contours = 0.0;
    double slicer = 0.0;
    double reading = 0.0;
    double jobFile = 0.0;
};

// What a job ends with; the main thread applies it.
struct SliceJobResult {
    SliceJobState state = SliceJobState::Failed;
    // Failed: the language key of the reason, what "%s" in it names, and text from the slicer shown after
    // it as it stands (each may be empty).
    std::string errorKey;
    std::string errorSubject;
    std::string errorDetail;
    // Finished: the slicer's warnings about the job, each shown on a line of its own beside the result.
    std::vector<JobWarning> slicerWarnings;
    float printMinutes = 0.0f; // already × 1.1
    float materialMetres = 0.0f;
    float filamentT1 = 0.0f;
    float filamentT0 = 0.0f;
    int layerCount = 0;
    std::string gcodePath;
    std::string jobFilePath;
    std::string archivePath;
    // The layer preview, built on the worker; its draw nodes are made on the main thread.
    std::shared_ptr<GcodeModel> preview;
    SliceJobTimings timings;
    // The slicer configuration as the job's parameters mapped it, before its file clamps the values.
    SlicerConfig config;
};

// A report of a running job, delivered on the main thread.
struct SliceJobEvent {
    enum class Kind { Tip, Progress, Overhang, Finished, Failed, Cancelled };
    int jobId = 0;
    Kind kind = Kind::Progress;
    float progress = 0.0f;
    std::string textKey; // Tip: the language key shown
    // Finished, Failed and Cancelled carry the result.
    std::shared_ptr<const SliceJobResult> result;

    bool isFinal() const { return kind == Kind::Finished || kind == Kind::Failed || kind == Kind::Cancelled; }
};

// What the print workspace offers in each state: the print button, and Send, Export and Preview of the
// result dialog (only for a finished job).
struct SliceJobButtons {
    bool print = true;
    bool send = false;
    bool exportJob = false;
    bool preview = false;
};
SliceJobButtons sliceJobButtons(SliceJobState state);

// Language keys of a job's tips and failures.
inline constexpr const char* kSlicingTipKey = "SLICING_TIP";
inline constexpr const char* kSlicingErrorKey = "SLICING_ERR";
inline constexpr const char* kSlicerStartErrorKey = "SLICER_START_ERR";
inline constexpr const char* kContourFileErrorKey = "CONTOUR_FILE_ERR";
inline constexpr const char* kJobFileErrorKey = "JOB_FILE_ERR";

// The filament shown: T0 alone for the two single-extruder printer types, else both extruders.
float shownFilamentMetres(const std::string& printerType, float metresT0, float metresT1);

// The slicer's progress as the dial shows it while the job still runs: 0 … 0.998, so the finish picture
// (from 0.999) appears only once the job has really ended.
float runningProgress(float reported);

} // namespace print
