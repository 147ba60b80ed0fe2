#include "JoinedPaths.h"
#include "SlicerInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using rarorara::JoinedPath;
using rarorara::joinTouchingPaths;
using rarorara::WidthLines;
using slicertest::rectangleUm;

namespace {

// A stem's wall loop, 0.8 mm wide, its middle on the rectangle (0, 0)-(4, 10) mm.
constexpr double kLoopUm = 800.0;
const Path kStem = rectangleUm(0, 0, 4, 10);

struct Segment {
    IntPoint a;
    IntPoint b;
    double widthUm;
    double along;  // where it starts along its path
};

double distance(double x, double y, const IntPoint& a, const IntPoint& b)
{
    const double dx = double(b.X - a.X), dy = double(b.Y - a.Y), length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(x - a.X - t * dx, y - a.Y - t * dy);
}

std::vector<Segment> segmentsOf(const JoinedPath& path)
{
    std::vector<Segment> segments;
    double along = 0.0;
    for (size_t i = 0; i < path.widthsUm.size(); ++i) {
        const IntPoint& a = path.points[i];
        const IntPoint& b = path.points[(i + 1) % path.points.size()];
        segments.push_back({a, b, path.widthsUm[i], along});
        along += std::hypot(double(b.X - a.X), double(b.Y - a.Y));
    }
    return segments;
}

// Filament laid, as line length times width (mm²).
double laidArea(const std::vector<Segment>& segments)
{
    double area = 0.0;
    for (const Segment& s : segments)
        area += std::hypot(double(s.b.X - s.a.X), double(s.b.Y - s.a.Y)) * s.widthUm / 1.0e6;
    return area;
}

// The share of a path's length (sampled every 20 µm) that lies within half its width of a stretch of the
// path more than two widths away along it, or of another path: a bead laid onto another.
double crowdedShare(const std::vector<JoinedPath>& paths)
{
    std::vector<std::vector<Segment>> all;
    for (const JoinedPath& path : paths)
        all.push_back(segmentsOf(path));
    double crowded = 0.0, total = 0.0;
    for (size_t p = 0; p < all.size(); ++p) {
        const double length = all[p].empty() ? 0.0 : all[p].back().along + std::hypot(double(all[p].back().b.X - all[p].back().a.X), double(all[p].back().b.Y - all[p].back().a.Y));
        for (const Segment& s : all[p]) {
            const double segment = std::hypot(double(s.b.X - s.a.X), double(s.b.Y - s.a.Y));
            for (double t = 10.0; t < segment; t += 20.0) {
                const double x = s.a.X + (s.b.X - s.a.X) * t / segment, y = s.a.Y + (s.b.Y - s.a.Y) * t / segment;
                bool near = false;
                for (size_t q = 0; q < all.size() && !near; ++q)
                    for (const Segment& o : all[q]) {
                        if (q == p) {
                            const double oLength = std::hypot(double(o.b.X - o.a.X), double(o.b.Y - o.a.Y));
                            const double apart = std::fabs(o.along + oLength / 2.0 - (s.along + t));
                            const double round = paths[p].closed ? std::min(apart, length - apart) : apart;
                            if (round < 2.0 * s.widthUm + oLength / 2.0)
                                continue;
                        }
                        if (distance(x, y, o.a, o.b) < s.widthUm / 2.0) {
                            near = true;
                            break;
                        }
                    }
                crowded += near ? 20.0 : 0.0;
                total += 20.0;
            }
        }
    }
    return total > 0.0 ? crowded / total : 0.0;
}

// Whether every point of the path lies within `reachUm` of one of the joined paths.
bool kept(const Path& path, const std::vector<JoinedPath>& joined, double reachUm)
{
    return std::all_of(path.begin(), path.end(), [&](const IntPoint& p) {
        return std::any_of(joined.begin(), joined.end(), [&](const JoinedPath& j) {
            const std::vector<Segment> segments = segmentsOf(j);
            return std::any_of(segments.begin(), segments.end(), [&](const Segment& s) {
                return distance(double(p.X), double(p.Y), s.a, s.b) <= reachUm;
            });
        });
    });
}

} // namespace

