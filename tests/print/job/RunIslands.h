#pragma once

#include "engine/math/Vec2.h"

#include <cstddef>
#include <vector>

namespace print {

// One extruded run of a layer: an unbroken chain of beads, each a segment swept by a disc of its width (mm).
struct BeadRun {
    struct Bead {
        engine::Vec2 a;
        engine::Vec2 b;
        double width = 0.0;
    };
    std::vector<Bead> beads;

    // A loop: it ends within its width of where it began.
    bool closed() const;
};

// What a layer's runs make where they touch: the islands (runs whose beads touch one another's, directly or
// through other runs) and the strips (open runs whose beads touch, directly or through other open runs: the
// line or lines laid along one narrow strip, or the lines laid across it). A printer reaches each island
// and each strip at most once through a retraction.
struct RunIslands {
    int islands = 0;
    int strips = 0;
};

RunIslands countRunIslands(const std::vector<BeadRun>& layerRuns);

} // namespace print
