#pragma once

#include "print/job/SlicerCommand.h"

#include <string>
#include <vector>

namespace print {

struct SliceJobInput;

// Language keys of the reasons the program names when a job cannot be printed.
inline constexpr const char* kOffPlateKey = "SLICING_OFF_PLATE";
inline constexpr const char* kTooTallKey = "SLICING_TOO_TALL";
inline constexpr const char* kNoWallRoomKey = "SLICING_NO_WALL_ROOM";
inline constexpr const char* kNoPrimeRoomKey = "SLICING_NO_PRIME_ROOM";
inline constexpr const char* kBrimOffPlateKey = "PRINT_BRIM_OUT";
// A job's warning about one letter, "%s" the letter.
inline constexpr const char* kFaceWallsKey = "SLICING_FACE_WALLS";

// Why a job failed as the user reads it: a language key, and text from outside shown after it as it
// stands (empty when the key says it all).
struct JobFailureReason {
    std::string key;
    std::string detail;
};

// The reason of a slicer that ended with an error, from the reason code its message starts with
// ("<code>: <text>", slicing/SlicerReasons.h), never from its words: a code the program can name gets its
// key (a model too tall keeps the slicer's text, which names the model's height); any other code, or a
// message without one, is "SLICING_ERR" with the slicer's text after it. `tallerThanVolume`: the task's
// top lies above the build height, so a move the slicer finds outside the volume is the letters' height.
JobFailureReason slicerFailureReason(const std::string& message, bool tallerThanVolume);

// A slicer's warning as the user reads it: a language key with "%s" and the letter it names, or, when the
// program cannot name it, the slicer's own text (key empty).
struct JobWarning {
    std::string key;
    std::string subject;
    std::string text;

    bool operator==(const JobWarning&) const = default;
};

// One warning for each the slicer wrote, in its order. A warning coded for one model ("<code>: <model
// file>: <text>", slicing/SlicerReasons.h) whose code the program names and whose file is one of `files`
// names that file's letter, never the file; any other keeps the slicer's text.
std::vector<JobWarning> slicerJobWarnings(const std::vector<std::string>& warnings,
                                          const std::vector<LetterFile>& files);

// Why the job must not be sliced as set up, found before the slicer runs; empty when nothing stands in
// the way. In contour mode with a brim, letters inside the plate whose brim (the growth the build volume's
// brim check uses) leaves it give kBrimOffPlateKey.
std::string brimRefusal(const SliceJobInput& input);

} // namespace print
