/*
 * Counts, for one layer's bead runs, how many connected groups the runs form where their beads
 * touch, and how many groups the open runs form among themselves. Each bead is registered in a
 * hash grid of 2 mm cells at points no more than 0.5 mm apart. Each bead's sample points then look
 * up the 3 by 3 cells around them and test every bead found there against the two half widths plus
 * a margin. Touching runs are merged in one union-find for islands and, when both runs are open,
 * in a second one for strips; counting the roots gives the result.
 */
#include "RunIslands.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace print {

namespace {

// mm: beads this much farther apart than their half widths still touch: the widths worked out from the
// filament are a few micrometres off, and beads laid side by side lie exactly their half widths apart.
constexpr double kTouchMargin = 0.05;
// mm: the grid's cells and how often a bead is registered along its length. A cell is wider than the
// widest bead's reach to a touching one plus the spacing, so the cells around a registered point hold every
// bead that can touch it.
constexpr double kCell = 2.0;
constexpr double kSpacing = 0.5;

double distanceToSegment(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b)
{
    const engine::Vec2 d = b - a;
    const float length2 = d.dot(d);
    // t is p's projection onto the segment, clamped to its ends; a zero-length segment uses a
    // itself.
    const float t = length2 > 0.0f ? std::clamp((p - a).dot(d) / length2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + d * t)).length();
}

double cross(const engine::Vec2& o, const engine::Vec2& a, const engine::Vec2& b)
{
    return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

double segmentDistance(const BeadRun::Bead& s, const BeadRun::Bead& t)
{
    // This is strict crossing, where each segment's ends lie on opposite sides of the other;
    // touching or collinear pairs fall through to the end-point distances, which give 0 when an
    // end lies on the other segment.
    const bool crossing = cross(s.a, s.b, t.a) * cross(s.a, s.b, t.b) < 0.0 &&
                          cross(t.a, t.b, s.a) * cross(t.a, t.b, s.b) < 0.0;
    if (crossing)
        return 0.0;
    return std::min({distanceToSegment(s.a, t.a, t.b), distanceToSegment(s.b, t.a, t.b),
                     distanceToSegment(t.a, s.a, s.b), distanceToSegment(t.b, s.a, s.b)});
}

class Groups {
public:
    explicit Groups(std::size_t count) : _parent(count) { std::iota(_parent.begin(), _parent.end(), std::size_t(0)); }
    std::size_t find(std::size_t i)
    {
        // Path halving: each step points i at its grandparent, which shortens the chain for later
        // finds.
        while (_parent[i] != i)
            i = _parent[i] = _parent[_parent[i]];
        return i;
    }
    void join(std::size_t a, std::size_t b) { _parent[find(a)] = find(b); }
    int count(const std::vector<bool>& members)
    {
        int roots = 0;
        for (std::size_t i = 0; i < _parent.size(); ++i)
            roots += members[i] && find(i) == i ? 1 : 0;
        return roots;
    }

private:
    std::vector<std::size_t> _parent;
};

long long cellKey(const engine::Vec2& p, long long dx, long long dy)
{
    const auto column = (long long)std::floor(p.x / kCell) + dx, row = (long long)std::floor(p.y / kCell) + dy;
    // Combines column and row into one key using a prime multiplier; if two cells share a key,
    // that only adds candidates, which the distance test then rejects.
    return column * 1000003LL + row;
}

} // namespace

bool BeadRun::closed() const
{
    return !beads.empty() && (beads.back().b - beads.front().a).length() <= beads.front().width;
}

RunIslands countRunIslands(const std::vector<BeadRun>& layerRuns)
{
    struct Entry {
        std::size_t run;
        const BeadRun::Bead* bead;
    };
    std::unordered_map<long long, std::vector<Entry>> grid;
    std::vector<Entry> entries;
    for (std::size_t r = 0; r < layerRuns.size(); ++r)
        for (const BeadRun::Bead& bead : layerRuns[r].beads) {
            entries.push_back({r, &bead});
            // For example, a 1.2 mm bead gives ceil(2.4) = 3 steps, with points at 0, 0.4, 0.8 and
            // 1.2 mm along it.
            const int steps = std::max(1, int(std::ceil((bead.b - bead.a).length() / kSpacing)));
            long long last = 0;
            for (int k = 0; k <= steps; ++k) {
                const long long key = cellKey(bead.a + (bead.b - bead.a) * (float(k) / float(steps)), 0, 0);
                // Consecutive points in the same cell register the bead only once there.
                if (k == 0 || key != last)
                    grid[key].push_back({r, &bead});
                last = key;
            }
        }
    std::vector<bool> open(layerRuns.size()), all(layerRuns.size(), true);
    for (std::size_t r = 0; r < layerRuns.size(); ++r)
        open[r] = !layerRuns[r].closed();
    Groups islands(layerRuns.size()), strips(layerRuns.size());
    std::vector<long long> around;
    for (const Entry& entry : entries) {
        const BeadRun::Bead& bead = *entry.bead;
        const int steps = std::max(1, int(std::ceil((bead.b - bead.a).length() / kSpacing)));
        around.clear();
        for (int k = 0; k <= steps; ++k)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dx = -1; dx <= 1; ++dx)
                    around.push_back(cellKey(bead.a + (bead.b - bead.a) * (float(k) / float(steps)), dx, dy));
        std::sort(around.begin(), around.end());
        around.erase(std::unique(around.begin(), around.end()), around.end());
        for (const long long key : around) {
            const auto found = grid.find(key);
            if (found == grid.end())
                continue;
            for (const Entry& other : found->second) {
                const bool bothOpen = open[entry.run] && open[other.run];
                // Pairs already in the same island, and also in the same strip when both are open,
                // skip the distance test; a bead met with itself always ends up here.
                const bool joined = islands.find(entry.run) == islands.find(other.run) &&
                                    (!bothOpen || strips.find(entry.run) == strips.find(other.run));
                if (joined ||
                    segmentDistance(bead, *other.bead) > (bead.width + other.bead->width) / 2.0 + kTouchMargin)
                    continue;
                islands.join(entry.run, other.run);
                if (bothOpen)
                    strips.join(entry.run, other.run);
            }
        }
    }
    return {islands.count(all), strips.count(open)};
}

} // namespace print
