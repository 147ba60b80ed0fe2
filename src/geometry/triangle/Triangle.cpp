// The only translation unit that includes CGAL: its headers are heavy.
#include "Triangle.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/hilbert_sort.h>
#include <CGAL/property_map.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

struct VertexInfo {
    int index = -1; // output point index; -1 for a crossing not numbered yet
};

struct FaceInfo {
    bool removed = false;
    int index = -1;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel,
                                                           CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using CdtPlus = CGAL::Constrained_triangulation_plus_2<Cdt>;
using VertexHandle = CdtPlus::Vertex_handle;
using FaceHandle = CdtPlus::Face_handle;
using Point = Kernel::Point_2;

struct Switches {
    bool neighbours = false;
};

Switches parseSwitches(const char* text)
{
    Switches switches;
    for (const char* c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case 'n': switches.neighbours = true; break;
        case 'p': case 'Q': case 'Y': case 'z': case 'F': break;
        default: throw TriangulationError("triangulate: unsupported switch");
        }
    }
    return switches;
}

template <typename T>
T* allocate(size_t count)
{
    if (count == 0)
        return nullptr;
    auto* memory = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (!memory)
        throw TriangulationError("triangulate: out of memory");
    return memory;
}

void validateInput(const triangulateio& in)
{
    if (in.numberofpoints < 0 || in.numberofsegments < 0 || in.numberofholes < 0)
        throw TriangulationError("triangulate: negative count");
    if ((in.numberofpoints > 0 && !in.pointlist) || (in.numberofsegments > 0 && !in.segmentlist) ||
        (in.numberofholes > 0 && !in.holelist))
        throw TriangulationError("triangulate: missing list");
    for (int i = 0; i < 2 * in.numberofsegments; ++i)
        if (in.segmentlist[i] < 0 || in.segmentlist[i] >= in.numberofpoints)
            throw TriangulationError("triangulate: segment endpoint out of range");
}

// One constrained sub-edge of the output with the marker of the first segment through it.
struct OutputSegment {
    int a;
    int b;
    int marker;
};

class Triangulation {
public:
    explicit Triangulation(const triangulateio& in) : _in(in) {}

    void run()
    {
        insertPoints();
        insertSegments();
        numberCrossings();
        removeOutside();
    }

