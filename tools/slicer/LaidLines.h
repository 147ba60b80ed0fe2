#pragma once

#include "GridCells.h"
#include "geometry/OutlinePaths.h"

#include <vector>

namespace rarorara {

// The lines already laid on a layer (micrometres), for keeping others apart from them: their segments in a
// grid, each segment in every cell its bounds meet.
class LaidLines {
public:
    void add(const Path& line, bool closed, double widthUm);

    // Whether a point of a line `widthUm` wide keeps half of the wider width (and a margin) from every laid
    // line, or, with `besideBeads`, half of both widths (the two beads do not overlap).
    bool keepsApart(double x, double y, double widthUm, bool besideBeads) const;

private:
    struct Segment {
        IntPoint a;
        IntPoint b;
        double widthUm;
    };
    static double apart(double widthUm, double laidUm, bool besideBeads);

    // µm: the grid's cell, about two pens, so that a point's reach meets few cells and a cell holds few segments.
    static constexpr double kCellUm = 1000.0;

    std::vector<Segment> _segments;
    SegmentGrid _grid{kCellUm};
    double _widestUm = 0.0;
};

// The stretches of the open line whose points keep apart from the laid lines and from the line's own points
// more than two widths back along it (checked every quarter width, as keepsApart says), each an unbroken
// polyline along it, without those shorter than `shortestUm`.
Paths stretchesApart(const Path& line, double widthUm, const LaidLines& laid, bool besideBeads, double shortestUm);

} // namespace rarorara
