/*
 * Tests whether a straight travel stays inside a letter's area: it crosses no outline and its
 * middle lies inside by the even-odd rule.
 */
#include "TravelArea.h"

#include <cmath>

namespace rarorara {

TravelArea::TravelArea(const Paths& area) : _area(area), _outlines(area) {}

bool TravelArea::holds(double ax, double ay, double bx, double by) const
{
    if (_area.empty() || _outlines.crosses(ax, ay, bx, by))
        return false;
    const IntPoint middle{std::llround((ax + bx) / 2.0), std::llround((ay + by) / 2.0)};
    int inside = 0;
    for (const Path& outline : _area) {
        const int where = ClipperLibX::PointInPolygon(middle, outline);
        if (where < 0)
            return true;  // on an outline: along the area's edge
        // A middle inside both an outline and its hole's outline flips back to outside.
        inside ^= where;
    }
    return inside != 0;
}

} // namespace rarorara
