#include "LaidLines.h"

#include "Regions.h"
#include "SegmentDistance.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace rarorara {

namespace {

// Of half a line's width: the margin a line keeps beyond it from the lines laid, so that the rounding of
// the points along a line never brings two lines within half a width of each other.
constexpr double kStripApart = 0.05;

} // namespace

void LaidLines::add(const Path& line, bool closed, double widthUm)
{
    const size_t segments = closed ? line.size() : line.size() - 1;
    for (size_t i = 0; i < segments && !line.empty(); ++i) {
        const IntPoint& a = line[i];
        const IntPoint& b = line[(i + 1) % line.size()];
        const auto index = static_cast<uint32_t>(_segments.size());
        _segments.push_back({a, b, widthUm});
        _grid.addByBounds(index, a, b);
    }
    _widestUm = std::max(_widestUm, widthUm);
}

bool LaidLines::keepsApart(double x, double y, double widthUm, bool besideBeads) const
{
    bool apartFromAll = true;
    _grid.forEachNear(x, y, apart(widthUm, _widestUm, besideBeads), [&](uint32_t index) {
        const Segment& s = _segments[index];
        apartFromAll = nearestOnSegment(x, y, s.a, s.b).distance >= apart(widthUm, s.widthUm, besideBeads);
        return apartFromAll;
    });
    return apartFromAll;
}

double LaidLines::apart(double widthUm, double laidUm, bool besideBeads)
{
    return besideBeads ? (widthUm + laidUm) / 2.0 : std::max(widthUm, laidUm) / 2.0 * (1.0 + kStripApart);
}

Paths stretchesApart(const Path& line, double widthUm, const LaidLines& laid, bool besideBeads, double shortestUm)
{
    Paths stretches;
    Path stretch;
    std::optional<IntPoint> tail;  // the stretch's last point kept apart, when it is no point of the line
    // The line's own samples more than two widths back along it, which it must keep apart from too (a line
    // that turns back on itself), and the nearer ones not yet among them, with their distance along it.
    LaidLines own;
    std::deque<std::pair<IntPoint, double>> recent;
    std::optional<IntPoint> ownLast;
    double along = 0.0;
    const auto close = [&] {
        if (tail)
            stretch.push_back(*tail);
        if (stretch.size() > 1 && lineLength(stretch) >= shortestUm)
            stretches.push_back(stretch);
        stretch.clear();
        tail.reset();
    };
    for (size_t i = 1; i < line.size(); ++i) {
        const IntPoint& a = line[i - 1];
        const IntPoint& b = line[i];
        const double length = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (widthUm / 4.0))));
        for (int k = i == 1 ? 0 : 1; k <= steps; ++k) {
            const double t = double(k) / steps;
            const IntPoint p{std::llround(a.X + (b.X - a.X) * t), std::llround(a.Y + (b.Y - a.Y) * t)};
            along += k == 0 ? 0.0 : length / steps;
            recent.emplace_back(p, along);
            for (; recent.front().second < along - 2.0 * widthUm; recent.pop_front()) {
                if (ownLast)
                    own.add({*ownLast, recent.front().first}, false, widthUm);
                ownLast = recent.front().first;
            }
            if (!laid.keepsApart(double(p.X), double(p.Y), widthUm, besideBeads) ||
                !own.keepsApart(double(p.X), double(p.Y), widthUm, besideBeads)) {
                close();
            } else if (stretch.empty() || k == steps) {
                stretch.push_back(p);
                tail.reset();
            } else {
                tail = p;
            }
        }
    }
    close();
    return stretches;
}

} // namespace rarorara
