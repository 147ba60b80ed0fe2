#include "geometry/builder/TouchingContours.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

using ClipperLibX::cInt;

namespace {

// A corner by its contour and its place there; edge i of a contour runs from its corner i to the next one.
struct Corner {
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

} // namespace

bool contoursTouch(const Paths& contours)
{
    std::vector<Corner> corners;
    for (uint32_t c = 0; c < contours.size(); ++c)
        for (uint32_t i = 0; i < contours[c].size(); ++i)
            corners.push_back({c, i});
    const auto at = [&contours](const Corner& corner) -> const IntPoint& {
        return contours[corner.contour][corner.index];
    };
    const auto byPosition = [&at](const Corner& a, const Corner& b) {
        return std::tie(at(a).X, at(a).Y) < std::tie(at(b).X, at(b).Y);
    };
    std::sort(corners.begin(), corners.end(), byPosition);
    // Each edge against the corners whose x lies in its span, found in the corners sorted by position.
    for (uint32_t c = 0; c < contours.size(); ++c) {
        const Path& path = contours[c];
        for (uint32_t i = 0; i < path.size(); ++i) {
            const uint32_t next = (i + 1) % static_cast<uint32_t>(path.size());
            const IntPoint& from = path[i];
            const IntPoint& to = path[next];
            const IntPoint low(std::min(from.X, to.X), std::min(from.Y, to.Y));
            const cInt highX = std::max(from.X, to.X);
            auto k = std::lower_bound(corners.begin(), corners.end(), low, [&at](const Corner& corner, const IntPoint& p) {
                return std::tie(at(corner).X, at(corner).Y) < std::tie(p.X, p.Y);
            });
            for (; k != corners.end() && at(*k).X <= highX; ++k) {
                const bool endOfEdge = k->contour == c && (k->index == i || k->index == next);
                if (!endOfEdge && onSegment(at(*k), from, to))
                    return true;
            }
        }
    }
    return false;
}

bool partTouchingContours(const Paths& contours, Paths& parted)
{
    parted.clear();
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
