/*
 * Turns consecutive pairs of parsed moves into flat boxes, and those boxes into triangle vertices.
 * makeGcodeSegment decides whether a pair gives a segment and whether it is drawn, deriving the
 * bead width from the filament fed. setSegmentTransform encodes the box as a transform of a unit
 * box. GcodeLayer sorts segments into parallel model and support path lists and keeps an empty
 * flag and the bounds of the drawn model segments. fillVertices expands each drawn model segment
 * into 8 flat-shaded triangles coloured by extruder.
 */
#include "slicing/GcodeLayer.h"

#include "geometry/GeometryHelpers.h"

#include <array>
#include <cmath>

namespace {

// Distance along x added to or taken from the start point when a pair of moves switches extruder.
constexpr float kShiftBetweenExtruders = 34.0f;
constexpr float kMinimumLength = 0.0001f;
constexpr float kMinimumWidth = 0.0001f;
// A width more than ten times the segment's length is treated as implausible, and the segment is
// skipped.
constexpr float kMaximumWidthRatio = 10.0f;

// The unit box: x from 0 to 1, y and z from -0.5 to 0.5, open at both ends.
constexpr std::array<engine::Vec3, 8> kUnitBoxCorners = {{{0, -0.5f, -0.5f},
                                                          {1, -0.5f, -0.5f},
                                                          {1, -0.5f, 0.5f},
                                                          {0, -0.5f, 0.5f},
                                                          {0, 0.5f, -0.5f},
                                                          {1, 0.5f, -0.5f},
                                                          {1, 0.5f, 0.5f},
                                                          {0, 0.5f, 0.5f}}};
// Eight triangles, two for each of the four long sides. kUnitBoxNormals holds one normal per
// triangle in the same order, which gives the 24 vertices per segment.
constexpr std::array<std::array<int, 3>, 8> kUnitBoxTriangles = {
    {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {2, 6, 3}, {3, 6, 7}, {0, 5, 1}, {0, 4, 5}}};
constexpr std::array<engine::Vec3, 8> kUnitBoxNormals = {
    {{0, -1, 0}, {0, -1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}}};

constexpr engine::Color4B kSecondExtruderColor(20, 125, 255, 255);
constexpr engine::Color4B kFirstExtruderColor(80, 200, 100, 255);

float segmentWidth(double filament, float length, float thickness)
{
    if (thickness < 0.001f)
        return static_cast<float>(std::sqrt(filament * s_filamentArea / (length * 1.5)) * 1.5);
    return static_cast<float>(filament * s_filamentArea / (double{length} * thickness));
}

// The transform's turn about z, applied to a normal.
engine::Vec3 rotateNormal(const engine::Mat4& transform, const engine::Vec3& normal)
{
    // Segment transforms only turn about z, so dividing the x column by its length removes the
    // scale and leaves the cosine and sine of that turn.
    const engine::Vec3 xAxis(transform.m[0], transform.m[1], transform.m[2]);
    const float length = xAxis.length();
    const float cosine = transform.m[0] / length;
    const float sine = transform.m[1] / length;
    return {cosine * normal.x - sine * normal.y, sine * normal.x + cosine * normal.y, normal.z};
}

void appendBox(const GcodeSegment& segment, std::vector<GcodeVertex>& vertices)
{
    std::array<engine::Vec3, 8> corners;
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = segment.transform.transformPoint(kUnitBoxCorners[i]);
    // Extruder code 1 gets the second colour; every other code gets the first.
    const engine::Color4B color = segment.extruderCode == 1 ? kSecondExtruderColor : kFirstExtruderColor;
    for (size_t t = 0; t < kUnitBoxTriangles.size(); ++t) {
        // All three vertices of a triangle share one normal, so each face shades flat.
        const engine::Vec3 normal = rotateNormal(segment.transform, kUnitBoxNormals[t]);
        for (int corner : kUnitBoxTriangles[t])
            vertices.push_back({corners[corner], normal, color});
    }
}

template <typename Function>
void forEachDrawnSegment(const std::vector<SegmentPath>& paths, Function function)
{
    for (const SegmentPath& path : paths)
        for (const GcodeSegment& segment : path.segments)
            if (!segment.skip)
                function(segment);
}

} // namespace

bool makeGcodeSegment(GcodeSegment& segment, float thickness, const GcodeMove& a, const GcodeMove& b)
{
    engine::Vec3 start = a.position;
    const bool extruderChange = a.extruderCode != b.extruderCode;
    // On an extruder change the start is shifted 34 mm along x: plus when moving to code 2, minus
    // otherwise. The length below is measured from the shifted start.
    if (extruderChange)
        start.x += b.extruderCode == 2 ? kShiftBetweenExtruders : -kShiftBetweenExtruders;
    const float length = start.distance(b.position);
    // A pair closer than 0.0001 mm gives no segment at all, so callers add nothing.
    if (length < kMinimumLength)
        return false;
    segment.extruderCode = b.extruderCode;
    // From here the segment is always returned and added, but it stays undrawn unless it passes
    // every check. It still counts in segmentCount and sits in its path.
    segment.skip = 1;
    // Extruder changes and pairs where E decreases are kept but not drawn.
    if (extruderChange || a.e > b.e)
        return true;
    // A pair with equal E gives width 0 and is skipped by the check below.
    const float width = segmentWidth(b.e - a.e, length, thickness);
    if (width < kMinimumWidth || width / length > kMaximumWidthRatio)
        return true;
    segment.skip = 0;
    setSegmentTransform(segment, width, start, b.position, thickness);
    return true;
}