    void fill(triangulateio& out, const Switches& switches) const
    {
        fillPoints(out);
        fillTriangles(out, switches);
        fillSegments(out);
        fillEdges(out);
    }

private:
    void insertPoints()
    {
        const auto count = static_cast<size_t>(_in.numberofpoints);
        std::vector<Point> points;
        points.reserve(count);
        for (size_t i = 0; i < count; ++i)
            points.emplace_back(_in.pointlist[2 * i], _in.pointlist[2 * i + 1]);
        // Points along a polyline make every insertion flip a long fan of thin triangles; in Hilbert curve
        // order (the sort is deterministic) each lands near the one before.
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t(0));
        using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<Point>::type>;
        CGAL::hilbert_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(points)));
        _vertexOf.resize(count);
        FaceHandle hint;
        for (const size_t i : order) {
            VertexHandle v = _cdt.insert(points[i], hint);
            hint = v->face();
            // Duplicates share the vertex, which keeps the first index; the later ones stay unused.
            const int index = static_cast<int>(i);
            if (v->info().index < 0 || index < v->info().index)
                v->info().index = index;
            _vertexOf[i] = v;
        }
    }

    void insertSegments()
    {
        for (int s = 0; s < _in.numberofsegments; ++s) {
            VertexHandle a = _vertexOf[static_cast<size_t>(_in.segmentlist[2 * s])];
            VertexHandle b = _vertexOf[static_cast<size_t>(_in.segmentlist[2 * s + 1])];
            if (a == b)
                continue; // zero-length segment
            const int marker = _in.segmentmarkerlist ? _in.segmentmarkerlist[s] : 1;
            _constraints.push_back({_cdt.insert_constraint(a, b), marker});
        }
    }

    // Numbers crossings after the inputs in segment order and records every sub-edge and point marker.
    void numberCrossings()
    {
        _markerOfPoint.assign(static_cast<size_t>(_in.numberofpoints), 0);
        std::vector<bool> marked(static_cast<size_t>(_in.numberofpoints), false);
        int next = _in.numberofpoints;
        std::map<std::pair<int, int>, size_t> segmentIndex;
        for (const auto& [id, marker] : _constraints) {
            int previous = -1;
            for (auto it = _cdt.vertices_in_constraint_begin(id); it != _cdt.vertices_in_constraint_end(id); ++it) {
                VertexHandle v = *it;
                if (v->info().index < 0) {
                    v->info().index = next++;
                    _crossings.push_back(v);
                    _markerOfPoint.push_back(0);
                    marked.push_back(false);
                }
                const int index = v->info().index;
                if (!marked[static_cast<size_t>(index)]) {
                    marked[static_cast<size_t>(index)] = true;
                    _markerOfPoint[static_cast<size_t>(index)] = marker;
                }
                if (previous >= 0 && previous != index) {
                    const auto key = std::minmax(previous, index);
                    if (segmentIndex.emplace(key, _segments.size()).second)
                        _segments.push_back({previous, index, marker});
                }
                previous = index;
            }
        }
        // Duplicate input points share the marker of the vertex they merged into.
        for (int i = 0; i < _in.numberofpoints; ++i)
            _markerOfPoint[static_cast<size_t>(i)] =
                _markerOfPoint[static_cast<size_t>(_vertexOf[static_cast<size_t>(i)]->info().index)];
    }

    // Removes, without crossing constrained edges, what can be reached from outside the hull and from
    // the triangle of each hole point.
    void removeOutside()
    {
        if (_cdt.dimension() < 2)
            return;
        std::deque<FaceHandle> queue;
        for (auto face = _cdt.all_faces_begin(); face != _cdt.all_faces_end(); ++face)
            if (_cdt.is_infinite(face)) {
                face->info().removed = true;
                queue.push_back(face);
            }
        flood(queue);
        for (int h = 0; h < _in.numberofholes; ++h) {
            const FaceHandle face = _cdt.locate(Point(_in.holelist[2 * h], _in.holelist[2 * h + 1]));
            if (face == FaceHandle() || _cdt.is_infinite(face) || face->info().removed)
                continue;
            face->info().removed = true;
            queue.push_back(face);
            flood(queue);
        }
        int index = 0;
        for (auto face = _cdt.finite_faces_begin(); face != _cdt.finite_faces_end(); ++face)
            if (!face->info().removed)
                face->info().index = index++;
        _triangleCount = index;
    }

    void flood(std::deque<FaceHandle>& queue)
    {
        while (!queue.empty()) {
            const FaceHandle face = queue.front();
            queue.pop_front();
            for (int i = 0; i < 3; ++i) {
                const FaceHandle neighbour = face->neighbor(i);
                if (face->is_constrained(i) || neighbour->info().removed)
                    continue;
                neighbour->info().removed = true;
                queue.push_back(neighbour);
            }
        }
    }

    void fillPoints(triangulateio& out) const
    {
        const size_t count = static_cast<size_t>(_in.numberofpoints) + _crossings.size();
        out.numberofpoints = static_cast<int>(count);
        out.pointlist = allocate<REAL>(2 * count);
        out.pointmarkerlist = allocate<int>(count);
        if (_in.numberofpoints > 0)
            std::memcpy(out.pointlist, _in.pointlist, sizeof(REAL) * 2 * static_cast<size_t>(_in.numberofpoints));
        for (const VertexHandle& v : _crossings) {
            const size_t i = static_cast<size_t>(v->info().index);
            out.pointlist[2 * i] = static_cast<REAL>(v->point().x());
            out.pointlist[2 * i + 1] = static_cast<REAL>(v->point().y());
        }
        for (size_t i = 0; i < count; ++i)
            out.pointmarkerlist[i] = _markerOfPoint[i];
    }

    void fillTriangles(triangulateio& out, const Switches& switches) const
    {
        out.numberoftriangles = _triangleCount;
        out.numberofcorners = 3;
        out.trianglelist = allocate<int>(3 * static_cast<size_t>(_triangleCount));
        if (switches.neighbours)
            out.neighborlist = allocate<int>(3 * static_cast<size_t>(_triangleCount));
        if (_triangleCount == 0)
            return;
        for (auto face = _cdt.finite_faces_begin(); face != _cdt.finite_faces_end(); ++face) {
            const int t = face->info().index;
            if (t < 0)
                continue;
            for (int i = 0; i < 3; ++i) {
                out.trianglelist[3 * t + i] = face->vertex(i)->info().index;
                if (out.neighborlist) {
                    const FaceHandle neighbour = face->neighbor(i);
                    const bool kept = !_cdt.is_infinite(neighbour) && !neighbour->info().removed;
                    out.neighborlist[3 * t + i] = kept ? neighbour->info().index : -1;
                }
            }
        }
    }

    void fillSegments(triangulateio& out) const
    {
        out.numberofsegments = static_cast<int>(_segments.size());
        out.segmentlist = allocate<int>(2 * _segments.size());
        out.segmentmarkerlist = allocate<int>(_segments.size());
        for (size_t s = 0; s < _segments.size(); ++s) {
            out.segmentlist[2 * s] = _segments[s].a;
            out.segmentlist[2 * s + 1] = _segments[s].b;
            out.segmentmarkerlist[s] = _segments[s].marker;
        }
    }

    // Every edge of the kept triangles once, with the marker of its segment (0 inside). Kept faces are
    // numbered in iteration order, so an edge was met before exactly when its other face is kept with a
    // lower number.
    void fillEdges(triangulateio& out) const
    {
        std::vector<std::pair<std::pair<int, int>, int>> markerOfSegment;
        markerOfSegment.reserve(_segments.size());
        for (const OutputSegment& s : _segments)
            markerOfSegment.push_back({std::pair<int, int>(std::minmax(s.a, s.b)), s.marker});
        std::stable_sort(markerOfSegment.begin(), markerOfSegment.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<std::pair<int, int>> edges;
        std::vector<int> markers;
        for (auto face = _cdt.finite_faces_begin(); face != _cdt.finite_faces_end(); ++face) {
            const int index = face->info().index;
            if (index < 0)
                continue;
            for (int i = 0; i < 3; ++i) {
                const FaceHandle neighbour = face->neighbor(i);
                if (!_cdt.is_infinite(neighbour) && neighbour->info().index >= 0 && neighbour->info().index < index)
                    continue;
                const std::pair<int, int> key = std::minmax(face->vertex((i + 1) % 3)->info().index,
                                                            face->vertex((i + 2) % 3)->info().index);
                edges.push_back(key);
                const auto marker = std::lower_bound(markerOfSegment.begin(), markerOfSegment.end(), key,
                                                     [](const auto& x, const auto& k) { return x.first < k; });
                markers.push_back(marker == markerOfSegment.end() || marker->first != key ? 0 : marker->second);
            }
        }
        out.numberofedges = static_cast<int>(edges.size());
        out.edgelist = allocate<int>(2 * edges.size());
        out.edgemarkerlist = allocate<int>(edges.size());
        for (size_t e = 0; e < edges.size(); ++e) {
            out.edgelist[2 * e] = edges[e].first;
            out.edgelist[2 * e + 1] = edges[e].second;
            out.edgemarkerlist[e] = markers[e];
        }
    }

    const triangulateio& _in;
    CdtPlus _cdt;
    std::vector<VertexHandle> _vertexOf;
    std::vector<std::pair<CdtPlus::Constraint_id, int>> _constraints;
    std::vector<VertexHandle> _crossings;
    std::vector<int> _markerOfPoint;
    std::vector<OutputSegment> _segments;
    int _triangleCount = 0;
};

} // namespace

