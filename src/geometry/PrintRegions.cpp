#include "geometry/OutlineSet.h"

#include <optional>

namespace {

constexpr float CLEANUP_MM = 0.05f;

// The base contours offset by mm (truncated to units); empty for an unusable distance.
Paths offsetBase(const OutlineShape& base, float mm)
{
    Paths out;
    ClipperLibX::cInt units = 0;
    if (mmToUnits(mm, units))
        clipperOffsetPaths(base.paths, out, static_cast<float>(units), CLEANUP_MM);
    return out;
}

// Even-odd union of an inner and an outer outline: the ring between them.
Paths ring(const Paths& inner, const Paths& outer)
{
    Paths out;
    ContourSet unused;
    clipperUnionTwo(inner, outer, out, unused);
    return out;
}

// The paths of record r, lying above h, evaluated at h; r's own paths where no offset applies.
Paths interpolatedRegion(const OutlineShape& r, const OutlineShape& base, float h)
{
    const bool interpolate = r.offset != r.endOffset && r.z != r.endZ;
    const float t = interpolate ? (r.z - h) / (r.z - r.endZ) : 0.0f;
    const float o = r.offset + (r.endOffset - r.offset) * t;
    if (r.kind != 1)
        return o != 0.0f ? offsetBase(base, o) : r.paths;
    const float w = o + r.width + (r.endWidth - r.width) * t;
    if (o == 0.0f)
        return w != 0.0f ? ring(r.paths, offsetBase(base, w)) : r.paths;
    return w == o ? offsetBase(base, o) : ring(offsetBase(base, o), offsetBase(base, w));
}

} // namespace

void OutlineShape::buildRegion(const OutlineShape& base, OutlineShape& out) const
{
    if (kind == 1) {
        if (offset + width != offset)
            out.paths = ring(offset == 0.0f ? paths : offsetBase(base, offset), offsetBase(base, offset + width));
    } else if (offset != 0.0f) {
        out.paths = offsetBase(base, offset);
    }
}

void buildPrintRegions(const OutlineSet& set, float h, std::vector<OutlineShape>& out)
{
    std::optional<float> level;
    for (const OutlineShape& r : set.shapes) {
        if (level && r.z > *level)
            break;
        if (!(r.z >= h)) // below the layer (or no height)
            continue;
        if (!level)
            level = r.z;
        OutlineShape c = r;
        c.z = h;
        if (r.z == h)
            r.buildRegion(set.base, c);
        else
            c.paths = interpolatedRegion(r, set.base, h);
        c.pathCount = static_cast<int32_t>(c.paths.size());
        if (r.z == h || c.pathCount > 0)
            out.push_back(std::move(c));
    }
}
