#pragma once

#include "geometry/builder/LetterBuilder.h"
#include "geometry/builder/LetterParams.h"

#include <string>
#include <vector>

// The warning Make 3D shows when its letters did not all come out as set: what happened to each such letter
// and why, with the remedies the panel can still give from the values the letters were built with.
namespace editor {

// The text of the key with its "%d" replaced by the number.
std::string textWithNumber(const char* key, size_t number);
// The text with "%1", "%2", ... replaced by the values in order.
std::string textWithValues(const std::string& text, const std::vector<std::string>& values);

// The outline groups as the user knows them, ", " between: their typed characters when there is one per group
// (with their place in the text, from 1, for a character typed more than once), else "outline N" in the
// user's language, N their place in the outlines (from 1).
std::string characterNames(const std::vector<size_t>& groups, const std::vector<std::string>& characters,
                           size_t groupCount);

// What a build was given that its warning reads: its parameters, the outline scale it was built at and the
// typed character of each outline group (none for a drawing).
struct BuiltFrom {
    const LetterParams& params;
    float outlineScale;
    const std::vector<std::string>& characters;
    size_t groupCount;
};

// The warning after a build that was not refused: one line per letter left out, built in part not as set or
// built with a plain top for its fillet, in the outlines' order, each with its cause where the build names
// one and the remedies the panel can give for it. The outline headline leads only when no line names a cause;
// a letter of no known cause is said to have none, and the letters that were built are named. "" when every
// letter came out as set.
std::string buildWarning(const LetterBuildResult& result, const BuiltFrom& from);

} // namespace editor
