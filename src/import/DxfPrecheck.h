#pragma once

#include <istream>
#include <string>

// A first pass over the group code / value pairs of an ASCII DXF file, before the DXF reader sees it:
// the reader sizes its arrays from counts in entity headers, does not notice a cut-off file and never
// returns from a line longer than its buffer, so all of these are rejected here.
struct DxfPrecheckResult {
    bool ok = true;
    int line = 0;        // 1-based line of the fault, 0 when it concerns the whole file
    std::string problem; // short description for the log
};

// The stream is read to its end. Entities whose declared item counts (control points, knots, fit points,
// vertices) differ from the items they hold are rejected: the reader would fill or drop items silently.
// So are lines longer than the reader's buffer and splines of a degree above what is read, naming the line.
DxfPrecheckResult precheckDxf(std::istream& in);
