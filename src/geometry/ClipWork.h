#pragma once

#include "geometry/OutlinePaths.h"
#include "geometry/PointBudget.h"

// What uniting or offsetting one outline set costs, found before the clipping is started. The clipping
// sweeps a line over the edges: at each height where an edge starts or ends it walks every edge the line
// meets, it stops at every crossing of two edges, and it joins the edges lying on one another. Both can grow with the square of the edges for a
// drawing of a few kilobytes (a star of a thousand points, a thousand circles crossing one another).

// Most crossings between the edges of one outline set that is clipped, each counted once more for every 400
// edges the sweep line meets where it lies (ClipWork::crossings). The union spends about a microsecond of a
// busy core on each (bench_clip_cost): a star of 701 points (489,000) takes it 0.4 s, one of 1,001 points (1.5
// million) 1.2 s, twenty copies of a text side by side (19,000) 0.3 s.
inline constexpr long long kMaxClipCrossings = 1'000'000;
// Most steps of the sweep over one outline set that is clipped: one per edge, and at each height where an
// edge starts or ends one per edge met there. The union spends some 35 ns on a step: 15,000,000 cost
// about half a second.
inline constexpr long long kMaxClipSweepSteps = 15'000'000;
// Most crossings and sweep steps of all the outline sets of one drawing, or of one build, together: the limits
// of one set are a share of these, so that a drawing of many sets, each within them, still ends in well under
// two seconds (bench_import).
inline constexpr long long kMaxDrawingClipCrossings = 1'500'000;
inline constexpr long long kMaxDrawingClipSteps = 20'000'000;

// Most edges lying on one another that the clipping of one outline set may join, counted as the union works
// them (ClipWork::piledEdges), and of all the sets of one drawing or build together: a million is about a
// second of the union on a busy core, half that on an idle one (bench_clip_cost).
inline constexpr long long kMaxClipPiledEdges = 3'000'000;
inline constexpr long long kMaxDrawingClipPiledEdges = 4'500'000;

struct ClipWork {
    // Crossings found: every proper crossing of two edges that are not horizontal, and for each horizontal
    // edge the edges passing through it strictly between its ends. Edges ending on its line there (the stems of
    // a letter copied a little aside, ending on the copy's horizontal strokes) only meet it: a sweep step each.
    // The union walks the edges the sweep line meets at a crossing that starts or ends an output outline, so a
    // crossing where the line meets n edges counts 1 + n / 400.
    long long crossings = 0;
    long long sweepSteps = 0;
    // Edges lying on one another over a length (outlines pasted in place, shapes sharing a side, bars on one
    // baseline, copies a little aside), which do not cross: the clipping passes an edge laid on others along
    // each of them (a sweep step each), and where that leaves output edges on one another it cuts and joins the
    // edge with each of them and walks their pile again for every join, and again for every edge of the pile
    // ending elsewhere; each join past the first may also split an output outline and walk it whole. An edge
    // laid on d output edges of which e end elsewhere counts d^2 (1 + e) / 128 where it is horizontal (/ 768
    // under nonzero filling), d^2 (1 + e) / 640 where it is not (the union joins those with their neighbours
    // only), and (d - 1) times the edges of the set / 4096. Every edge of a pile is an output edge under
    // even-odd filling; under the others, edges met before that run both ways are, as under even-odd, while
    // edges that all run one way leave one and edges starting together about half of them, counted a quarter
    // more. The sweep takes the edges in the order the union meets them, from the top down: thin bars 3 um
    // apart in one nonzero path, every other one reversed, cost it 4.5 s at 300 standing on their shared end,
    // and hanging from it 0.4 s at 300 but 4-12 s at 320. The counts follow the union's time on a busy core, a
    // million to the second, within about a factor of two (bench_clip_cost, ClipWorkTest).
    long long piledEdges = 0;
    // Counting stops once a limit is passed, so the counts are lower bounds then.
    bool withinLimits = true;
};

// Sweeps the closed paths' edges from the highest point down, for their union under the filling, in time linear in
// the sweep steps plus the crossings found (and n log n in the edges to sort them), stopping as soon as a count
// passes its limit.
ClipWork measureClipWork(const Paths& paths, long long crossingLimit = kMaxClipCrossings,
                         long long sweepStepLimit = kMaxClipSweepSteps,
                         ClipperLibX::PolyFillType fillType = ClipperLibX::pftEvenOdd,
                         long long piledEdgeLimit = kMaxClipPiledEdges);

// Which way round the union takes an outline set: as drawn, or turned a quarter turn counter-clockwise. Its
// sweep joins edges lying on one another along the sweep line (horizontal) otherwise than those lying across
// it, so the same pile can cost it seconds one way round and milliseconds the other.
enum class ClipTurn { AsDrawn, QuarterTurn };

// The outlines turned a quarter turn counter-clockwise about the origin, or clockwise when `back`: exact in
// whole units, so that turning the union back gives the union of the outlines as drawn.
Paths quarterTurned(Paths paths, bool back = false);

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
// it from the budget. The count stops at the lower limit, so it costs at most what the budget has left. Given
// `turn`, a set with edges lying on one another that cost the union a tenth of a second or more is counted a
// quarter turn round as well, the cheaper way round is taken and named there, and the caller unites the set
// that way round.
ClipSpending spendSetClipWork(const Paths& paths, PointBudget& budget,
                              ClipperLibX::PolyFillType fillType = ClipperLibX::pftEvenOdd, ClipTurn* turn = nullptr);
// As spendSetClipWork, where a set over a limit of one set also ends the budget (with that limit): true
// when the clipping was taken.
bool spendClipWork(const Paths& paths, PointBudget& budget,
                   ClipperLibX::PolyFillType fillType = ClipperLibX::pftEvenOdd, ClipTurn* turn = nullptr);
