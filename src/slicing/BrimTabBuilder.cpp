/*
 * Builds first-layer brim tab loops from one set of contour paths. The constructor turns the paths
 * into float polygons, records each polygon's orientation and forms the brim loops with
 * clipperUnionPaths. build then places tab sites along every polygon, records where each brim-loop
 * edge crosses a site's side rays, gives every site crossed only once a partner point, and
 * stitches the records into paths that run in to each site's position. Each step reads what the
 * one before filled, so the order in build is required. Integer path units are converted to
 * millimetres and back by a factor of 1000.
 */
#include "slicing/BrimTabBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

using engine::Vec2;

namespace {

constexpr float kMaxCornerAngle = 2.7925267f;  // 160 degrees
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// With kTabSize 2 these give rays of 10 mm, a start offset of 6 mm and a crossing reach of 5 mm.
constexpr float kRayLength = 5.0f * BrimTabBuilder::kTabSize;
constexpr float kPositionShift = 0.2f;
constexpr float kStartOffset = 3.0f * BrimTabBuilder::kTabSize;
constexpr float kCrossingReach = 2.5f * BrimTabBuilder::kTabSize;
constexpr float kOnSegmentTolerance = 0.0001f;

// The z part of the 2D cross product: positive when v turns counterclockwise from u.
float cross(const Vec2& u, const Vec2& v) { return u.x * v.y - u.y * v.x; }

// The polygon without repeated consecutive points and without a closing copy of its first point.
std::vector<Vec2> distinctPoints(const std::vector<Vec2>& polygon)
{
    std::vector<Vec2> points;
    for (const Vec2& p : polygon)
        if (points.empty() || !(points.back() == p))
            points.push_back(p);
    // The size check keeps one point of a polygon whose points are all equal.
    while (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    return points;
}

bool liesOnSegment(const Vec2& C, const Vec2& T, const Vec2& N)
{
    const bool inX = C.x >= std::min(T.x, N.x) - kOnSegmentTolerance && C.x <= std::max(T.x, N.x) + kOnSegmentTolerance;
    const bool inY = C.y >= std::min(T.y, N.y) - kOnSegmentTolerance && C.y <= std::max(T.y, N.y) + kOnSegmentTolerance;
    // The box test and the cross-product test share one absolute tolerance in millimetres, and the
    // cross product grows with the length of T-N.
    return inX && inY && std::fabs(cross(C - T, N - T)) < kOnSegmentTolerance;
}

IntPoint toUnits(const Vec2& p)
{
    // Millimetres to integer units, truncated toward zero: 1.2345 becomes 1234.
    return {static_cast<ClipperLibX::cInt>(p.x * 1000.0f), static_cast<ClipperLibX::cInt>(p.y * 1000.0f)};
}

} // namespace

BrimTabBuilder::BrimTabBuilder(const Paths& paths) : _paths(paths)
{
    intPathsToPolygons(_paths, _polygons);
    for (const auto& polygon : _polygons)
        _orientations.push_back(isClockwise(polygon) ? -1 : 1);
    clipperUnionPaths(_paths, _brimLoops, kTabSize);
}

void BrimTabBuilder::build(Paths& out)
{
    findTabSites();
    // One crossing list per brim loop, in the same order as _brimLoops.
    _loopCrossings.assign(_brimLoops.size(), {});
    for (size_t i = 0; i < _brimLoops.size(); ++i)
        loopCrossings(_brimLoops[i], _loopCrossings[i]);
    pairSingleCrossings();
    buildTabLoops(out);
}

void BrimTabBuilder::findTabSites()
{
    _sites.assign(_polygons.size(), {});
    for (size_t i = 0; i < _polygons.size(); ++i)
        analyseCorners(_polygons[i], _orientations[i], _sites[i]);
}

BrimTabSite BrimTabBuilder::makeSite(const Vec2& C, const Vec2& T, const Vec2& N, float angle, bool straight,
                                     int orientation)
{
    BrimTabSite site;
    Vec2 direction;
    // On a straight edge the direction is T→N turned a quarter turn; at a corner it is the mean of
    // the unit vectors from both neighbours to C.
    if (straight || liesOnSegment(C, T, N))
        direction = (N - T).rotateByAngle(Vec2::ZERO, -kHalfPi);
    else
        direction = ((C - N).getNormalized() + (C - T).getNormalized()) * 0.5f;
    site.direction = direction.getNormalized();
    site.position = C;
    makeTab(angle, site, orientation, straight);
    return site;
}

void BrimTabBuilder::makeTab(float angle, BrimTabSite& site, int orientation, bool straight)
{
    float half = kHalfAngle;
    // Only clockwise polygons at corners within 0.001 rad of a right angle get half the ray
    // spread.
    if (orientation == -1 && !straight && std::fabs(angle - kHalfPi) < 0.001f)
        half = kHalfAngle * 0.5f;
    const Vec2 first = site.direction.rotateByAngle(Vec2::ZERO, -half).getNormalized();
    const Vec2 second = site.direction.rotateByAngle(Vec2::ZERO, half).getNormalized();
    // The tip lies along the direction and the side rays on either side; all three start at C,
    // before the position moves out.
    site.tabPoints = {site.position + first * kRayLength, site.position + site.direction * kRayLength,
                      site.position + second * kRayLength};
    site.position += site.direction * kPositionShift;
    // splitSegment counts crossings from zero and stops at two.
    site.crossings = 0;
}

void BrimTabBuilder::analyseCorners(const Polygon& polygon, int orientation, std::vector<BrimTabSite>& sites)
{
    const std::vector<Vec2> P = distinctPoints(polygon);
    const size_t n = P.size();
    if (n < 3)
        return;
    // Indices wrap, so at(n) is the first point again.
    auto at = [&](size_t i) { return P[i % n]; };

    // The start site: the first sharp left-turning corner, else a point on the first edge.
    size_t m = 0;
    bool found = false;
    // k runs from 1 to n so every corner is tried once with both neighbours; only a left turn
    // sharper than kMaxCornerAngle qualifies.
    for (size_t k = 1; k <= n && !found; ++k) {
        const Vec2 T = at(k - 1), C = at(k), N = at(k + 1);
        const float angle = Vec2::angle(T - C, N - C);
        if (cross(C - T, N - C) > 0.0f && angle < kMaxCornerAngle) {
            sites.push_back(makeSite(C, T, N, angle, false, orientation));
            m = k;
            found = true;
        }
    }
    if (!found) {
        const Vec2 edge = P[1] - P[0];
        // The fallback site lies 6 mm along the first edge, capped at 90 % of it: an edge of 4 mm
        // gives 6/4 = 1.5, capped to 0.9, so 3.6 mm.
        const float e = std::min(kStartOffset / edge.length(), 0.9f);
        sites.push_back(makeSite(P[0] + edge * e, P[0], P[1], 0.0f, true, orientation));
    }

    // The walk starts at the start site's shifted position, so the first walked length is measured
    // from there.
    Vec2 T = sites.front().position;
    float walked = 0.0f;
    // i goes from m+1 to m+n, so each edge is walked once and the walk ends back at the start
    // corner.
    for (size_t i = m + 1; i <= m + n;) {
        const Vec2 C = at(i), N = at(i + 1);
        const float edgeLength = (C - T).length();
        walked += edgeLength;
        float corner = Vec2::angle(T - C, N - C);
        // angle lies in [0, pi], so adding pi puts every right-turning corner above
        // kMaxCornerAngle and it never becomes a site.
        if (cross(C - T, N - C) < 0.0f)
            corner += kPi;
        // A sharp corner is taken when the distance since the last site lies between 5 and 25 mm.
        if (corner < kMaxCornerAngle && walked > 5.0f && walked < kTabSpacing + 5.0f) {
            sites.push_back(makeSite(C, T, N, corner, false, orientation));
            walked = 0.0f;
        } else if (walked > kTabSpacing) {
            // The point is placed where 20 mm is reached: 15 mm walked before an edge of 10 mm
            // gives f = (20 - 15) / 10 = 0.5; the clamp keeps it inside the edge.
            const float f = std::clamp((kTabSpacing - (walked - edgeLength)) / edgeLength, 0.05f, 0.95f);
            const Vec2 point = T + (C - T) * f;
            sites.push_back(makeSite(point, T, C, 0.0f, true, orientation));
            walked = 0.0f;
            T = point;
            continue;  // walk the rest of the same edge
        }
        T = C;
        ++i;
    }

    // The walk can end on the start corner again, so a last site at the first one's position is
    // dropped; with more than three sites, so is a last one within 6 mm of the first.
    if (sites.size() > 1 && sites.back().position == sites.front().position)
        sites.pop_back();
    if (sites.size() > 3 && sites.back().position.distance(sites.front().position) < kStartOffset)
        sites.pop_back();
}

void BrimTabBuilder::loopCrossings(const Path& loop, std::vector<BrimTabCrossing>& records)
{
    if (loop.empty())
        return;
    std::vector<Vec2> L;
    L.reserve(loop.size());
    for (const IntPoint& p : loop)
        L.emplace_back(static_cast<float>(p.X) / 1000.0f, static_cast<float>(p.Y) / 1000.0f);

    // Each edge adds its crossings and then its end point; the last edge ends at L[0], so the
    // first point can appear at both ends of the records.
    records.push_back({-1, L[0], Vec2::ZERO});
    int previousEdgeSite = -1;
    for (size_t j = 0; j < L.size(); ++j) {
        const Vec2 A = L[j], B = L[(j + 1) % L.size()];
        std::vector<BrimTabCrossing> found;
        splitSegment(A, B, found, previousEdgeSite);
        if (found.empty()) {
            records.push_back({-1, B, Vec2::ZERO});
            continue;
        }
        // A crossing at the point just recorded replaces that plain record instead of repeating
        // the point.
        if (records.back().point == found.front().point)
            records.back() = found.front();
        else
            records.push_back(found.front());
        records.insert(records.end(), found.begin() + 1, found.end());
        // The edge's end point is added unless the last crossing lies within 0.01 mm of it.
        if (records.back().point.distance(B) > 0.01f)
            records.push_back({-1, B, Vec2::ZERO});
        // The next edge's search uses the site of this edge's first crossing.
        previousEdgeSite = found.front().site;
    }
}

void BrimTabBuilder::splitSegment(const Vec2& A, const Vec2& B, std::vector<BrimTabCrossing>& crossings,
                                  int previousEdgeSite)
{
    struct Hit {
        float t;
        int site;
        size_t polygon;
    };
    std::vector<Hit> hits;
    int siteIndex = 0;
    int sitesLookedAt = 0;
    for (size_t p = 0; p < _sites.size(); ++p) {
        for (BrimTabSite& site : _sites[p]) {
            const int index = siteIndex++;
            // Sites with two crossings are skipped, as are sites the edge passes with a negative
            // cross product.
            if (site.crossings >= 2 || cross(A - site.position, B - site.position) < 0.0f)
                continue;
            for (const Vec2& rayEnd : {site.tabPoints[0], site.tabPoints[2]}) {
                float t = 0.0f;
                if (Vec2::getSegmentPoint(A, B, site.position, rayEnd, &t)) {
                    hits.push_back({t, index, p});
                    // The count grows even when the hit is later dropped by the reach test.
                    ++site.crossings;
                }
            }
        }
        sitesLookedAt += static_cast<int>(_sites[p].size());
        // After each polygon's sites, the search stops once there are hits and the running count
        // of sites looked at equals previousEdgeSite.
        if (!hits.empty() && sitesLookedAt == previousEdgeSite)
            break;
    }

    // Sorting by t orders the hits along A-B; the stable sort keeps ray order for equal t.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
    const Hit* lastAccepted = nullptr;
    for (const Hit& hit : hits) {
        const Vec2 point = A + (B - A) * hit.t;
        const Vec2& position = siteAt(hit.site).position;
        // Hits 5 mm or more from the site's position are dropped, as is a hit of the same polygon
        // with a lower site index than the last accepted one.
        if (point.distance(position) >= kCrossingReach)
            continue;
        if (lastAccepted && lastAccepted->polygon == hit.polygon && hit.site < lastAccepted->site)
            continue;
        crossings.push_back({hit.site, point, position});
        lastAccepted = &hit;
    }
}

// The global index walks the lists subtracting their sizes: with lists of 3 and 4 sites, index 5
// is the second list's site 2.
const BrimTabSite& BrimTabBuilder::siteAt(int index) const
{
    for (const auto& list : _sites) {
        if (index < static_cast<int>(list.size()))
            return list[static_cast<size_t>(index)];
        index -= static_cast<int>(list.size());
    }
    return _sites.back().back();  // not reached: indices come from the site lists
}

void BrimTabBuilder::pairSingleCrossings()
{
    for (auto& records : _loopCrossings) {
        std::map<int, int> perSite;
        for (const BrimTabCrossing& record : records)
            if (record.site >= 0)
                ++perSite[record.site];

        std::vector<BrimTabCrossing> paired;
        const size_t n = records.size();
        for (size_t k = 0; k < n; ++k) {
            const BrimTabCrossing& record = records[k];
            // Only a site with exactly one crossing in this loop gets a partner.
            if (record.site < 0 || perSite[record.site] != 1) {
                paired.push_back(record);
                continue;
            }
            const Vec2 P = record.point;
            const Vec2 Q = records[(k + n - 1) % n].point;
            const Vec2 R = records[(k + 1) % n].point;
            // The partner goes toward the farther neighbour: at the midpoint when it is within 2
            // mm, else 1 mm from P, e.g. a neighbour 4 mm away gives a point 1 mm along; loop
            // order is kept by inserting it before or after P.
            const bool towardsBefore = P.distance(Q) > P.distance(R);
            const Vec2 neighbour = towardsBefore ? Q : R;
            const float reach = P.distance(neighbour);
            const Vec2 point = reach <= kTabSize ? (P + neighbour) * 0.5f : P + (neighbour - P) / reach;
            const BrimTabCrossing added{record.site, point, record.sitePosition};
            if (towardsBefore) {
                paired.push_back(added);
                paired.push_back(record);
            } else {
                paired.push_back(record);
                paired.push_back(added);
            }
        }
        records = std::move(paired);
    }
}

void BrimTabBuilder::buildTabLoops(Paths& out) const
{
    for (const auto& records : _loopCrossings) {
        const size_t n = records.size();
        // A loop that crosses no site produces no path.
        const auto first = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.site >= 0; });
        if (first == records.end())
            continue;
        const size_t i = static_cast<size_t>(first - records.begin());
        int currentSite = first->site;
        // The route begins at the first site's position and goes out to its crossing.
        std::vector<Vec2> working{first->sitePosition, first->point};
        Path path;
        for (size_t u = i + 1; u <= i + n; ++u) {
            const BrimTabCrossing& record = records[u % n];
            if (record.site < 0) {
                working.push_back(record.point);
            } else if (record.site == currentSite) {
                working.push_back(record.sitePosition);
                working.push_back(record.point);
            } else {
                working.push_back(record.point);
                working.push_back(record.sitePosition);
                for (const Vec2& p : working)
                    path.push_back(toUnits(p));
                working.clear();
                currentSite = record.site;
            }
        }
        // A loop whose crossings all belong to one site writes nothing.
        if (!path.empty())
            out.push_back(std::move(path));
    }
}
