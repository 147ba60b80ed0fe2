#include "geometry/builder/OffsetRingStitch.h"

#include "base/ThreadScratch.h"
#include "geometry/BuildWork.h"
#include "geometry/PositionIndex.h"
#include "geometry/builder/RingStitching.h"
#include "geometry/builder/StepShapes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Coordinate = ClipperLibX::cInt;

// Coordinates up to this size keep every cross product below within 64 bits.
constexpr Coordinate kLargestCoordinate = Coordinate(1) << 29;

Coordinate cross(const IntPoint& o, const IntPoint& a, const IntPoint& b)
{
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

Coordinate distanceSquared(const IntPoint& a, const IntPoint& b)
{
    const Coordinate dx = a.X - b.X;
    const Coordinate dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

// A path the zipper can walk: three points or more, no point repeated next to itself, small coordinates. Not
// a sliver triangle: a triangulated band leaves that out, so the bands on both sides of its ring must (the
// last ring of a stroke's tip that ends between two rings is then closed by the band before it).
bool walkablePath(const Path& path)
{
    if (path.size() < 3 || isSliverPath(path))
        return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const IntPoint& point = path[i];
        if (std::llabs(point.X) > kLargestCoordinate || std::llabs(point.Y) > kLargestCoordinate ||
            point == path[(i + 1) % path.size()])
            return false;
    }
    return true;
}

// What the points of ring A have in common: with ring B, and among themselves.
struct SharedPoints {
    bool withB = false;
    bool withinA = false;
};

// Ring A's points in a flat open-addressed set (its memory reused by the thread's next set), ring B's
// points looked up in it.
SharedPoints sharedPoints(const Paths& ringA, const Paths& ringB)
{
    using Slot = std::pair<IntPoint, bool>;
    std::vector<Slot> slots = base::ThreadScratch<Slot>::take();
    slots.assign(std::bit_ceil(2 * countContourPoints(ringA) + 16), Slot({0, 0}, false));
    const size_t mask = slots.size() - 1;
    const auto slotOf = [&slots, mask](const IntPoint& point) -> Slot& {
        for (size_t i = mixCoordinateBits(static_cast<uint64_t>(point.X), static_cast<uint64_t>(point.Y), 0) & mask;;
             i = (i + 1) & mask)
            if (!slots[i].second || slots[i].first == point)
                return slots[i];
    };
    SharedPoints shared;
    for (const Path& path : ringA) {
        for (const IntPoint& point : path) {
            Slot& slot = slotOf(point);
            shared.withinA = shared.withinA || slot.second;
            slot = {point, true};
        }
    }
    for (const Path& path : ringB) {
        for (const IntPoint& point : path) {
            if (slotOf(point).second) {
                shared.withB = true;
                break;
            }
        }
        if (shared.withB)
            break;
    }
    base::ThreadScratch<Slot>::giveBack(std::move(slots));
    return shared;
}

// The edges of a ring's paths filed in a grid of square cells over their box, each edge in every cell its box
// covers, so that the path nearest a point is found among the cells around the point rather than among all
// the paths: pairing the paths of two rings of thousands of holes takes time in proportion to their points.
class EdgeGrid {
public:
    explicit EdgeGrid(const Paths& ring) : _ring(ring)
    {
        Coordinate minX = std::numeric_limits<Coordinate>::max(), minY = minX;
        Coordinate maxX = std::numeric_limits<Coordinate>::min(), maxY = maxX;
        size_t edges = 0;
        for (const Path& path : ring) {
            edges += path.size();
            for (const IntPoint& point : path) {
                minX = std::min(minX, point.X);
                minY = std::min(minY, point.Y);
                maxX = std::max(maxX, point.X);
                maxY = std::max(maxY, point.Y);
            }
        }
        _minX = minX;
        _minY = minY;
        const double width = static_cast<double>(maxX - minX);
        const double height = static_cast<double>(maxY - minY);
        // About one cell per edge, at most kMostCellsAlong along a side.
        _cell = std::max({std::sqrt(std::max(width, 1.0) * std::max(height, 1.0) / static_cast<double>(edges)),
                          width / kMostCellsAlong, height / kMostCellsAlong, 1.0});
        _columns = cellAlong(width) + 1;
        _rows = cellAlong(height) + 1;
        fileEdges();
    }

    // Edges filed, counting an edge once for every cell it lies in.
    size_t filedEdges() const { return _edges.size(); }

    // Index of the path of the ring nearest to the point, the first of equally near ones; adds the edges it
    // measured to `measured`.
    size_t nearestPath(const IntPoint& point, long long& measured) const
    {
        const int64_t column = cellAlong(static_cast<double>(point.X - _minX));
        const int64_t row = cellAlong(static_cast<double>(point.Y - _minY));
        // The rings of cells around the point's cell, nearest first: a cell r rings out lies at least r - 1
        // cells from the point. The first ring that holds cells of the grid is where the search starts.
        const int64_t first = std::max<int64_t>({0, -column, column - (_columns - 1), -row, row - (_rows - 1)});
        const int64_t last = std::max<int64_t>({column, _columns - 1 - column, row, _rows - 1 - row});
        Nearest nearest;
        for (int64_t r = first; r <= last; ++r) {
            const double gap = static_cast<double>(r - 1) * _cell;
            if (nearest.found && r > 1 && nearest.distance < gap * gap)
                break;
            const int64_t fromX = std::max<int64_t>(0, column - r), toX = std::min<int64_t>(_columns - 1, column + r);
            for (int64_t x = fromX; x <= toX; ++x) {
                const bool side = x == column - r || x == column + r;
                for (int64_t y = row - r; y <= row + r; y += side ? 1 : 2 * std::max<int64_t>(r, 1))
                    if (y >= 0 && y < _rows)
                        measureCell(point, static_cast<size_t>(y * _columns + x), nearest, measured);
            }
        }
        return nearest.path;
    }

private:
    static constexpr double kMostCellsAlong = 4096.0;

    struct FiledEdge {
        uint32_t path;
        uint32_t index;
    };
    struct Nearest {
        double distance = std::numeric_limits<double>::max();
        size_t path = 0;
        bool found = false;
    };

    int64_t cellAlong(double offset) const { return static_cast<int64_t>(std::floor(offset / _cell)); }

    // Files every edge in the cells its box covers, as one list per cell, in two passes: the count of each
    // cell, then the edges.
    void fileEdges()
    {
        _cellStarts.assign(static_cast<size_t>(_columns * _rows) + 1, 0);
        forEachEdgeCell([this](size_t cell, FiledEdge) { ++_cellStarts[cell + 1]; });
        for (size_t cell = 1; cell < _cellStarts.size(); ++cell)
            _cellStarts[cell] += _cellStarts[cell - 1];
        _edges.resize(_cellStarts.back());
        std::vector<size_t> next(_cellStarts.begin(), _cellStarts.end() - 1);
        forEachEdgeCell([this, &next](size_t cell, FiledEdge edge) { _edges[next[cell]++] = edge; });
    }

    template <typename Visit>
    void forEachEdgeCell(const Visit& visit) const
    {
        for (size_t p = 0; p < _ring.size(); ++p) {
            const Path& path = _ring[p];
            for (size_t i = 0; i < path.size(); ++i) {
                const IntPoint& a = path[i];
                const IntPoint& b = path[(i + 1) % path.size()];
                const int64_t x0 = cellAlong(static_cast<double>(std::min(a.X, b.X) - _minX));
                const int64_t x1 = cellAlong(static_cast<double>(std::max(a.X, b.X) - _minX));
                const int64_t y0 = cellAlong(static_cast<double>(std::min(a.Y, b.Y) - _minY));
                const int64_t y1 = cellAlong(static_cast<double>(std::max(a.Y, b.Y) - _minY));
                for (int64_t y = y0; y <= y1; ++y)
                    for (int64_t x = x0; x <= x1; ++x)
                        visit(static_cast<size_t>(y * _columns + x),
                              FiledEdge{static_cast<uint32_t>(p), static_cast<uint32_t>(i)});
            }
        }
    }

    void measureCell(const IntPoint& point, size_t cell, Nearest& nearest, long long& measured) const
    {
        measured += static_cast<long long>(_cellStarts[cell + 1] - _cellStarts[cell]);
        for (size_t k = _cellStarts[cell]; k < _cellStarts[cell + 1]; ++k) {
            const FiledEdge edge = _edges[k];
            const Path& path = _ring[edge.path];
            const double distance =
                squaredDistanceToSegment(point, path[edge.index], path[(edge.index + 1) % path.size()]);
            if (!nearest.found || distance < nearest.distance ||
                (distance == nearest.distance && edge.path < nearest.path))
                nearest = {distance, edge.path, true};
        }
    }

    const Paths& _ring;
    Coordinate _minX = 0, _minY = 0;
    double _cell = 1.0;
    int64_t _columns = 1, _rows = 1;
    std::vector<size_t> _cellStarts;
    std::vector<FiledEdge> _edges;
};

// The signed area of every path of a ring; its sign is the path's orientation.
std::vector<double> pathAreas(const Paths& ring)
{
    std::vector<double> areas;
    areas.reserve(ring.size());
    for (const Path& path : ring)
        areas.push_back(ClipperLibX::Area(path));
    return areas;
}

// Index of the path of the ring nearest to the point, the first of equally near ones, measured against every
// edge of the ring; adds the edges measured to `measured`.
size_t nearestPathAmongAll(const Paths& ring, const IntPoint& point, long long& measured)
{
    size_t nearest = 0;
    double nearestDistance = std::numeric_limits<double>::max();
    for (size_t p = 0; p < ring.size(); ++p) {
        const Path& path = ring[p];
        measured += static_cast<long long>(path.size());
        for (size_t i = 0; i < path.size(); ++i) {
            const double distance = squaredDistanceToSegment(point, path[i], path[(i + 1) % path.size()]);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = p;
            }
        }
    }
    return nearest;
}

