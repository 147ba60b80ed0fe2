#include "JoinedPaths.h"

#include "SegmentDistance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rarorara {

namespace {

// Of the two widths' mean: how far apart the middles of two touching paths may lie to be joined. Lines are
// laid half their widths apart, or half the wider width a little more for a strip's line; more than this,
// something lies between them or they only pass near.
constexpr double kReach = 1.3;
// Of the wider width: the least length of the opening a join leaves in a loop. A bead is laid no nearer to
// another than half its width, so the loop's two ends and the lines across keep that apart.
constexpr double kLeastOpening = 0.55;
// Of the least opening: how long the opening a line goes on into may grow where the loop curves (the tip
// of a loop in a narrowing stroke), so that the loop's two ends still lie the least opening apart, and the
// steps it grows by.
constexpr double kWidestOpening = 2.0;
constexpr double kOpeningStep = 0.25;
// Of the two widths' mean: the longest line across a join. The path may open on a curve, where its ends lie
// a little farther from the loop's than the loop from the path.
constexpr double kLongestAcross = 1.6;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

Point toPoint(const IntPoint& p) { return {double(p.X), double(p.Y)}; }
IntPoint toInt(const Point& p) { return {std::llround(p.x), std::llround(p.y)}; }
double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A place on a path: its length along the path from the first point, and its distance from a point.
struct Place {
    double along = 0.0;
    double distance = 0.0;
};

// A path with its points' lengths along it, for finding places and cutting pieces.
class Measured {
public:
    explicit Measured(const JoinedPath& path) : _path(path)
    {
        _along.push_back(0.0);
        for (size_t i = 0; i < segments(); ++i)
            _along.push_back(_along.back() + distance(point(i), point(i + 1)));
    }

    double length() const { return _along.back(); }
    double alongAt(size_t point) const { return _along[point]; }

    // The path's place nearest to p.
    Place nearest(const Point& p) const
    {
        Place best{0.0, -1.0};
        for (size_t i = 0; i < segments(); ++i) {
            const NearestOnSegment on = nearestOnSegment(p.x, p.y, intPoint(i), intPoint(i + 1));
            if (best.distance < 0.0 || on.distance < best.distance)
                best = {_along[i] + on.fraction * (_along[i + 1] - _along[i]), on.distance};
        }
        return best;
    }

    Point at(double along) const
    {
        const size_t i = segmentAt(along);
        along = wrapped(along);
        const double length = _along[i + 1] - _along[i];
        const double t = length > 0.0 ? std::clamp((along - _along[i]) / length, 0.0, 1.0) : 0.0;
        const Point a = point(i), b = point(i + 1);
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }

    double widthAt(double along) const { return _path.widthsUm[segmentAt(along)]; }

    // The piece of the closed path from one place to another, forwards or backwards, with its segments'
    // widths.
    JoinedPath piece(double from, double to, bool forwards) const
    {
        if (!forwards)
            return reversed(piece(to, from, true));
        from = wrapped(from);
        const double span = wrapped(to - from);
        std::vector<double> offsets{0.0};
        for (size_t i = 0; i < segments(); ++i) {
            const double offset = wrapped(_along[i] - from);
            if (offset > 0.0 && offset < span)
                offsets.push_back(offset);
        }
        std::sort(offsets.begin(), offsets.end());
        offsets.push_back(span);
        JoinedPath out;
        for (size_t k = 0; k < offsets.size(); ++k) {
            out.points.push_back(toInt(at(from + offsets[k])));
            if (k > 0)
                out.widthsUm.push_back(widthAt(from + (offsets[k - 1] + offsets[k]) / 2.0));
        }
        return out;
    }

private:
    size_t segments() const { return _path.closed ? _path.points.size() : _path.points.size() - 1; }
    const IntPoint& intPoint(size_t i) const { return _path.points[i % _path.points.size()]; }
    Point point(size_t i) const { return toPoint(intPoint(i)); }
    double wrapped(double along) const
    {
        const double length = _along.back();
        return length > 0.0 ? along - std::floor(along / length) * length : 0.0;
    }
    size_t segmentAt(double along) const
    {
        along = wrapped(along);
        const auto after = std::upper_bound(_along.begin(), _along.end(), along);
        return std::min<size_t>(static_cast<size_t>(std::max<std::ptrdiff_t>(after - _along.begin() - 1, 0)),
                                segments() - 1);
    }

