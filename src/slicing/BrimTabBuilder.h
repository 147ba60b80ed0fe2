#pragma once

#include "engine/math/Vec2.h"
#include "geometry/OutlinePaths.h"

#include <array>
#include <vector>

// A place on a contour where a brim tab holds the print: the tab runs out from the site along two side rays.
struct BrimTabSite {
    engine::Vec2 direction;                 // unit vector pointing away from the material
    engine::Vec2 position;                  // millimetres, 0.2 mm out from the contour
    std::array<engine::Vec2, 3> tabPoints;  // end of the first side ray, tip, end of the second side ray
    int crossings = 0;                      // brim-loop crossings found on the side rays so far
};

// One point of a brim loop, either plain (site -1) or where the loop crosses a site's side ray.
struct BrimTabCrossing {
    int site = -1;  // index in the order of all sites, polygon by polygon
    engine::Vec2 point;
    engine::Vec2 sitePosition;
};

// Builds the first-layer brim tab loops of one outline record: a loop 2 mm outside the contours that, at
// every tab site it passes, runs in to the site and back out along the site's side rays.
class BrimTabBuilder {
public:
    using Polygon = std::vector<engine::Vec2>;

    explicit BrimTabBuilder(const Paths& paths);

    // Appends the tab loops (micrometres) to `out`.
    void build(Paths& out);

    // One site list per source polygon.
    void findTabSites();
    // Fills `sites` for one polygon; orientation is -1 for a clockwise polygon, else +1. Repeated points are
    // ignored; a polygon of fewer than three distinct points gets no site.
    static void analyseCorners(const Polygon& polygon, int orientation, std::vector<BrimTabSite>& sites);
    // Sets the site's tab points for the corner angle (radians), then moves its position out by 0.2 mm.
    static void makeTab(float angle, BrimTabSite& site, int orientation, bool straight);

    // Appends the crossings of the edge A-B with the side rays of the sites.
    void splitSegment(const engine::Vec2& A, const engine::Vec2& B, std::vector<BrimTabCrossing>& crossings,
                      int previousEdgeSite);
    // Gives every site that a loop crosses only once a second crossing next to the first.
    void pairSingleCrossings();
    void buildTabLoops(Paths& out) const;

    const std::vector<std::vector<BrimTabSite>>& sites() const { return _sites; }

    static constexpr float kTabSpacing = 20.0f;
    static constexpr float kTabSize = 2.0f;
    static constexpr float kHalfAngle = 0.5235988f;

private:
    static BrimTabSite makeSite(const engine::Vec2& C, const engine::Vec2& T, const engine::Vec2& N, float angle,
                                bool straight, int orientation);
    void loopCrossings(const Path& loop, std::vector<BrimTabCrossing>& records);
    const BrimTabSite& siteAt(int index) const;

    const Paths& _paths;
    ContourSet _polygons;
    std::vector<int> _orientations;
    Paths _brimLoops;
    std::vector<std::vector<BrimTabSite>> _sites;
    std::vector<std::vector<BrimTabCrossing>> _loopCrossings;
};
