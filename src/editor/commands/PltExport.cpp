/*
 * Turns the letters' cut-outline polylines into HP-GL plotter text. exportPlt walks the letters
 * that have body faces. For each chosen outline kind it calls buildPltPath and then
 * writePltPolyline, reusing one ContourSet buffer. buildPltPath scales each polyline about the
 * centre of the letter's body box: quadrantsOf splits that box, and countCorners with
 * quadrantFactors lowers the factor where corners crowd. Holes get a smaller share, and small ones
 * go to growPolyline for a true offset instead. Bottom kinds are shifted down by the height of all
 * bodies plus a gap.
 */
#include "editor/commands/PltExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace editor {
namespace {

using engine::Vec2;

// A point whose neighbours make an angle below 170 degrees with it is a corner.
constexpr float kCornerAngle = 2.9670596f;
// Plotter steps per millimetre; toPlotterUnits truncates toward zero, so 12.34 mm gives 493.6 and
// then 493.
constexpr float kUnitsPerMm = 40.0f;
// Distance of the bottom outlines below the top ones, beyond the letters' height.
constexpr float kBottomGap = 50.0f;
// Outer contours get this share of the offset.
constexpr float kOuterShare = 0.9f;

// One quarter of a letter's box in the plane; points on its edges belong to it.
struct Quadrant {
    Vec2 min;
    Vec2 max;

    // Edges are inclusive, so a point on a dividing line lies in two quadrants and the centre lies
    // in all four; a point outside the box lies in none and is neither counted nor scaled.
    bool contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Lower left, upper left, upper right, lower right of the box about its centre.
std::array<Quadrant, 4> quadrantsOf(const engine::AABB& box, const Vec2& c)
{
    // Only x and y of the box are used. For x 0..10, y 0..20 and centre (5, 10), the upper left
    // quadrant runs from (0, 10) to (5, 20).
    const Vec2 lo(box._min.x, box._min.y);
    const Vec2 hi(box._max.x, box._max.y);
    return {{{lo, c}, {Vec2(lo.x, c.y), Vec2(c.x, hi.y)}, {c, hi}, {Vec2(c.x, lo.y), Vec2(hi.x, c.y)}}};
}

// Corners per quadrant, each counted in the first quadrant that holds it.
std::array<int, 4> countCorners(const ContourSet& list, const std::array<Quadrant, 4>& quadrants)
{
    std::array<int, 4> counts{};
    for (const std::vector<Vec2>& polyline : list) {
        const std::size_t n = polyline.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2& p = polyline[i];
            // Neighbour indices wrap, so the polyline counts as closed: for i = 0 the previous
            // point is the last one.
            const float angle = (polyline[(i + n - 1) % n] - p).getAngle(polyline[(i + 1) % n] - p);
            if (std::fabs(angle) >= kCornerAngle)
                continue;
            const auto holder = std::find_if(quadrants.begin(), quadrants.end(),
                                             [&](const Quadrant& q) { return q.contains(p); });
            if (holder != quadrants.end())
                ++counts[static_cast<std::size_t>(holder - quadrants.begin())];
        }
    }
    return counts;
}

// k in the quadrant with the fewest corners, down to 0.75 k in the one with the most.
std::array<float, 4> quadrantFactors(float k, const std::array<int, 4>& corners)
{
    // When all four counts are equal the formula would divide by zero, so every quadrant gets k.
    // With counts {0, 2, 4, 4} and k = 0.2 the factors are 0.2, 0.175, 0.15, 0.15.
    const auto [fewest, most] = std::minmax_element(corners.begin(), corners.end());
    std::array<float, 4> factors;
    for (std::size_t q = 0; q < 4; ++q)
        factors[q] = *fewest == *most ? k
                                      : k - float(corners[q] - *fewest) * k / float(*most - *fewest) * 0.25f;
    return factors;
}

// |twice the signed area| by the shoelace sum; 0 below three points.
float twiceArea(const std::vector<Vec2>& polyline)
{
    if (polyline.size() < 3)
        return 0.0f;
    // For the square (0,0), (10,0), (10,10), (0,10) the terms are 0, 100, 100, 0, giving 200.
    // buildPltPath compares this doubled value, not the area, with its thresholds.
    float sum = 0.0f;
    for (std::size_t i = 0; i < polyline.size(); ++i) {
        const Vec2& a = polyline[i];
        const Vec2& b = polyline[(i + 1) % polyline.size()];
        sum += a.x * b.y - a.y * b.x;
    }
    return std::fabs(sum);
}

// The polyline offset alone by `distanceMm` with round joins; false unless that gives exactly one path.
bool growPolyline(const std::vector<Vec2>& polyline, float distanceMm, std::vector<Vec2>& grown)
{
    Path path;
    for (const Vec2& p : polyline) {
        IntPoint point;
        if (!mmToUnits(p.x, point.X) || !mmToUnits(p.y, point.Y))
            return false;
        path.push_back(point);
    }
    ClipperLibX::ClipperOffset offset(2.0, 0.25);
    offset.AddPath(path, ClipperLibX::jtRound, ClipperLibX::etClosedPolygon);
    Paths solution;
    // The distance is multiplied by 1000 and truncated to a whole number before the offset runs:
    // 0.24 mm becomes 240.
    offset.Execute(solution, static_cast<double>(static_cast<ClipperLibX::cInt>(distanceMm * 1000.0f)));
    // An offset may split a polygon or erase it; anything but one non-empty path counts as
    // failure, and `grown` stays untouched.
    if (solution.size() != 1 || solution.front().empty())
        return false;
    grown.clear();
    for (const IntPoint& point : solution.front())
        grown.emplace_back(unitsToMm(point.X), unitsToMm(point.Y));
    return true;
}

int toPlotterUnits(float mm) { return static_cast<int>(mm * kUnitsPerMm); }

void appendMove(std::string& out, const char* pen, const Vec2& p, float ox, float oy)
{
    char line[64];
    // Pen command, then whole units relative to (ox, oy): pen "PD", point (12.5, 3) and origin (0,
    // 0) give "PD500 120;" followed by CR LF.
    const int length = std::snprintf(line, sizeof line, "%s%d %d;\r\n", pen, toPlotterUnits(p.x - ox),
                                     toPlotterUnits(p.y - oy));
    out.append(line, static_cast<std::size_t>(length));
}

} // namespace