void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* /*vorout*/)
{
    if (!in || !out)
        throw TriangulationError("triangulate: missing record");
    const Switches parsed = parseSwitches(switches);
    validateInput(*in);
    triangulateio result;
    try {
        Triangulation triangulation(*in);
        triangulation.run();
        triangulation.fill(result, parsed);
    } catch (const TriangulationError&) {
        freeTriangulateIO(result);
        throw;
    } catch (const std::exception& error) {
        freeTriangulateIO(result);
        throw TriangulationError(std::string("triangulate: ") + error.what());
    }
    *out = result;
}

void trifree(void* memptr) { std::free(memptr); }

void freeTriangulateIO(triangulateio& io)
{
    for (void* list : {static_cast<void*>(io.pointlist), static_cast<void*>(io.pointattributelist),
                       static_cast<void*>(io.pointmarkerlist), static_cast<void*>(io.trianglelist),
                       static_cast<void*>(io.triangleattributelist), static_cast<void*>(io.trianglearealist),
                       static_cast<void*>(io.neighborlist), static_cast<void*>(io.segmentlist),
                       static_cast<void*>(io.segmentmarkerlist), static_cast<void*>(io.holelist),
                       static_cast<void*>(io.regionlist), static_cast<void*>(io.edgelist),
                       static_cast<void*>(io.edgemarkerlist), static_cast<void*>(io.normlist)})
        trifree(list);
    io = triangulateio();
}
