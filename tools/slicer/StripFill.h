#pragma once

#include "SliceSettings.h"
#include "Toolpaths.h"

#include "geometry/OutlinePaths.h"

#include <vector>

namespace rarorara {

// Fills the strips a wall's loops leave where a stroke is too narrow for the loops that fit in it (a thin
// serif, the thin top of a bowl), side by side with the loops (`loops`, `loopUm` wide), never across a strip:
// a strip at least 1.5 pens wide gets a loop along it, as wide as the strip's area over the loop's length
// (0.5 to 1.5 pens), with square corners; what is left gets lines along its middle, as wide as it is (0.5 to
// 1.5 pens), their ends where their beads meet the section's outline (`section`: the letter's walls on
// the layer), cut where they would come within half a width of a line laid and without stretches shorter
// than half a millimetre; a stroke narrower than half a pen, where no such line fits, gets one line of half
// a pen along its middle. Strips narrower than a quarter pen stay empty.
void addStripLines(const Paths& strips, const Paths& section, const Paths& loops, double loopUm,
                   const SliceSettings& settings, std::vector<WidthLines>& out);

} // namespace rarorara