// Paths of ring B up to this many find their partners among all the edges of ring A: filing those edges in a
// grid costs more than measuring them a few times.
constexpr size_t kPathsPairedWithoutGrid = 4;

// For each path of ring B the path of ring A beside it; empty when some path of A is claimed twice or
// the two paths turn different ways, or when the build's work runs out or the build is called off.
std::vector<size_t> pairPaths(const Paths& ringA, const Paths& ringB, const std::vector<double>& areasA,
                              const std::vector<double>& areasB)
{
    std::vector<size_t> partner(ringB.size());
    if (ringA.size() < 2)
        return partner;
    std::optional<EdgeGrid> grid;
    if (ringB.size() > kPathsPairedWithoutGrid) {
        grid.emplace(ringA);
        if (!chargeBuildWork(static_cast<long long>(grid->filedEdges())))
            return {};
    }
    std::vector<bool> claimed(ringA.size(), false);
    for (size_t k = 0; k < ringB.size(); ++k) {
        long long measured = 0;
        const IntPoint& point = ringB[k].front();
        const size_t nearest = grid ? grid->nearestPath(point, measured) : nearestPathAmongAll(ringA, point, measured);
        if (!chargeBuildWork(measured) || claimed[nearest] || (areasA[nearest] >= 0.0) != (areasB[k] >= 0.0))
            return {};
        claimed[nearest] = true;
        partner[k] = nearest;
    }
    return partner;
}

