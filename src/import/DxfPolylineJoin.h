#pragma once

#include "geometry/OutlinePaths.h"

#include <string>
#include <vector>

// Chains the open polylines of a drawing whose ends meet, in the drawing's order: each polyline in turn takes
// the first later polyline of its layer that touches one of its ends (its end to the other's start, end to end,
// start to end, start to start, in that order of preference), until its ends meet or nothing touches.
// Points match when their coordinates truncated to 0.001 mm agree. Polylines marked closed, and polylines whose
// ends already meet, are never extended; marked ones are never taken either. The three lists stay index for index.
void joinOpenPolylines(ContourSet& polylines, std::vector<std::string>& layers, std::vector<bool>& closed);
