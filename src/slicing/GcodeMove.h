#pragma once

#include "engine/math/Vec3.h"

#include <cstdint>
#include <vector>

// One recorded G-code move.
struct GcodeMove {
    engine::Vec3 position;     // millimetres, as written plus the G92 offset
    float feed = 0.0f;         // last F seen, millimetres per minute
    double e = 0.0;            // absolute filament position of the move's extruder, millimetres
    uint8_t extruderCode = 2;  // 2 = first extruder (T0), 1 = second extruder (T1)
    uint8_t isModel = 1;       // 1 = model move, 0 = support move
};

// Moves printed with one layer thickness (layer height times extrusion ratio).
struct GcodePath {
    float thickness = 0.0f;
    std::vector<GcodeMove> moves;
};

using ParsedLayer = std::vector<GcodePath>;
using ParsedLayers = std::vector<ParsedLayer>;
