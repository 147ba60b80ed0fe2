/*
 * Moves, turns and labels the integer paths of a letter's outline records and its base. transform
 * and transformAbout go through millimetres and round back to units, while shift stays exact.
 * assignMeshComponents gathers the rounded heights of the base, the records and 0, builds one
 * ComponentVoter over the mesh vertices at those heights, and gives each path the component that
 * most of its points land on. extractComponent reads the per-path components that this labelling
 * writes.
 */
#include "geometry/OutlineSet.h"

#include "base/ThreadScratch.h"
#include "geometry/MeshData.h"
#include "geometry/PositionIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float UNITS_PER_MM = 1000.0f;
// Past this many points a path's vote is taken as soon as it has one.
constexpr size_t ENOUGH_POINTS = 16;
constexpr float NEAR_HEIGHT_MM = 5.0f;
constexpr double NEAR_DISTANCE_SQUARED_MM = 0.0001;

// Millimetres to whole units, halves away from zero.
int64_t roundToUnits(float mm) { return std::llround(static_cast<double>(mm) * UNITS_PER_MM); }

// Works in millimetres about the centre, then rounds back to units. For example, with the centre
// at zero and m a translation of 0.25 mm along x, X = 1500 becomes 1.5 + 0.25 = 1.75 mm, which is
// 1750 units.
IntPoint transformUnits(const Mat4& m, const Vec3& centre, const IntPoint& p)
{
    Vec3 point = Vec3(static_cast<float>(p.X) / UNITS_PER_MM, static_cast<float>(p.Y) / UNITS_PER_MM, 0.0f) - centre;
    m.transformPoint(&point);
    point += centre;
    return {roundToUnits(point.x), roundToUnits(point.y)};
}

void transformPaths(Paths& paths, const Mat4& m, const Vec3& centre)
{
    for (Path& path : paths)
        for (IntPoint& point : path)
            point = transformUnits(m, centre, point);
}

// Exact rounded position used as the table key; z is always one of the asked heights, or 0.
struct UnitKey {
    int64_t x;
    int64_t y;
    int64_t z;
    bool operator==(const UnitKey&) const = default;
};

size_t hashUnits(const UnitKey& key)
{
    return mixCoordinateBits(static_cast<uint64_t>(key.x), static_cast<uint64_t>(key.y), static_cast<uint64_t>(key.z));
}

// The first mesh vertex at each rounded position whose height is one of the asked heights (sorted units),
// in one flat open-addressed table reused by the thread's next table.
class VertexAtUnits {
public:
    // heights must be sorted for binary_search; only vertices whose rounded height is in the list
    // enter the table.
    VertexAtUnits(const MeshData& mesh, const std::vector<int64_t>& heights) : _slots(base::ThreadScratch<Slot>::take())
    {
        std::vector<int32_t> kept;
        std::vector<int64_t> keptHeights;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const int64_t z = roundToUnits(mesh.vertices[i].position.z);
            if (std::binary_search(heights.begin(), heights.end(), z)) {
                kept.push_back(static_cast<int32_t>(i));
                keptHeights.push_back(z);
            }
        }
        // Power-of-two size of more than twice the kept count keeps empty slots for probing to
        // stop at. For example, 10 kept vertices give bit_ceil(36) = 64 slots and a mask of 63.
        _slots.assign(std::bit_ceil(kept.size() * 2 + 16), Slot());
        _mask = _slots.size() - 1;
        for (size_t k = 0; k < kept.size(); ++k) {
            const Vec3& p = mesh.vertices[static_cast<size_t>(kept[k])].position;
            const UnitKey key{roundToUnits(p.x), roundToUnits(p.y), keptHeights[k]};
            Slot& slot = _slots[slotOf(key)];
            // A later vertex at an already filled key is skipped, so the lowest index at each
            // position wins.
            if (slot.vertex < 0)
                slot = {key, kept[k]};
        }
    }

    // Copies are deleted so that each table's storage is handed back once.
    ~VertexAtUnits() { base::ThreadScratch<Slot>::giveBack(std::move(_slots)); }
    VertexAtUnits(const VertexAtUnits&) = delete;
    VertexAtUnits& operator=(const VertexAtUnits&) = delete;

    // The vertex stored for the key, -1 when none.
    int32_t find(const UnitKey& key) const { return _slots[slotOf(key)].vertex; }

