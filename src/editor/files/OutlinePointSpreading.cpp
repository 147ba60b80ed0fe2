#include "editor/files/OutlinePointSpreading.h"

#include "geometry/PositionIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <tuple>
#include <vector>

namespace editor {
namespace {

// A corner's two edges seen from the corner: to the point before it and to the point after it.
struct Corner {
    IntPoint at;
    IntPoint before;
    IntPoint after;
};

Corner cornerOf(const Path& path, size_t index)
{
    return {path[index], path[(index + path.size() - 1) % path.size()], path[(index + 1) % path.size()]};
}

double angleTo(const IntPoint& from, const IntPoint& to)
{
    return std::atan2(static_cast<double>(to.Y - from.Y), static_cast<double>(to.X - from.X));
}

// The turn from angle `from` counter-clockwise to angle `to`, in [0, 2 pi).
double turn(double from, double to)
{
    const double full = 2.0 * std::numbers::pi;
    const double t = std::fmod(to - from, full);
    return t < 0.0 ? t + full : t;
}

double edgeLength(const IntPoint& a, const IntPoint& b)
{
    return std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
}

// Moves the path's point `index` apart from the other corner at its place (see the header). `enclosedOnLeft`:
// the path runs counter-clockwise around its area.
bool spreadPoint(Path& path, size_t index, bool enclosedOnLeft, const Corner& other)
{
    const Corner own = cornerOf(path, index);
    // The corner's side towards the enclosed area, counter-clockwise from `first` to `last`.
    const IntPoint& first = enclosedOnLeft ? own.after : own.before;
    const IntPoint& last = enclosedOnLeft ? own.before : own.after;
    const double start = angleTo(own.at, first);
    const double opening = turn(start, angleTo(own.at, last));
    bool blocked = false;
    for (const IntPoint& end : {other.before, other.after}) {
        const double into = turn(start, angleTo(own.at, end));
        blocked = blocked || (into > 0.0 && into < opening);
    }
    const double distance = std::min({static_cast<double>(kPointSpread), 0.5 * edgeLength(own.at, own.before),
                                      0.5 * edgeLength(own.at, own.after)});
    const double direction = start + 0.5 * opening + (blocked ? std::numbers::pi : 0.0);
    const IntPoint moved(own.at.X + std::llround(distance * std::cos(direction)),
                         own.at.Y + std::llround(distance * std::sin(direction)));
    if (moved == own.at)
        return false;
    path[index] = moved;
    return true;
}

bool enclosesOnLeft(const Path& path) { return ClipperLibX::Area(path) >= 0.0; }

// For each position, the paths already taken that hold it, in the order they were taken: one flat
// open-addressed table sized for every point of the group, so a group of millions of points costs one
// lookup a point rather than one comparison with every point of every earlier path.
class PathsHoldingPositions {
public:
    explicit PathsHoldingPositions(size_t pointCount)
        : m_slots(std::bit_ceil(pointCount * 2 + 16)), m_mask(m_slots.size() - 1)
    {
        m_holders.reserve(pointCount);
    }

    struct Holder {
        int32_t path;
        // The first of the path's points at the position.
        int32_t point;
        int32_t next;
    };

    // The first path from index `from` on that holds the position; null when none does.
    const Holder* firstFrom(const IntPoint& position, int32_t from) const
    {
        for (int32_t h = slotFor(position).first; h >= 0; h = m_holders[static_cast<size_t>(h)].next)
            if (m_holders[static_cast<size_t>(h)].path >= from)
                return &m_holders[static_cast<size_t>(h)];
        return nullptr;
    }

    // Records the path's positions; paths are taken in increasing index.
    void take(const Path& path, int32_t index)
    {
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint& position = path[i];
            Slot& slot = slotFor(position);
            if (slot.first >= 0 && m_holders[static_cast<size_t>(slot.last)].path == index)
                continue;
            const auto holder = static_cast<int32_t>(m_holders.size());
            m_holders.push_back({index, static_cast<int32_t>(i), -1});
            if (slot.first < 0) {
                slot.position = position;
                slot.first = holder;
            } else {
                m_holders[static_cast<size_t>(slot.last)].next = holder;
            }
            slot.last = holder;
        }
    }

private:
    struct Slot {
        IntPoint position;
        int32_t first = -1;
        int32_t last = -1;
    };
    Slot& slotFor(const IntPoint& position) { return m_slots[slotIndex(position)]; }
    const Slot& slotFor(const IntPoint& position) const { return m_slots[slotIndex(position)]; }

    size_t slotIndex(const IntPoint& position) const
    {
        const size_t hash =
            mixCoordinateBits(static_cast<uint64_t>(position.X), static_cast<uint64_t>(position.Y), 0);
        size_t i = hash & m_mask;
        while (m_slots[i].first >= 0 && !(m_slots[i].position == position))
            i = (i + 1) & m_mask;
        return i;
    }

    std::vector<Slot> m_slots;
    size_t m_mask;
    std::vector<Holder> m_holders;
};

} // namespace

bool spreadRepeatsInPath(Path& path)
{
    if (path.size() < 3)
        return false;
    // The points after the first by position, then by place: in a run of one position every point but the
    // last comes again later.
    std::vector<uint32_t> order(path.size() - 1);
    std::iota(order.begin(), order.end(), 1u);
    std::sort(order.begin(), order.end(), [&path](uint32_t a, uint32_t b) {
        return std::tie(path[a].X, path[a].Y, a) < std::tie(path[b].X, path[b].Y, b);
    });
    const bool enclosedOnLeft = enclosesOnLeft(path);
    bool moved = false;
    for (size_t i = 0; i + 1 < order.size(); ++i)
        if (path[order[i]] == path[order[i + 1]])
            moved = spreadPoint(path, order[i], enclosedOnLeft, cornerOf(path, order[i + 1])) || moved;
    return moved;
}

bool spreadPointsSharedWithEarlierPaths(Paths& group)
{
    size_t pointCount = 0;
    for (const Path& path : group)
        pointCount += path.size();
    PathsHoldingPositions holders(pointCount);
    bool moved = false;
    for (size_t t = 0; t < group.size(); ++t) {
        Path& path = group[t];
        const bool enclosedOnLeft = enclosesOnLeft(path);
        for (size_t i = 0; i < path.size(); ++i) {
            for (auto* holder = holders.firstFrom(path[i], 0); holder;
                 holder = holders.firstFrom(path[i], holder->path + 1)) {
                const Corner other = cornerOf(group[static_cast<size_t>(holder->path)],
                                              static_cast<size_t>(holder->point));
                moved = spreadPoint(path, i, enclosedOnLeft, other) || moved;
            }
        }
        holders.take(path, static_cast<int32_t>(t));
    }
    return moved;
}

} // namespace editor