// Strips beside a stem's wall loop: a serif's loop whose short end faces the stem, a line ending at the
// stem's side, what lies out of reach, a second wall loop beside the first, and lines whose ends meet. What touches is printed
// in one go with it; nothing is laid onto another bead, the filament laid stays within what the paths held
// (the openings give back what the lines across take), and no stretch of a path is lost.
TEST(JoinedPathsTest, StripsTouchingAWallLoopArePrintedInOneGoWithIt)
{
    struct Case {
        const char* name;
        Paths loops;
        std::vector<WidthLines> strips;
        size_t paths;
        size_t open;
    };
    // A serif 1.1 mm wide on the stem's left: its loop 0.55 mm wide lies half both widths from the stem's.
    const Path serif = rectangleUm(-1.8, 4.0, -0.675, 4.55);
    // A line 0.5 mm wide leaving the stem's right side, its end a little more than half the wider width off.
    const Path line{{4420, 6000}, {7000, 6000}};
    const Path farLoop = rectangleUm(-6.0, 4.0, -4.9, 4.55);
    const Path innerWall = rectangleUm(0.8, 0.8, 3.2, 9.2);
    // Two lines 0.3 mm wide, end to end 0.3 mm apart, above the stem.
    const Path left{{-6000, 15000}, {5000, 15000}}, right{{5300, 15000}, {16000, 15000}};
    const Case cases[] = {
        {"serif loop", {kStem}, {{{serif}, 550.0 / 1000.0, true}}, 1, 0},
        {"line's end", {kStem}, {{{line}, 500.0 / 1000.0, false}}, 1, 1},
        {"serif and line", {kStem}, {{{serif}, 0.55, true}, {{line}, 0.5, false}}, 1, 1},
        {"out of reach", {kStem}, {{{farLoop}, 0.55, true}}, 2, 0},
        {"two wall loops", {kStem, innerWall}, {}, 2, 0},
        {"lines' ends", {kStem}, {{{left, right}, 0.3, false}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<JoinedPath> joined = joinTouchingPaths(c.loops, kLoopUm, c.strips);
        ASSERT_EQ(joined.size(), c.paths);
        EXPECT_EQ(size_t(std::count_if(joined.begin(), joined.end(), [](const JoinedPath& p) { return !p.closed; })),
                  c.open);
        double before = 0.0, after = 0.0;
        for (const Path& loop : c.loops)
            before += laidArea(segmentsOf({loop, std::vector<double>(loop.size(), kLoopUm), true}));
        for (const WidthLines& group : c.strips)
            for (const Path& path : group.lines) {
                const JoinedPath strip{path, std::vector<double>(path.size() - (group.closed ? 0 : 1), group.widthMm * 1000.0),
                                       group.closed};
                before += laidArea(segmentsOf(strip));
                EXPECT_TRUE(kept(path, joined, group.widthMm * 1000.0));
            }
        for (const JoinedPath& path : joined) {
            EXPECT_EQ(path.widthsUm.size(), path.points.size() - (path.closed ? 0 : 1));
            after += laidArea(segmentsOf(path));
        }
        for (const Path& loop : c.loops)
            EXPECT_TRUE(kept(loop, joined, kLoopUm));
        EXPECT_NEAR(after, before, 0.02 * before);
        EXPECT_EQ(crowdedShare(joined), 0.0);
    }
}

// A line whose end touches the loop goes on into it from that end: the joined path starts at the line's
// other end and runs all round the loop, the line's width kept on its own stretch.
TEST(JoinedPathsTest, ALineGoesOnIntoTheLoopItsEndTouches)
{
    const Path line{{7000, 6000}, {4420, 6000}};
    const std::vector<JoinedPath> joined = joinTouchingPaths({kStem}, kLoopUm, {{{line}, 0.5, false}});
    ASSERT_EQ(joined.size(), 1u);
    const JoinedPath& path = joined.front();
    ASSERT_FALSE(path.closed);
    const bool fromFarEnd = path.points.front() == line.front();
    const JoinedPath forwards = fromFarEnd ? path : JoinedPath{{path.points.rbegin(), path.points.rend()},
                                                               {path.widthsUm.rbegin(), path.widthsUm.rend()}};
    EXPECT_EQ(forwards.points.front(), line.front());
    EXPECT_EQ(forwards.points[1], line.back());
    EXPECT_EQ(forwards.widthsUm.front(), 500.0);
    EXPECT_EQ(forwards.widthsUm.back(), kLoopUm);
    // The loop's two ends lie on its right side, at least half its width apart.
    const IntPoint& end = forwards.points.back();
    const IntPoint& landing = forwards.points[2];
    EXPECT_EQ(end.X, 4000);
    EXPECT_EQ(landing.X, 4000);
    EXPECT_GE(std::abs(end.Y - landing.Y), kLoopUm / 2.0);
}