void setSegmentTransform(GcodeSegment& segment, float width, const engine::Vec3& start, const engine::Vec3& end,
                         float thickness)
{
    const engine::Vec3 direction = end - start;
    const engine::Vec3 unit = direction.getNormalized();
    // The box starts half a width behind the start and, scaled to length plus width, ends half a
    // width past the end. Example: start (0,0,0.2), end (10,0,0.2), width 0.4 and thickness 0.2
    // give back (-0.2,0,0.2), z from 0 to 0.2 and scale (10.4, 0.4, 0.2).
    const engine::Vec3 back = start - unit * (width / 2.0f);
    const float top = back.z;
    float bottom = top - thickness;
    // A box whose top is above z = 0 but whose bottom would fall below it is cut at z = 0.
    if (bottom < 0.0f && top > 0.0f)
        bottom = 0.0f;
    // Angle from +x to the segment direction, measured about +z; the box is turned by it.
    const float angle = signedAngleAroundAxis(engine::Vec3::ZERO, engine::Vec3::UNIT_X, unit, engine::Vec3::UNIT_Z);
    engine::Mat4 transform;
    transform.translate(engine::Vec3(back.x, back.y, (top + bottom) / 2.0f));
    transform.rotateZ(angle);
    transform.scale(engine::Vec3(direction.length() + width, width, std::fabs(top - bottom)));
    segment.transform = transform;
}

// Each list gets room for the pairs of moves that can become its segments: both model moves, or both
// support moves.
void GcodeLayer::reserveSegments(const GcodeMove* first, const GcodeMove* end, SegmentPath& model,
                                 SegmentPath& support)
{
    size_t modelPairs = 0;
    size_t supportPairs = 0;
    // Counts pairs whose two moves are both model or both support, the same test build and
    // buildFromMoves apply before making a segment.
    for (const GcodeMove* b = first + 1; b < end; ++b)
        if ((b - 1)->isModel == b->isModel)
            ++(b->isModel ? modelPairs : supportPairs);
    model.segments.reserve(modelPairs);
    support.segments.reserve(supportPairs);
}

void GcodeLayer::build(const ParsedLayer& layer)
{
    // Model and support lists stay parallel: each nonempty parsed path pushes one entry to both,
    // even when one of them gets no segments.
    _modelPaths.reserve(layer.size());
    _supportPaths.reserve(layer.size());
    for (const GcodePath& path : layer) {
        if (path.moves.empty())
            continue;
        SegmentPath model{path.thickness, {}};
        SegmentPath support{path.thickness, {}};
        reserveSegments(path.moves.data(), path.moves.data() + path.moves.size(), model, support);
        for (size_t i = 1; i < path.moves.size(); ++i) {
            const GcodeMove& a = path.moves[i - 1];
            const GcodeMove& b = path.moves[i];
            GcodeSegment segment;
            if (a.isModel == b.isModel && makeGcodeSegment(segment, path.thickness, a, b))
                addSegment(segment, b.isModel != 0, model, support);
        }
        _modelPaths.push_back(std::move(model));
        _supportPaths.push_back(std::move(support));
    }
    // Bounds are recomputed from scratch over the drawn model segments once all paths are in.
    updateBounds();
}

void GcodeLayer::buildFromMoves(float previousZ, const GcodeMove* first, const GcodeMove* end)
{
    // With fewer than two moves there is no pair, and the thickness is 0.
    const float thickness = end - first >= 2 ? (end - 1)->position.z - previousZ : 0.0f;
    SegmentPath model{thickness, {}};
    SegmentPath support{thickness, {}};
    reserveSegments(first, end, model, support);
    for (const GcodeMove* b = first + 1; b < end; ++b) {
        const GcodeMove* a = b - 1;
        GcodeSegment segment;
        // Each segment's thickness is its end's height above previousZ, which can differ from the
        // path thickness when z varies along the run.
        if (a->isModel == b->isModel && makeGcodeSegment(segment, b->position.z - previousZ, *a, *b))
            addSegment(segment, b->isModel != 0, model, support);
    }
    _modelPaths.push_back(std::move(model));
    _supportPaths.push_back(std::move(support));
    updateBounds();
}

void GcodeLayer::addSegment(const GcodeSegment& segment, bool model, SegmentPath& modelPath,
                            SegmentPath& supportPath)
{
    // A layer stays empty only while every segment added so far is undrawn; support segments count
    // here too.
    _empty = _empty && segment.skip;
    (model ? modelPath : supportPath).segments.push_back(segment);
}

void GcodeLayer::updateBounds()
{
    _bounds.reset();
    // Only drawn model segments widen the box, each by its eight transformed unit-box corners.
    forEachDrawnSegment(_modelPaths, [this](const GcodeSegment& segment) {
        for (const engine::Vec3& corner : kUnitBoxCorners)
            _bounds.expand(segment.transform.transformPoint(corner));
    });
}

void GcodeLayer::fillVertices(std::vector<GcodeVertex>& vertices) const
{
    forEachDrawnSegment(_modelPaths, [&vertices](const GcodeSegment& segment) { appendBox(segment, vertices); });
}

size_t GcodeLayer::segmentCount() const
{
    size_t count = 0;
    // Counts every stored segment, model and support, drawn or not.
    for (const auto* paths : {&_modelPaths, &_supportPaths})
        for (const SegmentPath& path : *paths)
            count += path.segments.size();
    return count;
}
