#pragma once

#include "geometry/OutlinePaths.h"

#include <string>

namespace testsupport {

// The bold sans-serif system font found when the build was configured.
std::string glyphFontPath();
// A system font of CJK ideographs; empty when none was found.
std::string cjkFontPath();

// One contour set per character of a UTF-8 text set in the font at an em size of emMm millimetres,
// characters placed side by side by their advances; spaces give an empty set. Curves are flattened
// in font units. Throws std::runtime_error when the font cannot be read.
OutlineGroups glyphOutlines(const std::string& fontPath, const std::string& text, float emMm);

// The bounds of every contour of every character, as the editor hands them to the parameter panel.
engine::Vec4 outlineGroupsBounds(const OutlineGroups& groups);

} // namespace testsupport
