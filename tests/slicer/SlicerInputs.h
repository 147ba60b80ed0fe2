#pragma once

#include "geometry/OutlinePaths.h"
#include "slicing/SlicerConfig.h"

#include <functional>
#include <string>
#include <vector>

// Inputs for runs of the stand-in slicer, and a way to run it.
namespace slicertest {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built slicer with the arguments (argv[0] added), its output and error captured through files
// in `folder`.
ProgramRun runSlicerProgram(const std::vector<std::string>& arguments, const std::string& folder);
std::string slicerProgram();

// A configuration file from the defaults, changed by `edit` before writing.
void writeConfig(const std::string& path, const std::function<void(SlicerConfig&)>& edit = {});
void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);

// A binary STL cube of the given size standing on the plate at (x, y); a box of the given height when one
// is given.
void writeCubeStl(const std::string& path, float size, float x, float y, float height = 0.0f);
// A binary STL square ring of the given outer size at (x, y), its walls `band` wide, standing on the plate.
void writeSquareRingStl(const std::string& path, float size, float x, float y, float band, float height);

// A square of the given size at (x, y), in millimetres as a contour file writes it ("x,y;" per point, the
// first point repeated). Counter-clockwise, or clockwise for a hole.
std::string squareLoop(int flag, float x, float y, float size, bool clockwise = false);

// A rectangle in micrometres from its corners in millimetres, counter-clockwise, or clockwise for a hole.
Path rectangleUm(double x0, double y0, double x1, double y1, bool hole = false);
// A square in micrometres from its corner and size in millimetres, as above.
Path squareUm(double corner, double size, bool hole = false);

// "--model" token of a file with the usual fields and `extra` fields behind them.
std::string modelToken(const std::string& file, const std::string& format, int sequence = 0,
                       const std::string& extra = "");

} // namespace slicertest
