/*
 * Joins the mesh surfaces built on offset rings of a letter's contours. Contour points are indexed
 * by exact plan position so that mesh vertices can be matched back to the ring they came from.
 * stitchRingBand runs the main path in order: triangulate the band between two rings, tag each
 * vertex by its ring, flip edges in plan so triangles span both rings, lift ring B to zB, then
 * split faces still lying on one ring. Edge flips and face splits keep the face, edge, neighbour
 * and vertex links of MeshData consistent by hand, and the merge helpers gather finished parts
 * into one mesh.
 */
#include "geometry/builder/RingStitching.h"

#include "geometry/Triangulation.h"
#include "geometry/builder/LetterWalls.h"

#include <bit>
#include <set>
#include <utility>

using engine::Vec3;

// Each coordinate's bit pattern, widened to 64 bits, is multiplied by its own constant and the
// three products are XORed; distinct constants keep the axes from contributing symmetrically.
size_t ExactPositionHash::operator()(const Vec3& p) const
{
    // Adding zero turns -0 into +0, so that equal keys hash alike.
    const uint64_t x = std::bit_cast<uint32_t>(p.x + 0.0f);
    const uint64_t y = std::bit_cast<uint32_t>(p.y + 0.0f);
    const uint64_t z = std::bit_cast<uint32_t>(p.z + 0.0f);
    return static_cast<size_t>((x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^ (z * 0x165667B19E3779F9ULL));
}

// Converts the integer path coordinates to mm with z 0; a mesh vertex matches only if its x and y
// are the very floats unitsToMm produced, since the map compares exactly.
Vec3 contourKey(const IntPoint& point) { return Vec3(unitsToMm(point.X), unitsToMm(point.Y), 0.0f); }

// Dropping z lets a vertex lifted to any height still find its ring point.
Vec3 contourKey(const Vec3& position) { return Vec3(position.x, position.y, 0.0f); }

void indexContourPoints(const Paths& contours, ContourPointMap& map)
{
    // Clearing first leaves the map holding only these contours.
    map.clear();
    // try_emplace keeps the first entry, so a point found in paths 0 and 3 maps to 0.
    for (size_t i = 0; i < contours.size(); ++i)
        for (const IntPoint& point : contours[i])
            map.try_emplace(contourKey(point), static_cast<int32_t>(i));
}

std::vector<Vec3> loopPositions(const MeshData& mesh, const std::vector<int32_t>& loop)
{
    std::vector<Vec3> points;
    points.reserve(loop.size());
    for (int32_t v : loop)
        points.push_back(mesh.vertices[v].position);
    return points;
}

void buildSideStrip(const std::vector<Vec3>& loop, float secondZ, bool upward, MeshData& strip)
{
    buildWallStrip(loop, secondZ, secondZ, 1, upward, strip);
}

bool collectBoundaryLoops(std::vector<MeshData>& strips, MeshData& mesh, const ContourPointMap& map, float lowZ,
                          float highZ)
{
    std::vector<std::vector<int32_t>> vertexLoops;
    std::vector<std::vector<int32_t>> edgeLoops;
    mesh.markBoundary();
    mesh.extractBoundaryLoops(vertexLoops, edgeLoops);
    // Grows strips by one default mesh per loop, so loop i always owns entry first + i and skipped
    // loops stay empty meshes, which the merge helpers drop because they keep only list meshes
    // with more than one face.
    const size_t first = strips.size();
    strips.resize(first + vertexLoops.size());
    for (size_t i = 0; i < vertexLoops.size(); ++i) {
        const std::vector<int32_t>& loop = vertexLoops[i];
        // Only the loop's first vertex is tested against the map; empty loops are skipped before
        // front() is read.
        if (loop.empty() || !map.contains(contourKey(mesh.vertices[loop.front()].position)))
            continue;
        std::vector<Vec3> points = loopPositions(mesh, loop);
        // The copied points are set to lowZ whatever height the mesh had, so the strip spans lowZ
        // to highZ.
        for (Vec3& point : points)
            point.z = lowZ;
        buildSideStrip(points, highZ, true, strips[first + i]);
    }
    return true;
}

bool stitchRingBand(float zA, const Paths& ringA, const Paths& ringB, float zB, bool checkCrossing, MeshData& mesh)
{
    // Both rings are indexed before the union so vertices can later be tagged by the ring they
    // came from.
    ContourPointMap mapA;
    ContourPointMap mapB;
    indexContourPoints(ringA, mapA);
    indexContourPoints(ringB, mapB);
    Paths band;
    ContourSet polylines;
    clipperRingBand(ringA, ringB, band, polylines);
    // Rings that stayed apart give one band path per input path: two paths in A and two in B must
    // give at least four, and three means two rings merged.
    if (checkCrossing && band.size() < ringA.size() + ringB.size())
        return false;
    // A failed triangulation returns false before any tag or height is set.
    if (!triangulateContours(polylines, mesh, "npQYYz"))
        return false;
    mesh.markBoundary();
    for (MeshVertex& vertex : mesh.vertices) {
        const Vec3 key = contourKey(vertex.position);
        // A point on both rings takes RING_TAG_A; points on neither ring get RING_TAG_NONE.
        vertex.component = mapA.contains(key) ? RING_TAG_A : mapB.contains(key) ? RING_TAG_B : RING_TAG_NONE;
    }
    // Flipping runs while the band is still in plan, before z is set, and reads these tags to tell
    // same-ring edges from stitching edges.
    flipStitchEdges(mesh);
    // Only vertices on ring B go to zB; every other vertex, untagged ones included, goes to zA.
    for (MeshVertex& vertex : mesh.vertices)
        vertex.position.z = mapB.contains(contourKey(vertex.position)) ? zB : zA;
    mesh.boxValid = false;
    // Faces with all three corners on one ring stay flat after the lift; their interior edges are
    // split with midpoints lowered by 0.005.
    refineFlatStitchFaces(mesh, -0.005f);
    return true;
}

bool bandFitsRings(const MeshData& band, const Paths& ringA, const Paths& ringB)
{
    ContourPointMap mapA;
    ContourPointMap mapB;
    indexContourPoints(ringA, mapA);
    indexContourPoints(ringB, mapB);
    std::vector<bool> onBoundary(band.vertices.size(), false);
    // A vertex is on the open boundary when it ends an edge whose fb is negative.
    for (const MeshEdge& edge : band.edges)
        if (edge.fb < 0)
            onBoundary[edge.va] = onBoundary[edge.vb] = true;
    size_t boundaryVertices = 0;
    for (size_t v = 0; v < band.vertices.size(); ++v) {
        if (!onBoundary[v])
            continue;
        const Vec3 key = contourKey(band.vertices[v].position);
        // Any boundary vertex lying on neither ring fails at once.
        if (!mapA.contains(key) && !mapB.contains(key))
            return false;
        ++boundaryVertices;
    }
    // The count must match the distinct ring points: with 4 points on A and 4 on B, exactly 8
    // boundary vertices must pass the test above.
    return boundaryVertices == mapA.size() + mapB.size();
}

namespace {

float crossZ(const Vec3& o, const Vec3& a, const Vec3& b)
{
    // The z component of (a - o) x (b - o), twice the signed area of triangle o, a, b, positive
    // when it runs counterclockwise in plan; o (0,0), a (1,0), b (0,1) gives 1.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Returns fb when face is fa and fa otherwise, so a boundary edge yields its missing side.
int32_t otherFace(const MeshEdge& edge, int32_t face) { return edge.fa == face ? edge.fb : edge.fa; }

bool joins(const MeshEdge& edge, int32_t a, int32_t b)
{
    return (edge.va == a && edge.vb == b) || (edge.va == b && edge.vb == a);
}

// The edge among `candidates` joining a and b.
int32_t edgeJoining(const MeshData& mesh, const std::array<int32_t, 5>& candidates, int32_t a, int32_t b)
{
    for (int32_t k : candidates)
        if (joins(mesh.edges[k], a, b))
            return k;
    return -1;
}

// The edge is left unchanged when neither side is from.
void replaceEdgeFace(MeshEdge& edge, int32_t from, int32_t to)
{
    if (edge.fa == from)
        edge.fa = to;
    else if (edge.fb == from)
        edge.fb = to;
}

// Rewrites the edges and neighbours of face f from its corners; faces across take f as neighbour.
void relinkFace(MeshData& mesh, int32_t f, const std::array<int32_t, 5>& candidates)
{
    MeshFace& face = mesh.faces[f];
    // Side i runs from corner i to corner i + 1, the convention FaceSplitter's midpoints follow
    // through face.e.
    for (int side = 0; side < 3; ++side) {
        const int32_t k = edgeJoining(mesh, candidates, face.v[side], face.v[(side + 1) % 3]);
        face.e[side] = k;
        // A negative across means no face there; otherwise the neighbour's entry for edge k is
        // pointed back at f so both faces refer to each other.
        const int32_t across = otherFace(mesh.edges[k], f);
        face.nb[side] = across;
        if (across < 0)
            continue;
        MeshFace& neighbour = mesh.faces[across];
        for (int j = 0; j < 3; ++j)
            if (neighbour.e[j] == k)
                neighbour.nb[j] = f;
    }
}

// Replaces edge k (a->b in face fa, opposite corners c in fa and d in fb) by the diagonal c-d.
void flipEdge(MeshData& mesh, int32_t k, int32_t c, int32_t d)
{
    MeshEdge& edge = mesh.edges[k];
    const int32_t a = edge.va;
    const int32_t b = edge.vb;
    const int32_t fa = edge.fa;
    const int32_t fb = edge.fb;
    const MeshFace& faceA = mesh.faces[fa];
    const MeshFace& faceB = mesh.faces[fb];
    int32_t edgeAD = -1;
    int32_t edgeBC = -1;
    // k plus the four other sides of the quad, two from each face, are the only candidates
    // relinkFace searches.
    std::array<int32_t, 5> edgesOfQuad = {k, -1, -1, -1, -1};
    int fill = 1;
    // Besides collecting, finds the two sides that change face: a-d moves from fb to fa and b-c
    // from fa to fb.
    for (const MeshFace* face : {&faceA, &faceB}) {
        for (int32_t e : face->e) {
            if (e == k)
                continue;
            edgesOfQuad[fill++] = e;
            if (joins(mesh.edges[e], a, d))
                edgeAD = e;
            else if (joins(mesh.edges[e], b, c))
                edgeBC = e;
        }
    }

    // fa held a, b, c and fb held b, a, d; the new corners keep the quad's winding.
    mesh.faces[fa].v = {c, a, d};
    mesh.faces[fb].v = {d, b, c};
    // Edge k keeps its index and both faces but now joins d and c.
    edge.va = d;
    edge.vb = c;
    replaceEdgeFace(mesh.edges[edgeAD], fb, fa);
    replaceEdgeFace(mesh.edges[edgeBC], fa, fb);
    relinkFace(mesh, fa, edgesOfQuad);
    relinkFace(mesh, fb, edgesOfQuad);

    // Vertex adjacency follows: a and b lose edge k and the face no longer touching them, c and d
    // gain them.
    mesh.unlinkVertexEdge(a, k);
    mesh.unlinkVertexFace(a, fb);
    mesh.unlinkVertexEdge(b, k);
    mesh.unlinkVertexFace(b, fa);
    mesh.linkVertexEdge(c, k);
    mesh.linkVertexFace(c, fb);
    mesh.linkVertexEdge(d, k);
    mesh.linkVertexFace(d, fa);
}

// Edges missing either face count as boundary even when MESH_BOUNDARY was never set.
bool isBoundaryEdge(const MeshEdge& edge) { return (edge.flags & MESH_BOUNDARY) || edge.fb < 0 || edge.fa < 0; }

// One pass over all edges: marks and counts the good ones, flips the others where that helps.
size_t flipPass(MeshData& mesh)
{
    size_t good = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(mesh.edges.size()); ++k) {
        MeshEdge& edge = mesh.edges[k];
        const int32_t tagA = mesh.vertices[edge.va].component;
        // A good edge lies on the boundary or already joins two different tags; it gets MESH_MARK
        // and is counted.
        if (isBoundaryEdge(edge) || tagA != mesh.vertices[edge.vb].component) {
            edge.flags |= MESH_MARK;
            ++good;
            continue;
        }
        // A same-tag edge is flipped only if its opposite corners carry different tags, so the new
        // diagonal c-d spans two tags.
        const int32_t c = mesh.oppositeVertex(edge.fa, k);
        const int32_t d = mesh.oppositeVertex(edge.fb, k);
        if (c < 0 || d < 0 || mesh.vertices[c].component == mesh.vertices[d].component)
            continue;
        const Vec3& pa = mesh.vertices[edge.va].position;
        const Vec3& pb = mesh.vertices[edge.vb].position;
        const Vec3& pc = mesh.vertices[c].position;
        const Vec3& pd = mesh.vertices[d].position;
        // Both new triangles c, a, d and d, b, c must have positive area in plan; otherwise the
        // edge stays. A flipped edge is counted good only on the next pass.
        if (crossZ(pc, pa, pd) > 0.0f && crossZ(pd, pb, pc) > 0.0f)
            flipEdge(mesh, k, c, d);
    }
    return good;
}

} // namespace

void flipStitchEdges(MeshData& mesh)
{
    mesh.clearEdgeMarks();
    size_t previous = 0;
    size_t last = 0;
    // At most 20 passes. The loop stops once a pass found every edge good, or from the third pass
    // on when the good count repeats: counts 40, 52, 52 stop before a fourth pass.
    for (int pass = 0; pass < 20; ++pass) {
        if (pass > 0 && last == mesh.edges.size())
            break;
        if (pass >= 2 && last == previous)
            break;
        previous = last;
        last = flipPass(mesh);
    }
}

void refineFlatStitchFaces(MeshData& mesh, float zShift)
{
    mesh.clearEdgeMarks();
    // Boundary marks are refreshed so isBoundaryEdge excludes the band's rims.
    mesh.markBoundary();
    std::vector<int32_t> flatEdges;
    std::vector<bool> collected(mesh.edges.size(), false);
    for (const MeshFace& face : mesh.faces) {
        // Only faces whose three corners share tag A or tag B qualify, those lying flat on one
        // ring; any untagged corner disqualifies a face.
        const int32_t tag = mesh.vertices[face.v[0]].component;
        if ((tag != RING_TAG_A && tag != RING_TAG_B) || mesh.vertices[face.v[1]].component != tag ||
            mesh.vertices[face.v[2]].component != tag)
            continue;
        for (int32_t k : face.e) {
            if (k < 0 || collected[k] || isBoundaryEdge(mesh.edges[k]))
                continue;
            // An edge shared by two such faces is listed once.
            collected[k] = true;
            flatEdges.push_back(k);
        }
    }
    if (!flatEdges.empty())
        refineStitchEdges(mesh, flatEdges, zShift);
}

namespace {

// Splits one face by the midpoints of its split edges, keeping its orientation; the first triangle
// takes the face's slot, the others are appended to `added`.
class FaceSplitter {
public:
    FaceSplitter(MeshData& mesh, std::vector<int32_t>& added) : m_mesh(mesh), m_added(added) {}

    // mid[0], mid[1] and mid[2] are the new vertices on sides P-Q, Q-R and R-P, -1 where a side is
    // not split.
    void split(int32_t f, const std::array<int32_t, 3>& mid)
    {
        m_face = f;
        m_first = true;
        const auto [P, Q, R] = m_mesh.faces[f].v;
        const int32_t mPQ = mid[0], mQR = mid[1], mRP = mid[2];
        const int count = (mPQ >= 0) + (mQR >= 0) + (mRP >= 0);
        // Three splits: three corner triangles plus the middle one.
        if (count == 3) {
            putFace(P, mPQ, mRP);
            putFace(Q, mQR, mPQ);
            putFace(mPQ, mQR, mRP);
            putFace(R, mRP, mQR);
        } else if (count == 1) {
            if (mPQ >= 0) {
                putFace(P, mPQ, R);
                putFace(Q, R, mPQ);
            } else if (mQR >= 0) {
                putFace(P, Q, mQR);
                putFace(R, P, mQR);
            } else {
                putFace(P, Q, mRP);
                putFace(Q, R, mRP);
            }
        } else if (mRP < 0) {
            putFace(Q, mQR, mPQ);
            if (shorter(P, mQR, mPQ, R)) {
                putFace(P, mPQ, mQR);
                putFace(P, mQR, R);
            } else {
                putFace(R, mPQ, mQR);
                putFace(P, mPQ, R);
            }
        } else if (mQR < 0) {
            putFace(P, mPQ, mRP);
            if (shorter(Q, mRP, mPQ, R)) {
                putFace(Q, mRP, mPQ);
                putFace(R, mRP, Q);
            } else {
                putFace(R, mRP, mPQ);
                putFace(R, mPQ, Q);
            }
        } else {
            putFace(R, mRP, mQR);
            if (shorter(Q, mRP, P, mQR)) {
                putFace(Q, mQR, mRP);
                putFace(P, Q, mRP);
            } else {
                putFace(P, mQR, mRP);
                putFace(P, Q, mQR);
            }
        }
    }

private:
    // True when diagonal a-b is strictly shorter than diagonal c-d.
    bool shorter(int32_t a, int32_t b, int32_t c, int32_t d) const
    {
        const auto& v = m_mesh.vertices;
        // Squared lengths are compared; on a tie the callers take their else branch.
        return v[a].position.distanceSquared(v[b].position) < v[c].position.distanceSquared(v[d].position);
    }

    void putFace(int32_t a, int32_t b, int32_t c)
    {
        if (m_first) {
            m_mesh.faces[m_face].v = {a, b, c};
            m_first = false;
            return;
        }
        // Appended faces get default fields; their edges and neighbours are filled by the relink
        // in refineStitchEdges.
        m_added.push_back(static_cast<int32_t>(m_mesh.faces.size()));
        MeshFace& face = m_mesh.faces.emplace_back();
        face.v = {a, b, c};
    }

    MeshData& m_mesh;
    std::vector<int32_t>& m_added;
    int32_t m_face = -1;
    bool m_first = true;
};

// Midpoints usable for a split: none coincides with another or with the corner it meets at.
bool usableMidpoints(const MeshData& mesh, const MeshFace& face, const std::array<int32_t, 3>& mid)
{
    // Positions are compared exactly, z included.
    const auto at = [&mesh](int32_t v) { return mesh.vertices[v].position; };
    for (int side = 0; side < 3; ++side) {
        if (mid[side] < 0)
            continue;
        // A midpoint equal to an end of its own side, or to another midpoint, would make a
        // triangle with two coincident corners; such a face stays whole.
        if (at(mid[side]) == at(face.v[side]) || at(mid[side]) == at(face.v[(side + 1) % 3]))
            return false;
        for (int other = side + 1; other < 3; ++other)
            if (mid[other] >= 0 && at(mid[side]) == at(mid[other]))
                return false;
    }
    return true;
}

} // namespace

void refineStitchEdges(MeshData& mesh, const std::vector<int32_t>& edgeList, float zShift)
{
    if (edgeList.empty())
        return;
    // MESH_MARK is reused: on edges it drops repeats in edgeList, on faces it gathers each face
    // touching a split edge once.
    mesh.clearFaceMarks();
    mesh.clearEdgeMarks();
    // Maps an edge index to its midpoint vertex, -1 for edges not split.
    std::vector<int32_t> splitVertex(mesh.edges.size(), -1);
    std::vector<int32_t> collected;
    for (int32_t k : edgeList) {
        MeshEdge& edge = mesh.edges[k];
        if (isBoundaryEdge(edge) || (edge.flags & MESH_MARK))
            continue;
        edge.flags |= MESH_MARK;
        // Positions are copied, not referenced, because the emplace_back below can reallocate
        // vertices.
        const Vec3 a = mesh.vertices[edge.va].position;
        const Vec3 b = mesh.vertices[edge.vb].position;
        MeshVertex& middle = mesh.vertices.emplace_back();
        // Ends at z 0 and 2 with zShift 0.005 give a midpoint at z 1.005.
        middle.position = Vec3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f + zShift);
        // Midpoints get RING_TAG_NONE, so later tag tests never take them as ring points.
        middle.component = RING_TAG_NONE;
        splitVertex[k] = static_cast<int32_t>(mesh.vertices.size()) - 1;
        for (int32_t f : {edge.fa, edge.fb}) {
            if (f >= 0 && !(mesh.faces[f].flags & MESH_MARK)) {
                mesh.faces[f].flags |= MESH_MARK;
                collected.push_back(f);
            }
        }
    }
    // Each face becomes at most four triangles, one reusing its slot, so three new slots per face
    // suffice.
    mesh.faces.reserve(mesh.faces.size() + 3 * collected.size());
    std::vector<int32_t> added;
    FaceSplitter splitter(mesh, added);
    for (int32_t f : collected) {
        // Marks are cleared as faces are taken, so no face flag is left set afterwards.
        mesh.faces[f].flags &= ~MESH_MARK;
        std::array<int32_t, 3> mid;
        for (int side = 0; side < 3; ++side)
            mid[side] = splitVertex[mesh.faces[f].e[side]];
        // Faces with unusable midpoints keep their corners but are still relinked below with the
        // rest.
        if (usableMidpoints(mesh, mesh.faces[f], mid))
            splitter.split(f, mid);
    }
    std::vector<int32_t> relinked = collected;
    relinked.insert(relinked.end(), added.begin(), added.end());
    // Rewritten and appended faces alike are relinked and get fresh normals.
    mesh.relinkFaces(relinked, splitVertex);
    mesh.updateFaceNormals(relinked);
    // Vertices and faces changed, so the box and boundary caches are flagged stale.
    mesh.boxValid = false;
    mesh.boundaryValid = false;
}

