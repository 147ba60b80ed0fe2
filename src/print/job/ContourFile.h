#pragma once

#include "print/job/ContourLayers.h"

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

class LetterModel;
struct SlicerConfig;

namespace print {

class JobFiles;
struct PrintParams;
struct PrintTask;
struct SliceJob;

// The layer and loop lines of a contour file, each ended by CR LF, numbers in the C locale (floats with
// six significant digits). A loop lists its points in millimetres with the first repeated at the end.
void writeContourLayers(std::ostream& out, const std::vector<ContourLayer>& layers);
// A whole contour file: "version:1.0", "layerNum:", the layers. False when it cannot be opened, written
// or closed; then no file is left at `path`.
bool writeContourFile(const std::string& path, const std::vector<ContourLayer>& layers);

// The contour file of every letter of the task that has outline records and contour layers, over the
// task's layer tops planned once (upside-down letters turned over, brim tabs added to the first layer).
// A letter without contours gets no file (an old one of its name is removed) and goes to the slicer as
// STL. False when the layers cannot be planned, a task index has no letter, or a file cannot be written,
// and when a set `cancelled` flag stops the work (looked at between letters and between layers); the
// letter being cut then gets no file.
bool writeContourFiles(const PrintTask& task, const std::vector<LetterModel>& plateModels, const PrintParams& params,
                       const SlicerConfig& config, const SliceJob& job, const JobFiles& files,
                       const std::atomic<bool>* cancelled = nullptr);

} // namespace print