private:
    // vertex -1 marks an empty slot, and its key is then ignored.
    struct Slot {
        UnitKey key{0, 0, 0};
        int32_t vertex = -1;
    };

    // The slot holding the key, or the empty slot where it belongs.
    size_t slotOf(const UnitKey& key) const
    {
        // Linear probing from the masked hash. It ends because the table never fills.
        for (size_t i = hashUnits(key) & _mask;; i = (i + 1) & _mask)
            if (_slots[i].vertex < 0 || _slots[i].key == key)
                return i;
    }

    std::vector<Slot> _slots;
    size_t _mask = 0;
};

// Which mesh vertex sits at which rounded position, and which component a path runs through.
class ComponentVoter {
public:
    // heights: the units of every height a path is looked up at (the shapes' and 0), sorted, each once.
    ComponentVoter(const MeshData& mesh, int32_t componentCount, const std::vector<int64_t>& heights)
        : _mesh(mesh), _componentCount(componentCount), _vertexAt(mesh, heights)
    {
    }

    // The component with most votes (the lower id on a tie), or -1 without any vote; votes is scratch.
    int32_t componentOf(const Path& path, float z, std::vector<int32_t>& votes) const
    {
        // A negative count gives an empty tally, and addVote then rejects every id.
        votes.assign(static_cast<size_t>(std::max(_componentCount, 0)), 0);
        // The vertex-by-vertex scan runs only when no exact point gave a valid vote.
        if (!voteExactly(path, z, votes))
            voteNearby(path, z, votes);
        // A strict > keeps the lower id on ties: votes {2, 3, 3} give component 1.
        int32_t best = -1;
        for (int32_t id = 0; id < _componentCount; ++id)
            if (votes[id] > 0 && (best < 0 || votes[id] > votes[best]))
                best = id;
        return best;
    }

private:
    // A vertex whose component lies outside [0, componentCount) gives no vote and does not count
    // as voted.
    bool addVote(int32_t vertex, std::vector<int32_t>& votes) const
    {
        const int32_t id = _mesh.vertices[vertex].component;
        if (id < 0 || id >= _componentCount)
            return false;
        ++votes[id];
        return true;
    }

    bool voteExactly(const Path& path, float z, std::vector<int32_t>& votes) const
    {
        const int64_t zUnits = roundToUnits(z);
        bool voted = false;
        // Once any vote is in, the scan stops at point 16; a path with no vote checks every point.
        for (size_t i = 0; i < path.size() && !(voted && i >= ENOUGH_POINTS); ++i) {
            int32_t found = _vertexAt.find({path[i].X, path[i].Y, zUnits});
            if (found < 0)
                found = _vertexAt.find({path[i].X, path[i].Y, 0});
            if (found >= 0)
                voted = addVote(found, votes) || voted;
        }
        return voted;
    }

    void voteNearby(const Path& path, float z, std::vector<int32_t>& votes) const
    {
        bool voted = false;
        // Each point here costs a scan of every vertex, so a path of P points over V vertices can
        // take P × V checks.
        for (size_t i = 0; i < path.size() && !(voted && i >= ENOUGH_POINTS); ++i) {
            const int32_t vertex = nearestVertexIndex(path[i], z);
            if (vertex >= 0)
                voted = addVote(vertex, votes) || voted;
        }
    }

