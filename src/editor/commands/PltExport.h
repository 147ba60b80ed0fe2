#pragma once

#include "geometry/LetterModel.h"
#include "geometry/OutlinePaths.h"

#include "engine/math/AABB.h"

#include <array>
#include <string>
#include <vector>

// The plotter file (".plt") of the letters' cut outlines: coordinates in units of 0.025 mm, lines ended
// by CR LF.
namespace editor {

// The four cut-outline kinds in the order they are offered and written.
enum PltOutlineKind { PLT_TOP_INNER = 0, PLT_TOP_OUTER = 1, PLT_BOTTOM_INNER = 2, PLT_BOTTOM_OUTER = 3 };

// What the export options dialog returns.
struct OutlineExportOptions {
    bool topInner = false;
    bool topOuter = false;
    bool bottomInner = false;
    bool bottomOuter = false;
    // Scale fraction: the typed percentage / 100, negated for the sign "-".
    float offset = 0.0f;
};

// Per kind: some letter with a body face has at least one polyline of that kind.
std::array<bool, 4> availableOutlineKinds(const std::vector<LetterModel>& letters);

// The polylines of one list scaled by about 1 + k about the centre of the letter's body box `box`, a
// quarter less in the quadrant with the most corners; holes scale by 0.3 of that and small holes are grown
// by a fixed offset instead. `result` gets one polyline per polyline of `list`.
void buildPltPath(float k, const ContourSet& list, const engine::AABB& box, ContourSet& result);

// Appends every polyline with a point as one pen-up move to its first point, pen-down moves through the
// others and back to the first; coordinates are taken relative to (ox, oy).
void writePltPolyline(std::string& out, const ContourSet& list, float ox, float oy);

// The whole file: header, the chosen kinds of every letter with a body face, footer. Bottom kinds are drawn
// below the top ones by the height of all letters' bodies plus 50 mm.
std::string exportPlt(const OutlineExportOptions& options, const std::vector<LetterModel>& letters);

} // namespace editor
