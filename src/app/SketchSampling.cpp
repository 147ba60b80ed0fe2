/*
 * Turns a CSpline's control points into one point list per segment. Two points and the line and
 * polyline types give straight pairs; smooth types take samples from the curve's getPoint, with a
 * tension per segment and a sample count that scales with the segment's share of the total length.
 * SmoothCurve keeps references to the curve and its points, so it must not outlive the curve. Also
 * flattens the pieces into one line strip and builds camera-facing discs of 36 triangles from a
 * shared cos/sin table.
 */
#include "SketchSampling.h"

#include <algorithm>
#include <cmath>

using engine::Mat4;
using engine::Vec3;

namespace sketch {

namespace {

constexpr float HALF_PI = 1.5707964f;
constexpr float FLAT_CORNER = 3.0717795f; // 176 degrees
constexpr float DEG_TO_RAD = 0.017453292f;

// Control points and segment layout of a smooth curve.
class SmoothCurve {
public:
    // A closed curve has n segments, the last one joining the last point to the first; an open
    // curve has n - 1.
    explicit SmoothCurve(const CSpline& curve)
        : _curve(curve), _points(curve.points), _n(static_cast<int>(_points.size())),
          _closed(curve.type == SPLINE_CLOSED), _segments(_closed ? _n : _n - 1)
    {
    }

    int segments() const { return _segments; }

    // The index wraps with % _n, so segment n - 1 of a closed curve runs from the last point back
    // to point 0.
    float segmentLength(int g) const { return (_points[g] - _points[(g + 1) % _n]).length(); }

    float totalLength() const
    {
        float total = 0.0f;
        for (int g = 0; g < _segments; ++g)
            total += segmentLength(g);
        return total;
    }

    Piece samplePiece(int g, float total) const
    {
        const float len = segmentLength(g);
        // The sample count is the segment's share of the total length times the segment count
        // times 5, plus 3, truncated: for example, 4 equal segments give 1/4*4*5+3 = 8 steps, so 9
        // points at t = 0, 1/8, ..., 1.
        const int k = static_cast<int>(len / total * static_cast<float>(_segments) * 5.0f + 3.0f);
        const float tension = segmentTension(g, len);
        Piece piece;
        piece.reserve(k + 1);
        // t runs from 0 to 1 inclusive, so neighbouring pieces share their end point;
        // lineStripPoints drops the duplicate.
        for (int i = 0; i <= k; ++i)
            piece.push_back(_curve.getPoint(g, tension, static_cast<float>(i) / static_cast<float>(k)));
        return piece;
    }

private:
    bool isLast(int g) const { return g == _segments - 1; }

    // Angle at point c between the directions to a and b.
    float cornerAngle(int a, int c, int b) const
    {
        return Vec3::angle(_points[a] - _points[c], _points[b] - _points[c]);
    }

    // A shorter segment than its neighbours takes a weight below 1.
    float lengthWeight(int g, float len) const
    {
        float w = 1.0f;
        // A next neighbour exists unless this is the last segment of an open curve; the last
        // segment of a closed curve compares with segment 0.
        if (!isLast(g) || _closed) {
            const float next = isLast(g) ? segmentLength(0) : segmentLength(g + 1);
            // The ratio counts only below 0.9: for example, length 2 next to 4 gives weight 0.5,
            // while 3.8 next to 4 keeps 1.
            if (len / next < 0.9f)
                w = len / next;
        }
        if (g > 0 || _closed) {
            // For g = 0 on a closed curve, the previous segment is n - 1, the closing one.
            const float previous = g > 0 ? segmentLength(g - 1) : segmentLength(_n - 1);
            const float m = len / previous;
            // Keeps the smaller of the two neighbour ratios.
            if (m < 0.9f && w > m)
                w = m;
        }
        return w;
    }

    // The sharper of the corners at the segment's ends, at most 176 degrees.
    float sharpestCorner(int g) const
    {
        float a = FLAT_CORNER;
        if (!isLast(g))
            a = std::min(a, cornerAngle(g, g + 1, (g + 2) % _n));
        else if (_closed)
            a = std::min(a, cornerAngle(_n - 1, 0, 1));
        // For g = 0 on a closed curve, the near corner is at point 0, measured between points n -
        // 1 and 1.
        if (g > 0)
            a = std::min(a, cornerAngle(g - 1, g, (g + 1) % _n));
        else if (_closed)
            a = std::min(a, cornerAngle(_n - 1, 0, 1));
        return a;
    }

