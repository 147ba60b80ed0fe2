#pragma once

#include <string>

// Imports the file at `path` as `kind` (drawing, svg, stl; letters, build, fillet, text or cancel) and says how it went in one line
// (ImportProbe.cpp); empty when no reader takes the file.
std::string importOutcome(const std::string& kind, const std::string& path);