    const JoinedPath& _path;
    std::vector<double> _along;
};

void append(JoinedPath& path, const JoinedPath& piece)
{
    path.points.insert(path.points.end(), piece.points.begin(), piece.points.end());
    path.widthsUm.insert(path.widthsUm.end(), piece.widthsUm.begin(), piece.widthsUm.end());
}

// The places of the two paths that lie nearest each other: each one's points against the other path.
std::pair<Place, Place> nearestPlaces(const JoinedPath& one, const Measured& oneMeasured, const JoinedPath& other,
                                      const Measured& otherMeasured)
{
    std::pair<Place, Place> best{{0.0, -1.0}, {0.0, -1.0}};
    for (size_t i = 0; i < other.points.size(); ++i) {
        const Place there = oneMeasured.nearest(toPoint(other.points[i]));
        if (best.first.distance < 0.0 || there.distance < best.first.distance)
            best = {there, {otherMeasured.alongAt(i), there.distance}};
    }
    for (size_t i = 0; i < one.points.size(); ++i) {
        const Place there = otherMeasured.nearest(toPoint(one.points[i]));
        if (there.distance < best.first.distance)
            best = {{oneMeasured.alongAt(i), there.distance}, there};
    }
    return best;
}

double reachUm(double oneUm, double otherUm) { return kReach * (oneUm + otherUm) / 2.0; }

// How far from `along` the closed path stays within `reach` of the other, up to `most` forwards (or
// backwards), sampled every few micrometres.
double touchingStretch(const Measured& path, double along, const Measured& other, double reach, double most, int way)
{
    constexpr double kStepUm = 10.0;
    double extent = 0.0;
    while (extent + kStepUm <= most && other.nearest(path.at(along + way * (extent + kStepUm))).distance <= reach)
        extent += kStepUm;
    return extent;
}

// Lets the closed `loop` into the closed `path` where they touch: the loop opens along the stretch that
// lies beside the path (at most the paths' mean width long), the path opens where that stretch's ends lie
// nearest it, as long, and two lines across, as wide as the opening (or the narrower width), join the path's
// ends to the loop's, which is printed the long way round between them. Nothing where they do not touch, an
// opening would bring two ends within half a width of each other, or a line across would reach past the
// loop's end (the path curves away there).
std::optional<JoinedPath> keyhole(const JoinedPath& path, const JoinedPath& loop)
{
    const Measured outer(path), inner(loop);
    const auto [onPath, onLoop] = nearestPlaces(path, outer, loop, inner);
    const double pathUm = outer.widthAt(onPath.along), loopUm = inner.widthAt(onLoop.along);
    const double reach = reachUm(pathUm, loopUm);
    const double meanUm = (pathUm + loopUm) / 2.0;
    if (onPath.distance > reach || meanUm >= inner.length() / 2.0)
        return std::nullopt;
    // At most the mean width in all, either way as far as the other way leaves.
    double back = touchingStretch(inner, onLoop.along, outer, reach, meanUm, -1);
    const double forth = touchingStretch(inner, onLoop.along, outer, reach, meanUm - std::min(back, meanUm / 2.0), 1);
    back = std::min(back, meanUm - forth);
    const double loopFrom = onLoop.along - back, loopTo = onLoop.along + forth;
    // The lines across are no wider than the narrower of the two: a wider bead would stand out of the
    // narrower one's stroke (a thin serif) where they meet.
    const double acrossUm = std::min({pathUm, loopUm, back + forth});
    // The path opens as long as the loop, centred where it lies nearest; each of its ends is joined to the
    // loop's end nearer it.
    const Point loopStart = inner.at(loopFrom), loopEnd = inner.at(loopTo);
    const double before = onPath.along - (back + forth) / 2.0, after = onPath.along + (back + forth) / 2.0;
    const bool endsBefore = distance(outer.at(before), loopStart) + distance(outer.at(after), loopEnd) <=
                            distance(outer.at(after), loopStart) + distance(outer.at(before), loopEnd);
    const double pathFrom = endsBefore ? after : before, pathTo = endsBefore ? before : after;
    const Point pathStart = outer.at(pathFrom), pathEnd = outer.at(pathTo);
    const double least = kLeastOpening * std::max({pathUm, loopUm, acrossUm});
    const double longest = kLongestAcross * meanUm;
    if (back + forth < least || distance(pathEnd, pathStart) < least || distance(pathEnd, loopStart) > longest ||
        distance(pathStart, loopEnd) > longest)
        return std::nullopt;
    JoinedPath joined = outer.piece(pathFrom, pathTo, endsBefore);
    joined.widthsUm.push_back(acrossUm);
    append(joined, inner.piece(loopFrom, loopTo, false));
    joined.widthsUm.push_back(acrossUm);
    joined.closed = true;
    return joined;
}

// Goes on from the open path's last point across into the closed `loop` its end touches: the loop opens
// where the line across lands, either way, as little as keeps its two ends half the wider width apart (more
// on a curve, up to twice that), and is printed the long way round to the other side of the opening.
// Nothing where the end lies apart from the loop or the loop turns too tightly there.
std::optional<JoinedPath> goOnInto(const JoinedPath& path, const JoinedPath& loop)
{
    const Measured measured(loop);
    const Place landing = measured.nearest(toPoint(path.points.back()));
    const double lineUm = path.widthsUm.back(), loopUm = measured.widthAt(landing.along);
    const double least = kLeastOpening * std::max(lineUm, loopUm);
    if (landing.distance > reachUm(lineUm, loopUm) || 2.0 * kWidestOpening * least >= measured.length())
        return std::nullopt;
    const Point landed = measured.at(landing.along);
    for (double opening = least; opening <= kWidestOpening * least; opening += kOpeningStep * least)
        for (const int way : {1, -1}) {
            if (distance(landed, measured.at(landing.along + way * opening)) < least)
                continue;
            JoinedPath joined = path;
            joined.widthsUm.push_back(lineUm);
            append(joined, measured.piece(landing.along, landing.along + way * opening, way < 0));
            return joined;
        }
    return std::nullopt;
}

// The box around the path's points, grown by `marginUm`.
struct Box {
    double x0, y0, x1, y1;
    bool meets(const Box& other) const { return x0 <= other.x1 && other.x0 <= x1 && y0 <= other.y1 && other.y0 <= y1; }
};

Box boxAround(const JoinedPath& path, double marginUm)
{
    Box box{double(path.points.front().X), double(path.points.front().Y), double(path.points.front().X),
            double(path.points.front().Y)};
    for (const IntPoint& p : path.points)
        box = {std::min(box.x0, double(p.X)), std::min(box.y0, double(p.Y)), std::max(box.x1, double(p.X)),
               std::max(box.y1, double(p.Y))};
    return {box.x0 - marginUm, box.y0 - marginUm, box.x1 + marginUm, box.y1 + marginUm};
}


// The closed paths so far: the wall loops with the strips' loops let into them, and the strips' loops that
// touch none.
struct Joining {
    std::vector<JoinedPath> paths;
    double marginUm = 0.0;