    float segmentTension(int g, float len) const
    {
        // Maps the weight to an angle for sin and takes the square root: weight 1 gives 0, and
        // weight 0.5 gives 1 - sqrt(sin 45°) ≈ 0.159.
        const float d = 1.0f - std::sqrt(std::sin(lengthWeight(g, len) * HALF_PI));
        // Halving the corner angle means a flat corner gives almost no tension: the 176° cap gives
        // ≈ 0.0003, while 90° gives ≈ 0.159.
        const float corner = 1.0f - std::sqrt(std::sin(sharpestCorner(g) / 2.0f));
        // The larger tension from short neighbours or from sharp corners wins.
        return d > corner ? d : corner;
    }

    const CSpline& _curve;
    const std::vector<Vec3>& _points;
    int _n;
    bool _closed;
    int _segments;
};

} // namespace

std::vector<Piece> samplePieces(const CSpline& curve)
{
    const std::vector<Vec3>& p = curve.points;
    const int n = static_cast<int>(p.size());
    std::vector<Piece> pieces;
    if (n < 2)
        return pieces;
    if (n == 2) {
        pieces.push_back({p[0], p[1]});
        return pieces;
    }
    if (curve.type == SPLINE_LINE || curve.type == SPLINE_POLYLINE) {
        // The index wraps, so line and polyline types get n pieces, including the closing one from
        // the last point to the first.
        for (int i = 0; i < n; ++i)
            pieces.push_back({p[i], p[(i + 1) % n]});
        return pieces;
    }
    const SmoothCurve smooth(curve);
    const float total = smooth.totalLength();
    // Written as !(total > 0), so a NaN total also gives no pieces; coinciding points give 0,
    // which samplePiece would divide by.
    if (!(total > 0.0f))
        return pieces;
    for (int g = 0; g < smooth.segments(); ++g)
        pieces.push_back(smooth.samplePiece(g, total));
    return pieces;
}

std::vector<Vec3> lineStripPoints(const std::vector<Piece>& pieces)
{
    std::vector<Vec3> strip;
    for (const Piece& piece : pieces)
        strip.insert(strip.end(), piece.begin(), piece.end() - 1);
    if (!pieces.empty())
        strip.push_back(pieces.back().back());
    return strip;
}

const std::array<engine::Vec2, DISC_SEGMENTS>& circleTable()
{
    // A function-local static builds the table once, on the first call.
    static const auto table = [] {
        std::array<engine::Vec2, DISC_SEGMENTS> t{};
        for (int i = 0; i < DISC_SEGMENTS; ++i) {
            // Steps of 10°: the 36 entries cover 0 to 350 degrees.
            const float a = static_cast<float>(i * 10) * DEG_TO_RAD;
            t[i] = engine::Vec2(std::cos(a), std::sin(a));
        }
        return t;
    }();
    return table;
}

std::array<Vec3, DISC_VERTICES> discTriangles(const Vec3& centre, float radius, const Mat4& cameraToWorld)
{
    std::array<Vec3, DISC_SEGMENTS> rim{};
    for (int i = 0; i < DISC_SEGMENTS; ++i) {
        Vec3 p(circleTable()[i].x * radius, circleTable()[i].y * radius, 0.0f);
        // Rotating the flat offset by the camera-to-world transform puts the disc in the camera's
        // xy plane, facing the camera.
        cameraToWorld.transformVector(&p);
        rim[i] = p + centre;
    }
    std::array<Vec3, DISC_VERTICES> triangles{};
    for (int i = 0; i < DISC_SEGMENTS; ++i) {
        triangles[3 * i] = rim[i];
        // The last triangle wraps to rim 0, closing the fan.
        triangles[3 * i + 1] = rim[(i + 1) % DISC_SEGMENTS];
        triangles[3 * i + 2] = centre;
    }
    return triangles;
}

} // namespace sketch