namespace {

void appendQualifying(std::vector<MeshData*>& inputs, std::vector<MeshData>& list)
{
    // Only meshes with more than one face are taken, so empty placeholders in a list are dropped.
    for (MeshData& mesh : list)
        if (mesh.faces.size() > 1)
            inputs.push_back(&mesh);
}

std::vector<MeshData*> mergeInputs(MeshData* const* meshes, int count, std::vector<MeshData>& first,
                                   std::vector<MeshData>* second)
{
    std::vector<MeshData*> inputs;
    appendQualifying(inputs, first);
    if (second)
        appendQualifying(inputs, *second);
    // Array meshes come last and are not filtered, empty ones included.
    inputs.insert(inputs.end(), meshes, meshes + count);
    return inputs;
}

} // namespace

bool mergeMeshes(MeshData& out, MeshData* const* meshes, int count, std::vector<MeshData>& list)
{
    const std::vector<MeshData*> inputs = mergeInputs(meshes, count, list, nullptr);
    MeshData::merge(out, inputs.data(), static_cast<int>(inputs.size()));
    return true;
}

bool mergeMeshLists(MeshData& out, MeshData* const* meshes, int count, std::vector<MeshData>& first,
                    std::vector<MeshData>& second)
{
    const std::vector<MeshData*> inputs = mergeInputs(meshes, count, first, &second);
    MeshData::mergeWithEdges(out, inputs.data(), static_cast<int>(inputs.size()));
    return true;
}

