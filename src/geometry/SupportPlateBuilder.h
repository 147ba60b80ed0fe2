#pragma once

#include "geometry/ContourGroup.h"
#include "geometry/LetterModel.h"
#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"
#include "geometry/OutlineSet.h"

#include <cstdint>
#include <vector>

// Two points 1.2 mm apart across a ray, where it meets a contour.
struct RayHit {
    IntPoint low;
    IntPoint high;
};

// Casts a ray along the line y = start.Y toward +x (towardPositive) or -x onto the contour; the nearest
// crossing at or beyond the start gives the hit. Edges along the ray's line are skipped.
bool castHorizontalRay(bool towardPositive, const IntPoint& start, const Path& contour, RayHit& hit);
// As castHorizontalRay with x and y exchanged: toward +y (towardPositive) or -y along x = start.X.
bool castVerticalRay(bool towardPositive, const IntPoint& start, const Path& contour, RayHit& hit);
// Box area of a smaller than that of b.
bool compareBoxArea(const ContourGroup& a, const ContourGroup& b);

// Ties the separate solids of a character together with thin bridges lying on the build plate: the
// bridges' outlines and their 0.2 mm high plate mesh.
class SupportPlateBuilder {
public:
    float wallWidth = 0.0f;

    // Bridges between the bottom contours of different components (one id per contour) into plate and
    // shape. False, with nothing built, for fewer than two contours or when the build's work (BuildWork.h)
    // runs out or the build is called off.
    bool build(const Paths& contours, const std::vector<int32_t>& componentIds, MeshData& plate, OutlineShape& shape,
               float wall);
    // Appends one counter-clockwise four-point path per bridge found; false when the build's work runs out or
    // the build is called off.
    bool linkContours(Paths& bridges, const Paths& contours, const std::vector<int32_t>& componentIds);
    // One bridge from group `own` on `side` toward the nearest of its neighbours; bridge stays empty when
    // there is none. groupComponents holds the component of each group's inset path (-1 unknown).
    void addBridges(const Paths& insetContours, const std::vector<int32_t>& groupComponents,
                    std::vector<ContourGroup>& groups, int32_t own, const std::vector<int32_t>& neighbours, int side,
                    Path& bridge) const;
    static void fillOutlineShape(const Paths& bridges, OutlineShape& shape);
    // The plate 0.2 mm high over the area the bridges cover, bridges that touch or overlap as one piece; none
    // when the build's work runs out or the build is called off.
    static void triangulatePlate(const Paths& bridges, MeshData& plate);
};

// Builds the letter's plate from its bottom contours and the components of its first outline record, and
// appends the bridge paths to that record with the plate's component. A letter without outline records
// gets no plate: its plate could not be told apart from the body when sliced.
void addSupportPlate(LetterModel& letter, const Paths& bottomContours, float wallWidth);
