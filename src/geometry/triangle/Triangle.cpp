// The only translation unit that includes CGAL: its headers are heavy.
#include "Triangle.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/spatial_sort.h>
#include <CGAL/property_map.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

struct VertexInfo {
    int index = -1; // output point index; -1 for a crossing not numbered yet
};

struct FaceInfo {
    bool removed = false;
    int index = -1;
    std::array<int, 3> segment{-1, -1, -1}; // output segment on the edge opposite each corner, -1 for none
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel,
                                                           CGAL::Constrained_triangulation_face_base_2<Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
// Keeps every input segment as the chain of sub-edges it was split into: needed only when segments cross.
using CdtPlus = CGAL::Constrained_triangulation_plus_2<Cdt>;
using VertexHandle = Cdt::Vertex_handle;
using FaceHandle = Cdt::Face_handle;
using Point = Kernel::Point_2;

// Most segments join points that are already neighbours: marking that edge skips the bookkeeping of a
// general constraint insertion.
class PlainCdt : public Cdt {
public:
    void insertSegment(VertexHandle a, VertexHandle b)
    {
        FaceHandle face;
        int i = 0;
        if (is_edge(a, b, face, i))
            mark_constraint(face, i);
        else
            insert_constraint(a, b);
    }
};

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
    auto* memory = static_cast<T*>(std::malloc(count * sizeof(T)));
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