std::array<bool, 4> availableOutlineKinds(const std::vector<LetterModel>& letters)
{
    // A letter without body faces never marks a kind, matching the letters exportPlt skips; an
    // empty list gives all false.
    std::array<bool, 4> available{};
    for (const LetterModel& letter : letters) {
        if (letter.body.faces.empty())
            continue;
        available[PLT_TOP_INNER] = available[PLT_TOP_INNER] || !letter.topInnerCut.empty();
        available[PLT_TOP_OUTER] = available[PLT_TOP_OUTER] || !letter.topOuterCut.empty();
        available[PLT_BOTTOM_INNER] = available[PLT_BOTTOM_INNER] || !letter.bottomInnerCut.empty();
        available[PLT_BOTTOM_OUTER] = available[PLT_BOTTOM_OUTER] || !letter.bottomOuterCut.empty();
    }
    return available;
}

void buildPltPath(float k, const ContourSet& list, const engine::AABB& box, ContourSet& result)
{
    const engine::Vec3 centre = box.getCenter();
    const Vec2 c(centre.x, centre.y);
    const std::array<Quadrant, 4> quadrants = quadrantsOf(box, c);
    const std::array<float, 4> factors = quadrantFactors(k, countCorners(list, quadrants));

    // Old contents of `result` are dropped and one empty slot is made per input polyline, so the
    // caller may pass the same buffer every time.
    result.assign(list.size(), {});
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::vector<Vec2>& polyline = list[i];
        // d is the share of the quadrant factor. It is 1 for polylines that isClockwise rejects
        // and 0.3 for those it accepts. It is negative for accepted ones whose doubled area is
        // under 5000, which marks them for growing instead.
        float d = 1.0f;
        float growth = 0.0f;
        if (isClockwise(polyline)) {
            d = 0.3f;
            const float area = twiceArea(polyline);
            if (area < 1000.0f) {
                // Doubled area 400 gives d = -0.6, so the offset is (1 + 0.6) × 0.15 = 0.24 mm;
                // doubled area 3000 in the next branch gives d = -0.4 and 1.4 × 0.12 = 0.168 mm.
                d = (area - 1000.0f) / 1000.0f;
                growth = 0.15f;
            } else if (area < 5000.0f) {
                d = (area - 5000.0f) / 5000.0f;
                growth = 0.12f;
            }
        }
        // When growing fails the polyline is copied; a negative d then leaves that copy unscaled.
        if (growth > 0.0f && growPolyline(polyline, (1.0f - d) * growth, result[i]))
            continue;
        result[i] = polyline;
        if (d < 0.0f)
            continue;
        for (Vec2& p : result[i]) {
            // The original point is kept so each containing quadrant scales from it; on a dividing
            // line the last such quadrant sets the result, while countCorners counted the point in
            // the first. With centre (5, 10), factor 0.2 and d = 1, the point (15, 10) moves to
            // (17, 10); a hole with d = 0.3 uses 1.06 instead.
            const Vec2 source = p;
            for (std::size_t q = 0; q < 4; ++q)
                if (quadrants[q].contains(source))
                    p = c + (source - c) * (factors[q] * d + 1.0f);
        }
    }
}

