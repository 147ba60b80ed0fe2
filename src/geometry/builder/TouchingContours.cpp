#include "geometry/builder/TouchingContours.h"

#include "geometry/BuildWork.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using ClipperLibX::cInt;

namespace {

// A corner by its place and by its contour and its index there; edge i of a contour runs from its corner i to
// the next one.
struct Corner {
    cInt x;
    cInt y;
    uint32_t contour;
    uint32_t index;
};

bool onSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b)
{
    if (p.Y < std::min(a.Y, b.Y) || p.Y > std::max(a.Y, b.Y) || p.X < std::min(a.X, b.X) || p.X > std::max(a.X, b.X))
        return false;
    const __int128 cross =
        static_cast<__int128>(b.X - a.X) * (p.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (p.X - a.X);
    return cross == 0;
}

// The corners sorted by one coordinate, then the other: `alongX` sorts them by x first.
class CornerOrder {
public:
    CornerOrder(std::vector<Corner> corners, bool alongX) : _corners(std::move(corners)), _alongX(alongX)
    {
        std::sort(_corners.begin(), _corners.end(),
                  [this](const Corner& a, const Corner& b) { return key(a) < key(b); });
    }

    // The corners from (lowMain, lowCross) to (highMain, highCross) in this order: on an edge along the
    // other axis (lowMain == highMain) exactly those on its line between its ends.
    std::pair<const Corner*, const Corner*> span(cInt lowMain, cInt lowCross, cInt highMain, cInt highCross) const
    {
        const auto before = [this](const Corner& c, const std::pair<cInt, cInt>& k) { return key(c) < k; };
        const auto after = [this](const std::pair<cInt, cInt>& k, const Corner& c) { return k < key(c); };
        const auto first = std::lower_bound(_corners.begin(), _corners.end(), std::pair(lowMain, lowCross), before);
        const auto last = std::upper_bound(first, _corners.end(), std::pair(highMain, highCross), after);
        return {_corners.data() + (first - _corners.begin()), _corners.data() + (last - _corners.begin())};
    }

private:
    std::pair<cInt, cInt> key(const Corner& c) const { return _alongX ? std::pair(c.x, c.y) : std::pair(c.y, c.x); }

    std::vector<Corner> _corners;
    bool _alongX;
};

// The corners an edge is tested against: those within its span, grown by `within`, along the axis where that
// span holds fewer.
std::pair<const Corner*, const Corner*> cornersBeside(const CornerOrder& byX, const CornerOrder& byY,
                                                      const IntPoint& from, const IntPoint& to, cInt within)
{
    const cInt lowX = std::min(from.X, to.X) - within;
    const cInt highX = std::max(from.X, to.X) + within;
    const cInt lowY = std::min(from.Y, to.Y) - within;
    const cInt highY = std::max(from.Y, to.Y) + within;
    constexpr cInt kLeast = std::numeric_limits<cInt>::min();
    constexpr cInt kMost = std::numeric_limits<cInt>::max();
    const auto alongX = lowX == highX ? byX.span(lowX, lowY, highX, highY) : byX.span(lowX, kLeast, highX, kMost);
    const auto alongY = lowY == highY ? byY.span(lowY, lowX, highY, highX) : byY.span(lowY, kLeast, highY, kMost);
    return alongX.second - alongX.first <= alongY.second - alongY.first ? alongX : alongY;
}

// Corner tests charged to the build's work a batch at a time: an outline of thousands of long edges side by
// side tests each against the corners across its whole span.
constexpr long long kTestsChargedAtOnce = 1 << 16;

} // namespace

bool contoursTouch(const Paths& contours, cInt within)
{
    const double withinSquared = static_cast<double>(within) * static_cast<double>(within);
    const auto touches = [within, withinSquared](const IntPoint& p, const IntPoint& a, const IntPoint& b) {
        return within == 0 ? onSegment(p, a, b) : squaredDistanceToSegment(p, a, b) <= withinSquared;
    };
    std::vector<Corner> corners;
    for (uint32_t c = 0; c < contours.size(); ++c)
        for (uint32_t i = 0; i < contours[c].size(); ++i)
            corners.push_back({contours[c][i].X, contours[c][i].Y, c, i});
    const CornerOrder byX(corners, true);
    const CornerOrder byY(std::move(corners), false);
    long long uncharged = 0;
    for (uint32_t c = 0; c < contours.size(); ++c) {
        const Path& path = contours[c];
        for (uint32_t i = 0; i < path.size(); ++i) {
            const uint32_t next = (i + 1) % static_cast<uint32_t>(path.size());
            const auto [first, last] = cornersBeside(byX, byY, path[i], path[next], within);
            uncharged += last - first;
            if (uncharged >= kTestsChargedAtOnce) {
                if (!chargeBuildWork(uncharged))
                    return false;
                uncharged = 0;
            }
            for (const Corner* k = first; k != last; ++k) {
                const bool endOfEdge = k->contour == c && (k->index == i || k->index == next);
                if (!endOfEdge && touches(IntPoint(k->x, k->y), path[i], path[next]))
                    return true;
            }
        }
    }
    chargeBuildWork(uncharged);
    return false;
}

bool partTouchingContours(const Paths& contours, Paths& parted)
{
    parted.clear();
    if (!chargeBuildWork(offsetWork(contours, -static_cast<double>(kTouchPartingUnits))))
        return false;
    try {
        ClipperLibX::ClipperOffset offset;
        offset.AddPaths(contours, ClipperLibX::jtMiter, ClipperLibX::etClosedPolygon);
        offset.Execute(parted, -static_cast<double>(kTouchPartingUnits));
    } catch (const ClipperLibX::clipperException&) {
        parted.clear();
        return false;
    }
    return true;
}
