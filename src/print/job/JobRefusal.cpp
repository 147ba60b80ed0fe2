#include "print/job/JobRefusal.h"

#include "print/job/SliceJobTypes.h"
#include "print/plate/BuildVolume.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace print {

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool mentionsAny(const std::string& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&text](const char* word) { return text.find(word) != std::string::npos; });
}

bool leavesPlate(const engine::AABB& box, const engine::AABB& volume)
{
    return box._min.x < volume._min.x || box._max.x > volume._max.x || box._min.y < volume._min.y ||
           box._max.y > volume._max.y;
}

} // namespace

JobFailureReason slicerFailureReason(const std::string& message, bool tallerThanVolume)
{
    const std::string text = lowerCase(message);
    if (mentionsAny(text, {"waste wall", "purge wall"}))
        return {kNoWallRoomKey, {}};
    if (mentionsAny(text, {"too tall", "taller", "build height"}) ||
        (tallerThanVolume && mentionsAny(text, {"tall", "height", "above", "build volume", "outside"})))
        return {kTooTallKey, {}};
    if (mentionsAny(text, {"off the plate", "outside the plate", "beyond the plate", "leaves the plate",
                           "off the bed", "outside the bed", "build volume"}))
        return {kOffPlateKey, {}};
    return {kSlicingErrorKey, message};
}

std::string brimRefusal(const SliceJobInput& input)
{
    if (input.params.slicerMode != 0 || !input.params.brim || input.taskBox.isEmpty())
        return {};
    const BuildVolume volume(input.printer.volumeX, input.printer.volumeY, input.printer.volumeZ);
    const bool lettersInside = !leavesPlate(input.taskBox, volume.box());
    return lettersInside && leavesPlate(brimBounds(input.taskBox), volume.box()) ? kBrimOffPlateKey : "";
}

} // namespace print
