/*
 * Turns slicer messages into language keys and checks, before slicing, whether a brim would leave
 * the plate. splitReasonCode splits a message into its reason code and the rest. Failure reasons
 * then choose a key for each code, and warnings look up the named model file among the letter
 * files. brimRefusal compares the task box and its brim bounds with the build volume.
 */
#include "print/job/JobRefusal.h"

#include "print/job/SliceJobTypes.h"
#include "print/plate/BuildVolume.h"

#include "slicing/SlicerReasons.h"

#include <algorithm>
#include <string_view>

namespace print {

namespace {

struct CodedMessage {
    std::string_view code;  // empty when the message starts with none
    std::string_view text;
};

// A reason code is a word of lower-case letters and hyphens ended by ": ".
CodedMessage splitReasonCode(std::string_view message)
{
    // For example, "no-room: text" splits into "no-room" and "text", while "Error: text" stays
    // whole because of the capital letter.
    const std::size_t colon = message.find(": ");
    const std::string_view code = message.substr(0, colon);
    // colon > 0 rejects a message that starts with ": ", whose code would be empty.
    const bool coded = colon != std::string_view::npos && colon > 0 &&
                       std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
    return coded ? CodedMessage{code, message.substr(colon + 2)} : CodedMessage{{}, message};
}

// Only x and y are compared, so height plays no part here.
bool leavesPlate(const engine::AABB& box, const engine::AABB& volume)
{
    return box._min.x < volume._min.x || box._max.x > volume._max.x || box._min.y < volume._min.y ||
           box._max.y > volume._max.y;
}

// The letter of the model file a coded warning's text starts with ("<file>: <text>"); null when it names none
// of them. A file's name may hold ": " itself, so the files are matched whole.
const LetterFile* warnedLetterFile(std::string_view text, const std::vector<LetterFile>& files)
{
    const auto names = [text](const LetterFile& file) {
        // Matching whole names handles a path such as "a: b.stl", whose first ": " would otherwise
        // end the name.
        return text.starts_with(file.path) && text.substr(file.path.size()).starts_with(": ");
    };
    const auto found = std::find_if(files.begin(), files.end(), names);
    return found == files.end() ? nullptr : &*found;
}

JobWarning jobWarning(const std::string& warning, const std::vector<LetterFile>& files)
{
    const auto [code, text] = splitReasonCode(warning);
    // Only this code with a known file becomes a keyed warning. Anything else keeps the full
    // message, code included.
    if (code == slicerreason::kFaceWalls)
        if (const LetterFile* file = warnedLetterFile(text, files))
            return {kFaceWallsKey, file->letter, {}};
    return {{}, {}, warning};
}

} // namespace

std::vector<JobWarning> slicerJobWarnings(const std::vector<std::string>& warnings,
                                          const std::vector<LetterFile>& files)
{
    std::vector<JobWarning> shown;
    shown.reserve(warnings.size());
    for (const std::string& warning : warnings)
        shown.push_back(jobWarning(warning, files));
    return shown;
}

JobFailureReason slicerFailureReason(const std::string& message, bool tallerThanVolume)
{
    const auto [code, text] = splitReasonCode(message);
    if (code == slicerreason::kTooTall)
        return {kTooTallKey, std::string(text)};
    if (code == slicerreason::kNoWallRoom)
        return {kNoWallRoomKey, {}};
    if (code == slicerreason::kNoPrimeRoom)
        return {kNoPrimeRoomKey, {}};
    if (code == slicerreason::kOffPlate)
        return {kOffPlateKey, {}};
    // A move outside the volume counts as too tall when the task rises above the build height, and
    // as off the plate otherwise.
    if (code == slicerreason::kOutsideVolume)
        return {tallerThanVolume ? kTooTallKey : kOffPlateKey, {}};
    return {kSlicingErrorKey, std::string(text)};
}

std::string brimRefusal(const SliceJobInput& input)
{
    // The check runs only in contour mode with a brim and a non-empty task box.
    if (input.params.slicerMode != 0 || !input.params.brim || input.taskBox.isEmpty())
        return {};
    const BuildVolume volume(input.printer.volumeX, input.printer.volumeY, input.printer.volumeZ);
    // Letters that already leave the plate are not reported here, so the brim is blamed only when
    // the letters alone fit.
    const bool lettersInside = !leavesPlate(input.taskBox, volume.box());
    return lettersInside && leavesPlate(brimBounds(input.taskBox), volume.box()) ? kBrimOffPlateKey : "";
}

} // namespace print