    // Segments that neither cross nor pass through a point need no record of how they were split, so
    // the plain triangulation is tried first; the other inputs are triangulated again with that record.
    void run()
    {
        sortPoints();
        if (!triangulateWithoutSplits()) {
            _plain.clear();
            _plus = std::make_unique<CdtPlus>();
            triangulateWithSplits(*_plus);
        }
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
    const Cdt& cdt() const
    {
        if (_plus)
            return *_plus;
        return _plain;
    }

    bool triangulateWithoutSplits()
    {
        insertPoints(_plain);
        const auto vertexCount = _plain.number_of_vertices();
        for (int s = 0; s < _in.numberofsegments; ++s) {
            const VertexHandle a = segmentEnd(s, 0);
            const VertexHandle b = segmentEnd(s, 1);
            if (a != b)
                _plain.insertSegment(a, b);
        }
        if (_plain.number_of_vertices() != vertexCount)
            return false; // a crossing
        startMarking();
        for (int s = 0; s < _in.numberofsegments; ++s) {
            const VertexHandle a = segmentEnd(s, 0);
            const VertexHandle b = segmentEnd(s, 1);
            if (a == b)
                continue; // zero-length segment
            if (!recordSubEdge(a, b, segmentMarker(s)))
                return false; // runs through a point
            markPoint(a, segmentMarker(s));
            markPoint(b, segmentMarker(s));
        }
        finishMarking();
        return true;
    }

    void triangulateWithSplits(CdtPlus& plus)
    {
        _segments.clear();
        insertPoints(plus);
        std::vector<std::pair<CdtPlus::Constraint_id, int>> constraints;
        constraints.reserve(static_cast<size_t>(_in.numberofsegments));
        for (int s = 0; s < _in.numberofsegments; ++s) {
            const VertexHandle a = segmentEnd(s, 0);
            const VertexHandle b = segmentEnd(s, 1);
            if (a != b) // else zero-length
                constraints.emplace_back(plus.insert_constraint(a, b), segmentMarker(s));
        }
        startMarking();
        for (const auto& [id, marker] : constraints)
            recordConstraint(plus, id, marker);
        finishMarking();
    }

    VertexHandle segmentEnd(int segment, int end) const
    {
        return _vertexOf[static_cast<size_t>(_in.segmentlist[2 * segment + end])];
    }

    int segmentMarker(int segment) const { return _in.segmentmarkerlist ? _in.segmentmarkerlist[segment] : 1; }

    void sortPoints()
    {
        const auto count = static_cast<size_t>(_in.numberofpoints);
        _points.reserve(count);
        for (size_t i = 0; i < count; ++i)
            _points.emplace_back(_in.pointlist[2 * i], _in.pointlist[2 * i + 1]);
        // Points inserted along a polyline make each insertion flip a long fan of thin triangles. The spatial
        // sort (shuffled rounds of growing size, each in Hilbert curve order; the shuffle has a fixed seed)
        // spreads the early points and still lands each one near the one before.
        _order.resize(count);
        std::iota(_order.begin(), _order.end(), size_t(0));
        using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<Point>::type>;
        CGAL::spatial_sort(_order.begin(), _order.end(), SortTraits(CGAL::make_property_map(_points)),
                           CGAL::Hilbert_sort_middle_policy());
    }

    template <typename Triangulation2>
    void insertPoints(Triangulation2& triangulation)
    {
        _vertexOf.resize(_points.size());
        FaceHandle hint;
        for (const size_t i : _order) {
            VertexHandle v = triangulation.insert(_points[i], hint);
            hint = v->face();
            // Duplicates share the vertex, which keeps the first index; the later ones stay unused.
            const int index = static_cast<int>(i);
            if (v->info().index < 0 || index < v->info().index)
                v->info().index = index;
            _vertexOf[i] = v;
        }
    }

    // Numbers crossings after the inputs in the order of the segments they lie on.
    void recordConstraint(const CdtPlus& plus, CdtPlus::Constraint_id id, int marker)
    {
        VertexHandle previous;
        for (auto it = plus.vertices_in_constraint_begin(id); it != plus.vertices_in_constraint_end(id); ++it) {
            const VertexHandle v = *it;
            if (v->info().index < 0) {
                v->info().index = static_cast<int>(_in.numberofpoints + _crossings.size());
                _crossings.push_back(v);
                _markerOfPoint.push_back(0);
                _marked.push_back(false);
            }
            markPoint(v, marker);
            if (previous != VertexHandle() && previous != v)
                recordSubEdge(previous, v, marker);
            previous = v;
        }
    }

    // Records the edge a-b as an output segment unless an earlier segment ran along it; false when the
    // triangulation has no such edge.
    bool recordSubEdge(VertexHandle a, VertexHandle b, int marker)
    {
        FaceHandle face;
        int i = 0;
        if (!cdt().is_edge(a, b, face, i))
            return false;
        if (face->info().segment[static_cast<size_t>(i)] >= 0)
            return true;
        const int segment = static_cast<int>(_segments.size());
        _segments.push_back({a->info().index, b->info().index, marker});
        face->info().segment[static_cast<size_t>(i)] = segment;
        if (cdt().dimension() == 2) { // else the edge is a face of its own
            const FaceHandle other = face->neighbor(i);
            other->info().segment[static_cast<size_t>(other->index(face))] = segment;
        }
        return true;
    }

    // Each point takes the marker of the first segment through it.
    void startMarking()
    {
        _markerOfPoint.assign(static_cast<size_t>(_in.numberofpoints), 0);
        _marked.assign(static_cast<size_t>(_in.numberofpoints), false);
    }

    void markPoint(VertexHandle v, int marker)
    {
        const auto index = static_cast<size_t>(v->info().index);
        if (!_marked[index]) {
            _marked[index] = true;
            _markerOfPoint[index] = marker;
        }
    }

    // Duplicate input points share the marker of the vertex they merged into.
    void finishMarking()
    {
        for (size_t i = 0; i < static_cast<size_t>(_in.numberofpoints); ++i)
            _markerOfPoint[i] = _markerOfPoint[static_cast<size_t>(_vertexOf[i]->info().index)];
    }

    // Removes, without crossing constrained edges, what can be reached from outside the hull and from
    // the triangle of each hole point.
    void removeOutside()
    {
        const Cdt& triangulation = cdt();
        if (triangulation.dimension() < 2)
            return;
        std::vector<FaceHandle> stack;
        auto face = triangulation.incident_faces(triangulation.infinite_vertex());
        const auto end = face;
        do {
            face->info().removed = true;
            stack.push_back(face);
        } while (++face != end);
        flood(stack);
        for (int h = 0; h < _in.numberofholes; ++h) {
            const FaceHandle hole = triangulation.locate(Point(_in.holelist[2 * h], _in.holelist[2 * h + 1]));
            if (hole == FaceHandle() || triangulation.is_infinite(hole) || hole->info().removed)
                continue;
            hole->info().removed = true;
            stack.push_back(hole);
            flood(stack);
        }
        int index = 0;
        for (auto kept = triangulation.finite_faces_begin(); kept != triangulation.finite_faces_end(); ++kept)
            if (!kept->info().removed)
                kept->info().index = index++;
        _triangleCount = index;
    }

    static void flood(std::vector<FaceHandle>& stack)
    {
        while (!stack.empty()) {
            const FaceHandle face = stack.back();
            stack.pop_back();
            for (int i = 0; i < 3; ++i) {
                const FaceHandle neighbour = face->neighbor(i);
                if (face->is_constrained(i) || neighbour->info().removed)
                    continue;
                neighbour->info().removed = true;
                stack.push_back(neighbour);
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
        if (count > 0)
            std::memcpy(out.pointmarkerlist, _markerOfPoint.data(), sizeof(int) * count);
    }

    // Kept faces are numbered in iteration order.
    void fillTriangles(triangulateio& out, const Switches& switches) const
    {
        out.numberoftriangles = _triangleCount;
        out.numberofcorners = 3;
        out.trianglelist = allocate<int>(3 * static_cast<size_t>(_triangleCount));
        if (switches.neighbours)
            out.neighborlist = allocate<int>(3 * static_cast<size_t>(_triangleCount));
        if (_triangleCount == 0)
            return;
        const Cdt& triangulation = cdt();
        int* corners = out.trianglelist;
        int* neighbours = out.neighborlist;
        for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
            if (face->info().index < 0)
                continue;
            for (int i = 0; i < 3; ++i) {
                *corners++ = face->vertex(i)->info().index;
                if (neighbours) {
                    const FaceHandle neighbour = face->neighbor(i);
                    *neighbours++ = neighbour->info().removed ? -1 : neighbour->info().index;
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

    // Every edge of the kept triangles once, with the marker of its segment (0 inside). An edge was met
    // before exactly when its other face is kept with a lower number.
    void fillEdges(triangulateio& out) const
    {
        // Euler: the kept triangles have (3 T + boundary edges) / 2 edges, at most 3 T.
        const size_t capacity = 3 * static_cast<size_t>(_triangleCount);
        int* edges = out.edgelist = allocate<int>(2 * capacity);
        int* markers = out.edgemarkerlist = allocate<int>(capacity);
        size_t count = 0;
        const Cdt& triangulation = cdt();
        for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
            const int index = face->info().index;
            if (index < 0)
                continue;
            for (int i = 0; i < 3; ++i) {
                const int neighbour = face->neighbor(i)->info().index;
                if (neighbour >= 0 && neighbour < index)
                    continue;
                const int a = face->vertex((i + 1) % 3)->info().index;
                const int b = face->vertex((i + 2) % 3)->info().index;
                edges[2 * count] = std::min(a, b);
                edges[2 * count + 1] = std::max(a, b);
                const int segment = face->info().segment[static_cast<size_t>(i)];
                markers[count] = segment < 0 ? 0 : _segments[static_cast<size_t>(segment)].marker;
                ++count;
            }
        }
        out.numberofedges = static_cast<int>(count);
    }

    const triangulateio& _in;
    std::vector<Point> _points;
    std::vector<size_t> _order; // insertion order of _points
    PlainCdt _plain;
    std::unique_ptr<CdtPlus> _plus;
    std::vector<VertexHandle> _vertexOf;
    std::vector<VertexHandle> _crossings;
    std::vector<int> _markerOfPoint;
    std::vector<bool> _marked;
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
