/*
 * Defines the zero constants and the overlap test for Rect, which counts touching edges as
 * overlap.
 */
#include "Geometry.h"

namespace engine {

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::intersectsRect(const Rect& r) const
{
    // Only strict gaps count as apart, so rectangles sharing an edge intersect.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

} // namespace engine
