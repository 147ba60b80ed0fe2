#pragma once

#include "CommandLine.h"
#include "SliceSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace rarorara {

// Told the part of the work done, rising, below 1.
using ProgressSink = std::function<void(float)>;

// Slices the models of the command line into G-code text. Throws SlicerError on unreadable models.
std::string sliceToGcode(const CommandLine& line, const SliceSettings& settings, const ProgressSink& progress);

// The whole run: reads the arguments (after the program name) and the configuration, slices and writes the
// G-code to "<-G path>.part", then renames it onto the -G path. Throws SlicerError; the .part file is
// removed on every failure.
void runSlicer(const std::vector<std::string>& arguments, const ProgressSink& progress);

} // namespace rarorara