// Zips one path of ring A to its partner of ring B, always across the shorter diagonal, into faces over
// the given vertex offsets. False when a face would not turn the way the band runs.
class PathZipper {
public:
    // Moving a path to its left lowers its signed area.
    PathZipper(const Path& a, const Path& b, double areaA, double areaB, MeshData& mesh)
        : m_a(a), m_b(b), m_mesh(mesh), m_bLeftOfA(areaB < areaA)
    {
    }

    bool zip(int32_t firstA, int32_t firstB)
    {
        const size_t n = m_a.size();
        const size_t m = m_b.size();
        // i and j count the steps taken along A and B; ai, aNext, bj and bNext are the points they stand
        // on, wrapped around by hand (the loop runs once per face).
        size_t i = 0;
        size_t j = 0;
        size_t ai = 0;
        size_t aNext = wrapped(1, n);
        size_t bj = nearestOf(m_b, m_a.front());
        size_t bNext = wrapped(bj + 1, m);
        while (i < n || j < m) {
            const bool advanceA =
                j == m || (i < n && distanceSquared(m_a[aNext], m_b[bj]) < distanceSquared(m_a[ai], m_b[bNext]));
            if (advanceA) {
                if (!addFace(m_a[ai], m_a[aNext], m_b[bj], firstA + int32_t(ai), firstA + int32_t(aNext),
                             firstB + int32_t(bj)))
                    return false;
                ++i;
                ai = aNext;
                aNext = wrapped(aNext + 1, n);
            } else {
                if (!addFace(m_a[ai], m_b[bNext], m_b[bj], firstA + int32_t(ai), firstB + int32_t(bNext),
                             firstB + int32_t(bj)))
                    return false;
                ++j;
                bj = bNext;
                bNext = wrapped(bNext + 1, m);
            }
        }
        return true;
    }

private:
    // An index one step past the end of a path of the given size back at its start.
    static size_t wrapped(size_t index, size_t size) { return index == size ? 0 : index; }