void writePltPolyline(std::string& out, const ContourSet& list, float ox, float oy)
{
    for (const std::vector<Vec2>& polyline : list) {
        if (polyline.empty())
            continue;
        // The first point is reached with the pen up, and the path is closed by drawing back to
        // it; a one-point polyline draws a zero-length stroke.
        appendMove(out, "PU", polyline.front(), ox, oy);
        for (std::size_t i = 1; i < polyline.size(); ++i)
            appendMove(out, "PD", polyline[i], ox, oy);
        appendMove(out, "PD", polyline.front(), ox, oy);
    }
}

std::string exportPlt(const OutlineExportOptions& options, const std::vector<LetterModel>& letters)
{
    // HP-GL header: initialise, absolute coordinates, pen 1, pen up at the origin.
    std::string out = "IN;\r\nPA;\r\nSP1;\r\nPU0,0;\r\n";
    engine::AABB all;
    // The box merges every letter's body, including faceless letters that are skipped below.
    for (const LetterModel& letter : letters)
        all.merge(letter.body.getAABB());
    // Passed as oy, this is subtracted from every y, so bottom outlines land below the top ones:
    // bodies spanning y 0 to 80 give a shift of 130.
    const float bottomShift = (all._max.y - all._min.y) + kBottomGap;

    const float k = options.offset;
    ContourSet scaled;
    // buildPltPath reassigns `scaled` on every call before it is written, so nothing carries over
    // between kinds or letters.
    const auto writeKind = [&](bool chosen, float factor, const ContourSet& list, const engine::AABB& box, float oy) {
        if (!chosen)
            return;
        buildPltPath(factor, list, box, scaled);
        writePltPolyline(out, scaled, 0.0f, oy);
    };
    for (const LetterModel& letter : letters) {
        if (letter.body.faces.empty())
            continue;
        const engine::AABB& box = letter.body.getAABB();
        writeKind(options.topInner, k, letter.topInnerCut, box, 0.0f);
        // Outer contours scale by 0.9 k: k = 0.2 gives 0.18.
        writeKind(options.topOuter, kOuterShare * k, letter.topOuterCut, box, 0.0f);
        writeKind(options.bottomInner, k, letter.bottomInnerCut, box, bottomShift);
        writeKind(options.bottomOuter, kOuterShare * k, letter.bottomOuterCut, box, bottomShift);
    }
    out += "PU0, 0;\r\nPA;\r\nSP0;\r\n";
    return out;
}

} // namespace editor