    // The first vertex in index order within the near distance horizontally and height window.
    int32_t nearestVertexIndex(const IntPoint& point, float z) const
    {
        const double x = static_cast<double>(point.X) / UNITS_PER_MM;
        const double y = static_cast<double>(point.Y) / UNITS_PER_MM;
        for (size_t i = 0; i < _mesh.vertices.size(); ++i) {
            const Vec3& p = _mesh.vertices[i].position;
            // A vertex exactly 5 mm away in height is already outside the window.
            if (std::fabs(p.z - z) >= NEAR_HEIGHT_MM)
                continue;
            const double dx = p.x - x;
            const double dy = p.y - y;
            if (dx * dx + dy * dy < NEAR_DISTANCE_SQUARED_MM)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    const MeshData& _mesh;
    int32_t _componentCount;
    VertexAtUnits _vertexAt;
};

void assignComponents(OutlineShape& shape, const ComponentVoter& voter, std::vector<int32_t>& votes)
{
    // Keeps components index-aligned with paths, one entry per path.
    shape.components.resize(shape.paths.size());
    for (size_t i = 0; i < shape.paths.size(); ++i)
        shape.components[i] = voter.componentOf(shape.paths[i], shape.z, votes);
}

// A copy of the record holding only the paths of one component.
OutlineShape restrictToComponent(const OutlineShape& shape, int32_t id)
{
    // Every other field, such as z and offset, is copied unchanged; components becomes the single
    // id however many paths match.
    OutlineShape restricted = shape;
    restricted.paths.clear();
    restricted.components = {id};
    // Paths beyond the end of components are never copied.
    for (size_t i = 0; i < shape.paths.size() && i < shape.components.size(); ++i)
        if (shape.components[i] == id)
            restricted.paths.push_back(shape.paths[i]);
    return restricted;
}

} // namespace

bool OutlineShape::isFirstPathClockwise() const
{
    if (paths.empty())
        return false;
    std::vector<Vec2> points;
    points.reserve(paths.front().size());
    for (const IntPoint& p : paths.front())
        points.emplace_back(static_cast<float>(p.X), static_cast<float>(p.Y));
    return isClockwise(points);
}

void OutlineSet::transform(const Mat4& m) { transformAbout(m, Vec3::ZERO); }

void OutlineSet::transformAbout(const Mat4& m, const Vec3& centre)
{
    for (OutlineShape& shape : shapes)
        transformPaths(shape.paths, m, centre);
    transformPaths(base.paths, m, centre);
}

void OutlineSet::shift(const IntPoint& by)
{
    for (OutlineShape& shape : shapes)
        shiftPaths(shape.paths, by);
    shiftPaths(base.paths, by);
}

// Only the records are reversed; the base keeps its orientation.
void OutlineSet::reversePaths()
{
    for (OutlineShape& shape : shapes)
        for (Path& path : shape.paths)
            std::reverse(path.begin(), path.end());
}

void OutlineSet::assignMeshComponents(const MeshData& mesh, int32_t componentCount)
{
    // 0 is included because voteExactly falls back to height 0; sorting and deduplicating meet the
    // binary_search in VertexAtUnits.
    std::vector<int64_t> heights = {0, roundToUnits(base.z)};
    for (const OutlineShape& shape : shapes)
        heights.push_back(roundToUnits(shape.z));
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    // One table is built per call and shared by all records and the base.
    const ComponentVoter voter(mesh, componentCount, heights);
    std::vector<int32_t> votes;
    for (OutlineShape& shape : shapes)
        assignComponents(shape, voter, votes);
    assignComponents(base, voter, votes);
}

void OutlineSet::extractComponent(int32_t id, std::vector<OutlineShape>& outShapes, OutlineShape& outBase) const
{
    outShapes.clear();
    outBase = restrictToComponent(base, id);
    // Without a base path of this component, the records are not looked at and outShapes stays
    // empty.
    if (outBase.paths.empty())
        return;
    for (const OutlineShape& shape : shapes) {
        OutlineShape restricted = restrictToComponent(shape, id);
        if (!restricted.paths.empty())
            outShapes.push_back(std::move(restricted));
    }
}
