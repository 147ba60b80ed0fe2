#pragma once

#include "editor/EditorPorts.h"
#include "geometry/OutlinePaths.h"
#include "import/TextOutlineParams.h"

#include <optional>

namespace editor {

// The outlines of a typed text, ready to replace the document's source and working outlines.
struct TextOutlines {
    OutlineGroups source;
    ContourSet working;
};

// Builds the text into new outlines, so the document's outlines stay as they are when it fails: nothing
// for an empty or blank text, an unusable font, or a text without any outline.
std::optional<TextOutlines> buildTextOutlines(const TextOutlineParams& params);
// As above, and a failure is told to the user.
std::optional<TextOutlines> buildTextOutlines(const TextOutlineParams& params, UserMessages& messages);

} // namespace editor
