#pragma once

#include "geometry/OutlinePaths.h"
#include "geometry/PointBudget.h"

// What uniting or offsetting one outline set costs, found before the clipping is started. The clipping
// sweeps a line over the edges: at each height where an edge starts or ends it walks every edge the line
// meets, it stops at every crossing of two edges, and it joins the edges lying on one another. Both can grow with the square of the edges for a
// drawing of a few kilobytes (a star of a thousand points, a thousand circles crossing one another).

// Most crossings between the edges of one outline set that is clipped. The union spends some 15 us on a
// crossing where many cross (bench_import): 20,000 cost about 0.3 s on one core.
inline constexpr long long kMaxClipCrossings = 20'000;
// Most steps of the sweep over one outline set that is clipped: one per edge, and at each height where an
// edge starts or ends one per edge met there. The union spends some 35 ns on a step: 15,000,000 cost
// about half a second.
inline constexpr long long kMaxClipSweepSteps = 15'000'000;
// Most crossings and sweep steps of all the outline sets of one drawing, or of one build, together: the limits
// of one set are a share of these, so that a drawing of many sets, each within them, still ends in well under
// two seconds (bench_import).
inline constexpr long long kMaxDrawingClipCrossings = 30'000;
inline constexpr long long kMaxDrawingClipSteps = 20'000'000;

// Most edges lying on one another that the clipping of one outline set may join, counted as the union works
// them (ClipWork::piledEdges), and of all the sets of one drawing or build together.
inline constexpr long long kMaxClipPiledEdges = 3'000'000;
inline constexpr long long kMaxDrawingClipPiledEdges = 4'500'000;

struct ClipWork {
    // Crossings found: every proper crossing of two edges that are not horizontal, and for each horizontal
    // edge the edges passing through it strictly between its ends. Edges ending on its line there (the stems of
    // a letter copied a little aside, ending on the copy's horizontal strokes) only meet it: a sweep step each.
    long long crossings = 0;
    long long sweepSteps = 0;
    // Edges lying on one another over a length (outlines pasted in place, shapes sharing a side, bars on one
    // baseline), which do not cross: the clipping passes an edge laid on others along each of them (a sweep
    // step each), and where that leaves output edges on one another (always under even-odd filling, under
    // the others where outlines on the pile run both ways) it cuts and joins the edge with each of them and
    // walks their pile again for every join, and again for every edge of the pile ending elsewhere: a
    // horizontal edge laid on d output edges of which e end elsewhere counts d^2 (1 + e) / 8. Copies pasted in
    // place make a pile of n edges with the same ends, about n^3 / 24; copies a little apart a pile of
    // different ends, about n^4 / 32. The union joins edges that are not horizontal with their neighbours in
    // the pile only, some sixty times less work: such an edge counts d^2 (1 + e) / 512. 100 even-odd copies of
    // a thin bar a few micrometres apart count 6.2 million and take the union 1.2 s of one core, 200 rectangles
    // on one baseline 1.3 million and 0.1 s, 200 equal bars of stepped heights standing at one place 1.9
    // million and 0.7 s, 400 of them 28 million and 21 s (ClipWorkTest).
    long long piledEdges = 0;
    // Counting stops once a limit is passed, so the counts are lower bounds then.
    bool withinLimits = true;
};

// Sweeps the closed paths' edges from the lowest point up, for their union under the filling, in time linear in
// the sweep steps plus the crossings found (and n log n in the edges to sort them), stopping as soon as a count
// passes its limit.
ClipWork measureClipWork(const Paths& paths, long long crossingLimit = kMaxClipCrossings,
                         long long sweepStepLimit = kMaxClipSweepSteps,
                         ClipperLibX::PolyFillType fillType = ClipperLibX::pftEvenOdd,
                         long long piledEdgeLimit = kMaxClipPiledEdges);

// How taking the clipping of one outline set from a budget came out.
enum class ClipSpending {
    Spent,
    // The set alone passes a limit of one set while the budget could pay for that much: the budget keeps
    // going, less the sweep steps the count took.
    TooManyCrossingsInSet,
    TooManyStepsInSet,
    TooManyPiledEdgesInSet,
    // The budget cannot pay for the set: it is exhausted, with the limit hit.
    OverBudget,
};

// Counts the clipping of the set, within both the limits of one set and what the budget has left, and takes
// it from the budget. The count stops at the lower limit, so it costs at most what the budget has left.
ClipSpending spendSetClipWork(const Paths& paths, PointBudget& budget,
                              ClipperLibX::PolyFillType fillType = ClipperLibX::pftEvenOdd);
// As spendSetClipWork, where a set over a limit of one set also ends the budget (with that limit): true
// when the clipping was taken.
bool spendClipWork(const Paths& paths, PointBudget& budget,
                   ClipperLibX::PolyFillType fillType = ClipperLibX::pftEvenOdd);
