#pragma once

#include <cstddef>

// Limits on the points that reading one drawing may produce, shared by every reader that samples curves.

// Most points one sampled curve gets, however large it is: beyond that its chords grow.
inline constexpr int kMaxCurvePoints = 100000;
// Most points one curve gets when it is flattened into an outline for clipping (drawing pages, glyphs): the
// clipping costs far more per point than the sampling, and more than linearly for paths that cross
// themselves. At the usual step of one unit that is a curve 1024 units long (36 cm on a page); a longer one
// gets longer chords, which stay close to a curve that large unless it bends sharply.
inline constexpr int kMaxClippedCurvePoints = 1024;
// A Bezier curve too long for that cap at the usual step gets as many chords as keep it within this share of
// its control polygon's length: 0.016 units for the shortest such curve, 1.5 mm for one 100 m long. That is
// far below what can be printed or seen, and a curve hundreds of metres across, bent back on itself, gets a few
// hundred points instead of the cap's thousand, which keeps the union of many of them short.
inline constexpr double kHugeCurveTolerance = 1.0 / 65536.0;
// Most points one drawing may produce: read, sampled, copied from blocks or taken for comparisons. A reader
// at the limit takes a quarter of a second on one core, and the union of that many points under a second
// (bench_import).
inline constexpr long long kMaxDrawingPoints = 1'000'000;
// What each shape of a drawing (a polyline, a shape placed from a block) costs of the budget besides its
// points: filing and joining it, so that very many tiny shapes are bounded too.
inline constexpr std::size_t kShapePointCost = 16;

// The one conversion of a number taken from a file (or computed from one) into a count or an index:
// truncated toward zero and clamped to [low, high]; NaN gives low.
int clampedCount(double value, int low, int high);

// Points of a curve of the given size sampled every `spacing`: size / spacing truncated, at least `minimum`,
// at most `maximum` (or `minimum` when that is larger).
int curvePointCount(double size, double spacing, int minimum, int maximum = kMaxCurvePoints);

// The points one drawing has left. Readers spend before they produce points, so a drawing over the limit is
// refused before its points cost time and memory.
class PointBudget {
public:
    explicit PointBudget(long long points = kMaxDrawingPoints) : _left(points) {}

    // Takes `count` points; false, and exhausted from then on, when they are not left.
    bool spend(std::size_t count);
    bool exhausted() const { return _exhausted; }

private:
    long long _left;
    bool _exhausted = false;
};