bool mergeMeshesRaw(MeshData& out, MeshData* const* meshes, int count, std::vector<MeshData>& list)
{
    const std::vector<MeshData*> inputs = mergeInputs(meshes, count, list, nullptr);
    MeshData::mergeRaw(out, inputs.data(), static_cast<int>(inputs.size()));
    return true;
}

namespace {

// An edge by the plan positions of its two ends, the lesser first.
using PlanEdge = std::pair<std::pair<float, float>, std::pair<float, float>>;

PlanEdge planEdge(const engine::Vec3& a, const engine::Vec3& b)
{
    std::pair<float, float> p(a.x, a.y);
    std::pair<float, float> q(b.x, b.y);
    // Pairs compare lexicographically, x then y, so (1,2)-(0,5) and (0,5)-(1,2) give the same key.
    if (q < p)
        std::swap(p, q);
    return {p, q};
}

} // namespace

void liftChordsSharedWithSurfaceBelow(MeshData& ledge, const MeshData& below, const Paths& ring)
{
    ContourPointMap ringPoints;
    indexContourPoints(ring, ringPoints);
    // Each vertex looked up once: the surface below has a few faces per vertex.
    std::vector<char> onRing(below.vertices.size());
    for (size_t v = 0; v < below.vertices.size(); ++v)
        onRing[v] = ringPoints.contains(contourKey(below.vertices[v].position));
    std::set<PlanEdge> belowChords;
    for (const MeshFace& face : below.faces) {
        // Only faces with at least two ring corners can hold an edge between ring points.
        if (onRing[face.v[0]] + onRing[face.v[1]] + onRing[face.v[2]] < 2)
            continue;
        for (int i = 0; i < 3; ++i) {
            const int32_t a = face.v[i];
            const int32_t b = face.v[(i + 1) % 3];
            // Ring segments enter the set along with chords; ledge edges matching segments lie on
            // its boundary and are skipped below.
            if (onRing[a] && onRing[b])
                belowChords.insert(planEdge(below.vertices[a].position, below.vertices[b].position));
        }
    }
    // With no candidate edge the ledge is left untouched.
    if (belowChords.empty())
        return;
    // Boundary marks are refreshed so the ledge's rim edges are not taken.
    ledge.clearEdgeMarks();
    ledge.markBoundary();
    std::vector<int32_t> shared;
    for (size_t k = 0; k < ledge.edges.size(); ++k) {
        const MeshEdge& edge = ledge.edges[k];
        // Only edges with two faces qualify; matching uses plan positions alone, whatever heights
        // the two meshes have.
        if (edge.fa < 0 || edge.fb < 0 || (edge.flags & MESH_BOUNDARY))
            continue;
        if (belowChords.contains(planEdge(ledge.vertices[edge.va].position, ledge.vertices[edge.vb].position)))
            shared.push_back(static_cast<int32_t>(k));
    }
    if (!shared.empty())
        refineStitchEdges(ledge, shared, FLAT_FACE_SHIFT);
}
