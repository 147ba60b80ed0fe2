#include "editor/files/OutlinePointSpreading.h"

#include "geometry/PositionIndex.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <vector>

namespace editor {
namespace {

void nudge(IntPoint& point)
{
    point.X += kPointNudge;
    point.Y += kPointNudge;
}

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

    // The first path from index `from` on that holds the position; -1 when none does.
    int32_t firstFrom(const IntPoint& position, int32_t from) const
    {
        for (int32_t h = slotFor(position).first; h >= 0; h = m_holders[static_cast<size_t>(h)].next)
            if (m_holders[static_cast<size_t>(h)].path >= from)
                return m_holders[static_cast<size_t>(h)].path;
        return -1;
    }

    // Records the path's positions; paths are taken in increasing index.
    void take(const Path& path, int32_t index)
    {
        for (const IntPoint& position : path) {
            Slot& slot = slotFor(position);
            if (slot.first >= 0 && m_holders[static_cast<size_t>(slot.last)].path == index)
                continue;
            const auto holder = static_cast<int32_t>(m_holders.size());
            m_holders.push_back({index, -1});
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
    struct Holder {
        int32_t path;
        int32_t next;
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
    bool moved = false;
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        if (path[order[i]] == path[order[i + 1]]) {
            nudge(path[order[i]]);
            moved = true;
        }
    }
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
        const auto index = static_cast<int32_t>(t);
        for (IntPoint& point : group[t]) {
            for (int32_t s = holders.firstFrom(point, 0); s >= 0; s = holders.firstFrom(point, s + 1)) {
                nudge(point);
                moved = true;
            }
        }
        holders.take(group[t], index);
    }
    return moved;
}

} // namespace editor
