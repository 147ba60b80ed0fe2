#pragma once

#include "geometry/OutlinePaths.h"

#include <algorithm>

namespace testcontours {

// The clipping module's own union of the paths under the filling.
inline Paths clipperUnion(const Paths& paths, ClipperLibX::PolyFillType fillType)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(paths, ClipperLibX::ptSubject, true);
    Paths out;
    clipper.Execute(ClipperLibX::ctUnion, out, fillType, fillType);
    return out;
}

// Axis-aligned rectangle in millimetres as a counter-clockwise path in units (clockwise when hole).
inline Path rectangle(double minX, double minY, double maxX, double maxY, bool hole = false)
{
    auto unit = [](double mm) { return static_cast<ClipperLibX::cInt>(mm * 1000.0); };
    Path path{{unit(minX), unit(minY)}, {unit(maxX), unit(minY)}, {unit(maxX), unit(maxY)}, {unit(minX), unit(maxY)}};
    if (hole)
        std::reverse(path.begin(), path.end());
    return path;
}

inline Path square(double size, double x = 0.0, double y = 0.0, bool hole = false)
{
    return rectangle(x, y, x + size, y + size, hole);
}

// A square of `outer` mm with a centred square hole of `inner` mm, its lower left corner at (x, 0).
inline Paths squareRing(double outer, double inner, double x = 0.0)
{
    const double margin = (outer - inner) / 2.0;
    return {square(outer, x), square(inner, x + margin, margin, true)};
}

} // namespace testcontours