    static size_t nearestOf(const Path& path, const IntPoint& point)
    {
        size_t nearest = 0;
        for (size_t k = 1; k < path.size(); ++k)
            if (distanceSquared(path[k], point) < distanceSquared(path[nearest], point))
                nearest = k;
        return nearest;
    }

    // Corners p, q, r run counter-clockwise when ring B lies to the left of ring A.
    bool addFace(const IntPoint& p, const IntPoint& q, const IntPoint& r, int32_t vp, int32_t vq, int32_t vr)
    {
        const Coordinate turn = cross(p, q, r);
        if (m_bLeftOfA ? turn <= 0 : turn >= 0)
            return false;
        MeshFace& face = m_mesh.faces.emplace_back();
        face.v = m_bLeftOfA ? std::array<int32_t, 3>{vp, vq, vr} : std::array<int32_t, 3>{vp, vr, vq};
        return true;
    }

    const Path& m_a;
    const Path& m_b;
    MeshData& m_mesh;
    const bool m_bLeftOfA;
};

void appendRingVertices(const Path& path, float z, MeshData& mesh)
{
    for (const IntPoint& point : path) {
        MeshVertex& vertex = mesh.vertices.emplace_back();
        vertex.position = contourKey(point);
        vertex.position.z = z;
        vertex.flags = MESH_BOUNDARY;
    }
}

} // namespace

