#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class LetterModel;

namespace print {

class JobFiles;
struct PrintParams;
struct PrintTask;
struct PrinterContext;

// The path (mm) each letter asks the slicer to prime a tool with before its first use.
inline constexpr int kPreExtrudeLength = 300;

// Word for word: every letter is its own sequence with its own colour bands. Task: the letters share
// sequence 0 and the task's colour bands.
enum class SlicerCommandMode { PerModel, PerTask };

// Why no command could be built: a language key with "%s" and what it names.
struct SlicerCommandError {
    std::string textKey;
    std::string subject;
    std::string message() const;
};

// The slicer's argument vector: "rarorara.exe" (the name the slicer knows itself by; the program started
// is given to the runner apart), "-G" and the G-code path, "--config" and the configuration path,
// "--maxsize" and XxYxZ, then "--model" and one token per letter of the task. No arguments with an error.
struct SlicerCommand {
    std::vector<std::string> arguments;
    std::optional<SlicerCommandError> error;
};

// Each letter goes as its contour file (contour mode, when the file exists) or its STL file. Fails
// naming the letter when it has neither file, and naming the path when a path holds "*" (the slicer
// splits a model token at "*").
SlicerCommand buildSlicerCommand(SlicerCommandMode mode, const PrintTask& task,
                                 const std::vector<LetterModel>& plateModels, const PrintParams& params,
                                 const PrinterContext& printer, const JobFiles& files);

// A file the slicer may be given for a letter, and the letter as the user knows it.
struct LetterFile {
    std::string path;
    std::string letter;
};

// The files of each letter of the task (its contour file and its STL file) with the letter's label: its
// name, else its place in the task counted from 1.
std::vector<LetterFile> taskLetterFiles(const PrintTask& task, const std::vector<LetterModel>& plateModels,
                                        const JobFiles& files);

// Colour changes by height: (z in mm, extruder used from there up).
using ZExtruders = std::vector<std::pair<float, int>>;

// How many of the ten band extruders are 1 and how many 0 (other values count for neither).
void countSegmentExtruders(const std::array<int, 10>& extruders, int& ones, int& zeros);
// The extruder starting at z 0, then the extruder above each band's top (the band after the last counts as
// the last): eleven pairs. A letter's band tops are its fractions of its body height.
void listModelZExtruders(const LetterModel& letter, ZExtruders& list);
void listTaskZExtruders(const PrintTask& task, ZExtruders& list);
// "*zExtruders:z,e;z,e;…" in the C locale; nothing for an empty list.
void writeZExtruders(std::ostream& out, const ZExtruders& list);

} // namespace print
