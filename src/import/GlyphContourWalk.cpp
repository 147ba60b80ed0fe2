/*
 * Turns a glyph outline, given as points with TrueType-style tags and contour end indices, into
 * one list of spline segments per contour, with every point scaled by `scale`. walkGlyphContours
 * slices the arrays at each contour end and gives each slice to a ContourWalk. The walk presizes
 * its segment list, then handles the first, middle and last points in turn. It appends points to
 * the current segment and opens a new one at each on-curve point and at each implied mid-point
 * between two quadratic control points.
 */
#include "import/GlyphContourWalk.h"

#include <algorithm>

namespace {

constexpr unsigned char kOnCurve = 1;
constexpr unsigned char kQuadratic = 0;
constexpr unsigned char kCubic = 2;

// The walk over one contour's points, filling its segment list one segment at a time.
class ContourWalk {
public:
    ContourWalk(const engine::Vec2* points, const unsigned char* tags, int count, float scale)
        : _points(points), _tags(tags), _n(count), _scale(scale)
    {
    }

    // A single-point contour gives one segment holding that point; the last point is walked only
    // when there are at least two.
    std::vector<CSpline> run()
    {
        _segments.resize(segmentCount());
        if (_segments.empty())
            return {};
        walkFirst();
        for (int j = 1; j < _n - 1; ++j)
            walkMiddle(j);
        if (_n > 1)
            walkLast();
        return std::move(_segments);
    }

private:
    engine::Vec3 point(int j) const { return {_points[j].x * _scale, _points[j].y * _scale, 0.0f}; }
    engine::Vec3 midPoint(int a, int b) const
    {
        return {(_points[a].x + _points[b].x) * _scale * 0.5f, (_points[a].y + _points[b].y) * _scale * 0.5f, 0.0f};
    }
    bool isControlPair(int j) const { return _tags[j] == kQuadratic && _tags[j + 1] == kQuadratic; }

    // Segments the walk may fill: one per on-curve point, one for a leading control point, one per implied
    // mid-point and one closing segment after a trailing control point.
    size_t segmentCount() const
    {
        // Counts the segments; tags on, control, control, on give 2 on-curve + 1 control pair = 3.
        size_t count = std::count(_tags, _tags + _n, kOnCurve);
        if (_tags[0] == kQuadratic)
            ++count;
        for (int j = 0; j < _n - 1; ++j)
            if (isControlPair(j))
                ++count;
        if (_n > 1 && (_tags[_n - 1] == kQuadratic || _tags[_n - 1] == kCubic))
            ++count;
        return count;
    }

    CSpline& current() { return _segments[_current]; }
    void append(const engine::Vec3& p) { current().points.push_back(p); }
    // Grows the list when the walk needs more segments than were counted, so current() always
    // stays in range.
    void nextSegment()
    {
        if (++_current == _segments.size())
            _segments.emplace_back();
    }
    // Ends the current segment at the implied on-curve point between two control points.
    void splitAtMidPoint(int j)
    {
        current().type = SPLINE_BEZIER;
        append(point(j));
        const engine::Vec3 mid = midPoint(j, j + 1);
        append(mid);
        nextSegment();
        append(mid);
    }

    // A contour that starts on a control point begins its first segment at the closing
    // predecessor: the last point if it is on-curve, or the mid-point of the first and last points
    // when both are quadratic controls. A cubic last point adds no start.
    void walkFirst()
    {
        if (_tags[0] != kQuadratic) {
            append(point(0));
            current().type = SPLINE_LINE;
            return;
        }
        const unsigned char lastTag = _tags[_n - 1];
        if (lastTag == kOnCurve || lastTag == kQuadratic) {
            append(lastTag == kOnCurve ? point(_n - 1) : midPoint(0, _n - 1));
            current().type = SPLINE_BEZIER;
        }
        if (_n > 1 && isControlPair(0)) {
            splitAtMidPoint(0);
            return;
        }
        append(point(0));
    }

    // When an on-curve point closes a Bezier segment whose points all share one x or one y, the
    // segment is reduced to a line through its end points. Each on-curve point also opens the next
    // segment as a line, which later control points turn into a Bezier.
    void walkMiddle(int j)
    {
        switch (_tags[j]) {
        case kQuadratic:
            if (_tags[j + 1] == kQuadratic) {
                splitAtMidPoint(j);
                return;
            }
            append(point(j));
            current().type = SPLINE_BEZIER;
            return;
        case kCubic:
            append(point(j));
            current().type = SPLINE_BEZIER;
            return;
        case kOnCurve:
            append(point(j));
            if (current().type == SPLINE_BEZIER && isStraight(current().points)) {
                current().points = {current().points.front(), current().points.back()};
                current().type = SPLINE_LINE;
            }
            nextSegment();
            append(point(j));
            current().type = SPLINE_LINE;
            return;
        default:
            return;
        }
    }

    // A contour that ends on a control point closes its curve through the first point, or through
    // the mid-point of the last and first points when the first is a quadratic control. A first
    // point tagged cubic adds nothing.
    void walkLast()
    {
        append(point(_n - 1));
        const unsigned char lastTag = _tags[_n - 1];
        if (lastTag != kQuadratic && lastTag != kCubic)
            return;
        if (_tags[0] == kOnCurve || _tags[0] == kQuadratic) {
            append(_tags[0] == kOnCurve ? point(0) : midPoint(_n - 1, 0));
            current().type = SPLINE_BEZIER;
        }
    }

    // All points on one vertical or one horizontal line (exact comparison).
    static bool isStraight(const std::vector<engine::Vec3>& points)
    {
        const engine::Vec3& first = points.front();
        auto all = [&](auto sameAsFirst) { return std::all_of(points.begin(), points.end(), sameAsFirst); };
        return all([&](const engine::Vec3& p) { return p.x == first.x; }) ||
               all([&](const engine::Vec3& p) { return p.y == first.y; });
    }

    const engine::Vec2* _points;
    const unsigned char* _tags;
    int _n;
    float _scale;
    std::vector<CSpline> _segments;
    size_t _current = 0;
};

} // namespace

std::vector<std::vector<CSpline>> walkGlyphContours(const std::vector<engine::Vec2>& points,
                                                    const std::vector<unsigned char>& tags,
                                                    const std::vector<int>& contourEnds, float scale)
{
    std::vector<std::vector<CSpline>> contours;
    // Points beyond the shorter of the two arrays are treated as absent.
    const int pointCount = static_cast<int>(std::min(points.size(), tags.size()));
    int first = 0;
    for (int end : contourEnds) {
        if (end < first || end >= pointCount)
            break; // a malformed outline: the contours from here on are not read
        // Each contour is the inclusive slice from first to end, so ends {3, 7} give points 0-3
        // and 4-7.
        contours.push_back(ContourWalk(&points[first], &tags[first], end - first + 1, scale).run());
        first = end + 1;
    }
    return contours;
}