bool stitchOffsetRings(float zA, const Paths& ringA, const Paths& ringB, float zB, MeshData& mesh,
                       std::vector<int32_t>* pathStarts)
{
    if (ringA.empty() || ringA.size() != ringB.size())
        return false;
    if (!std::all_of(ringA.begin(), ringA.end(), walkablePath) ||
        !std::all_of(ringB.begin(), ringB.end(), walkablePath))
        return false;
    const std::vector<double> areasA = pathAreas(ringA);
    const std::vector<double> areasB = pathAreas(ringB);
    const std::vector<size_t> partner = pairPaths(ringA, ringB, areasA, areasB);
    if (partner.empty())
        return false;
    const SharedPoints shared = sharedPoints(ringA, ringB);
    if (shared.withB)
        return false;
    // Ring A's points are those the previous band laid down when it ended on ring A; a ring that meets
    // itself gets points of its own, which the weld joins as it would join two bands.
    const bool reuseA = pathStarts && pathStarts->size() == ringA.size() && !shared.withinA;
    const size_t vertexCount = mesh.vertices.size();
    const size_t faceCount = mesh.faces.size();
    if (vertexCount == 0 && faceCount == 0) {
        const size_t pointTotal = countContourPoints(ringA) + countContourPoints(ringB);
        mesh.vertices.reserve(pointTotal);
        mesh.faces.reserve(pointTotal);
    }
    const auto leaveMeshAsItWas = [&] {
        mesh.vertices.resize(vertexCount);
        mesh.faces.resize(faceCount);
        return false;
    };
    std::vector<int32_t> startsB(ringB.size());
    for (size_t k = 0; k < ringB.size(); ++k) {
        if (buildWorkEnded())
            return leaveMeshAsItWas();
        const Path& a = ringA[partner[k]];
        const Path& b = ringB[k];
        int32_t firstA = 0;
        if (reuseA) {
            firstA = (*pathStarts)[partner[k]];
        } else {
            firstA = static_cast<int32_t>(mesh.vertices.size());
            appendRingVertices(a, zA, mesh);
        }
        startsB[k] = static_cast<int32_t>(mesh.vertices.size());
        appendRingVertices(b, zB, mesh);
        if (!PathZipper(a, b, areasA[partner[k]], areasB[k], mesh).zip(firstA, startsB[k]))
            return leaveMeshAsItWas();
    }
    if (reuseA)
        for (size_t i = 0; i < ringA.size(); ++i)
            for (size_t j = 0; j < ringA[i].size(); ++j)
                mesh.vertices[static_cast<size_t>((*pathStarts)[i]) + j].flags &= ~MESH_BOUNDARY;
    if (pathStarts)
        *pathStarts = std::move(startsB);
    mesh.boundaryValid = mesh.boundaryValid || (vertexCount == 0 && faceCount == 0);
    mesh.boxValid = false;
    return true;
}

long long unzippableBandWork(const Paths& ringA, const Paths& ringB)
{
    if (ringA.size() == ringB.size())
        return 0;
    const auto holesOfA =
        std::count_if(ringA.begin(), ringA.end(), [](const Path& path) { return ClipperLibX::Area(path) < 0.0; });
    const auto outersOfB =
        std::count_if(ringB.begin(), ringB.end(), [](const Path& path) { return ClipperLibX::Area(path) > 0.0; });
    const auto points = static_cast<long long>(countContourPoints(ringA) + countContourPoints(ringB));
    return points * (1 + holesOfA + outersOfB);
}

void appendBand(MeshData& band, MeshData& mesh)
{
    if (band.faces.empty())
        return;
    band.markBoundary();
    const auto first = static_cast<int32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), band.vertices.begin(), band.vertices.end());
    for (const MeshFace& face : band.faces) {
        MeshFace& gathered = mesh.faces.emplace_back();
        for (int corner = 0; corner < 3; ++corner)
            gathered.v[corner] = face.v[corner] + first;
    }
    band = MeshData();
}

void gatherBands(std::vector<MeshData>& bands, MeshData& mesh)
{
    mesh.clear();
    size_t vertexTotal = 0;
    size_t faceTotal = 0;
    for (const MeshData& band : bands) {
        if (band.faces.empty())
            continue;
        vertexTotal += band.vertices.size();
        faceTotal += band.faces.size();
    }
    mesh.vertices.reserve(vertexTotal);
    mesh.faces.reserve(faceTotal);
    for (MeshData& band : bands)
        appendBand(band, mesh);
    mesh.boundaryValid = true;
}