    void addLoop(JoinedPath loop)
    {
        const Box box = boxAround(loop, marginUm);
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i].closed && box.meets(boxAround(paths[i], 0.0)))
                if (std::optional<JoinedPath> joined = keyhole(paths[i], loop)) {
                    paths[i] = std::move(*joined);
                    return;
                }
        paths.push_back(std::move(loop));
    }

    // Joins the open path's last point to a closed path it touches, which it takes in.
    bool goesOn(JoinedPath& line)
    {
        const Box box = boxAround(line, marginUm);
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i].closed && box.meets(boxAround(paths[i], 0.0)))
                if (std::optional<JoinedPath> joined = goOnInto(line, paths[i])) {
                    line = std::move(*joined);
                    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(i));
                    return true;
                }
        return false;
    }
};

// The open path `from`, turned so that it ends at the end of it that lies within reach of an end of `to`,
// turned so that it starts there; false when no ends meet.
bool turnToMeet(JoinedPath& from, JoinedPath& to)
{
    for (int turns = 0; turns < 4; ++turns) {
        const IntPoint& end = from.points.back();
        const IntPoint& start = to.points.front();
        if (distance(toPoint(end), toPoint(start)) <= reachUm(from.widthsUm.back(), to.widthsUm.front()))
            return true;
        if (turns % 2 == 0)
            to = reversed(std::move(to));
        else
            from = reversed(std::move(from));
    }
    return false;
}

// Open paths whose ends meet go on one into the other, across the little room between their ends at the
// first one's width.
void joinMeetingEnds(std::vector<JoinedPath>& paths)
{
    for (size_t i = 0; i < paths.size(); ++i)
        for (size_t j = i + 1; j < paths.size();) {
            if (paths[i].closed || paths[j].closed || !turnToMeet(paths[i], paths[j])) {
                ++j;
                continue;
            }
            paths[i].widthsUm.push_back(paths[i].widthsUm.back());
            append(paths[i], paths[j]);
            paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(j));
            j = i + 1;
        }
}

} // namespace

JoinedPath reversed(JoinedPath path)
{
    std::reverse(path.points.begin(), path.points.end());
    std::reverse(path.widthsUm.begin(), path.widthsUm.end());
    return path;
}

std::vector<JoinedPath> joinTouchingPaths(const Paths& loops, double loopUm, const std::vector<WidthLines>& strips,
                                          const std::vector<std::vector<double>>& loopWidthsUm)
{
    Joining joining;
    for (size_t i = 0; i < loops.size(); ++i)
        if (loops[i].size() >= 2)
            joining.paths.push_back({loops[i], loopWidthsUm.empty() ? std::vector<double>(loops[i].size(), loopUm)
                                                                    : loopWidthsUm[i],
                                     true});
    double widestUm = loopUm;
    for (const WidthLines& group : strips)
        widestUm = std::max(widestUm, group.widthMm * 1000.0);
    joining.marginUm = kReach * widestUm;
    std::vector<JoinedPath> lines;
    for (const WidthLines& group : strips)
        for (const Path& path : group.lines) {
            if (path.size() < 2)
                continue;
            JoinedPath strip{path, std::vector<double>(group.closed ? path.size() : path.size() - 1, group.widthMm * 1000.0),
                             group.closed};
            if (group.closed)
                joining.addLoop(std::move(strip));
            else
                lines.push_back(std::move(strip));
        }
    for (JoinedPath& line : lines) {
        joining.goesOn(line);
        line = reversed(std::move(line));
        joining.goesOn(line);
    }
    joinMeetingEnds(lines);
    std::vector<JoinedPath> joined = std::move(joining.paths);
    joined.insert(joined.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    return joined;
}

} // namespace rarorara
