/*
 * Converts contour offsets from millimetres to units and triangulates contours, or the band
 * between two contour sets, flat at z 0.
 */
#include "geometry/builder/ContourOffset.h"

#include "geometry/Triangulation.h"

Paths offsetContours(const Paths& contours, float d)
{
    Paths out;
    ClipperLibX::cInt units = 0;
    // When the distance does not convert, out stays empty.
    if (mmToUnits(d, units))
        clipperOffsetPaths(contours, out, static_cast<float>(units), CLEAN_UP_MM);
    return out;
}

bool triangulatePaths(const Paths& contours, MeshData& mesh)
{
    ContourSet polylines;
    intPathsToPolygons(contours, polylines);
    return triangulateContours(polylines, mesh, "npQYYz");
}

bool triangulateRing(const Paths& a, const Paths& b, MeshData& mesh)
{
    Paths band;
    ContourSet polylines;
    // The band's even-odd outline lands in polylines, which is what gets triangulated.
    clipperRingBand(a, b, band, polylines);
    return triangulateContours(polylines, mesh, "npQYYz");
}
