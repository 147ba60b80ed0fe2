#pragma once

#include "slicing/GcodeMove.h"

#include <vector>

// Print time and filament of a parsed G-code file.
struct GcodeStats {
    float minutes = 0.0f;
    float metresT1 = 0.0f;  // extruder code 1
    float metresT0 = 0.0f;  // extruder code 2

    void compute(const ParsedLayers& layers);
};

// Sets the minutes and metres of one path. The `lastE` values carry the extruders' filament positions
// from path to path.
void estimatePath(const std::vector<GcodeMove>& moves, float& minutes, double& metresT1, double& metresT0,
                  double& lastET1, double& lastET0);
