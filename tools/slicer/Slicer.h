#pragma once

#include "CommandLine.h"
#include "SliceSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace rarorara {

// Told the part of the work done, rising, below 1.
using ProgressSink = std::function<void(float)>;
// Told what the user should know about a job that slices (a model printed other than it asks), in words.
using WarningSink = std::function<void(const std::string&)>;

// Slices the models of the command line into G-code text. Throws SlicerError on unreadable models.
std::string sliceToGcode(const CommandLine& line, const SliceSettings& settings, const ProgressSink& progress,
                         const WarningSink& warn);

// The whole run: reads the arguments (after the program name) and the configuration, slices and writes the
// G-code to "<-G path>.part", then renames it onto the -G path. Throws SlicerError; the .part file is
// removed on every failure.
void runSlicer(const std::vector<std::string>& arguments, const ProgressSink& progress, const WarningSink& warn);

} // namespace rarorara
