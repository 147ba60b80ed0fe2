#pragma once

#include <atomic>
#include <cstddef>

// Limits on the work that reading one drawing (or building the letters of one) may do, shared by every reader
// that samples curves and every union of its outlines.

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
// points: reading, filing and joining it, so that very many tiny shapes are bounded too. A shape of a few points
// costs about as much time as four points more (a line of a DXF drawing: reading and filing its record take
// what reading four more points of a polyline takes), so 125,000 separate squares fit a drawing.
inline constexpr std::size_t kShapePointCost = 4;

// The one conversion of a number taken from a file (or computed from one) into a count or an index:
// truncated toward zero and clamped to [low, high]; NaN gives low.
int clampedCount(double value, int low, int high);

// Points of a curve of the given size sampled every `spacing`: size / spacing truncated, at least `minimum`,
// at most `maximum` (or `minimum` when that is larger).
int curvePointCount(double size, double spacing, int minimum, int maximum = kMaxCurvePoints);

// The limit a budget ran into first.
enum class BudgetLimit {
    None,
    Points,
    // Crossings of outline edges met by the unions of all a drawing's outline sets (ClipWork.h), or of one.
    Crossings,
    CrossingsInOutline,
    // Steps of the unions' sweeps: edges, and edges met again where outlines lie over or inside one another.
    ClipSteps,
    ClipStepsInOutline,
    // Edges lying on one another that the unions join.
    PiledEdges,
    PiledEdgesInOutline,
    // The work was called off from outside.
    Cancelled,
    // Bytes that the parts of a packed document declare or inflate to (CdrFileLoader::kMaxInflatedBytes).
    UnpackedBytes,
    // Bytes of a drawing file that is read as a stream (LoaderBase::kMaxFileBytes).
    FileBytes,
    // A build of letters ran out of mesh work: triangulations, offsets and welds (BuildWork.h).
    MeshWork,
};

// The work one drawing has left: points, and the clipping of every outline set it unites (ClipWork.h). Readers
// spend before they produce points, so a drawing over a limit is refused before its points cost time and
// memory; the first spending over any limit ends the budget. A budget may watch a flag that calls the work
// off: once the flag is set, every spending fails.
class PointBudget {
public:
    // The clipping limits are those of one drawing (ClipWork.h).
    explicit PointBudget(long long points = kMaxDrawingPoints);

    // Takes `count` points; false, and exhausted from then on, when they are not left.
    bool spend(std::size_t count);
    bool exhausted() const { return _limit != BudgetLimit::None; }
    // The limit that ended the budget; None while it lasts.
    BudgetLimit limitHit() const { return _limit; }

    // The clipping the budget has left.
    long long crossingsLeft() const { return _crossingsLeft; }
    long long clipStepsLeft() const { return _clipStepsLeft; }
    long long piledEdgesLeft() const { return _piledEdgesLeft; }
    void setClipLimits(long long crossings, long long clipSteps);
    // Takes the clipping of one outline set; false, and exhausted from then on, when it is not left.
    bool spendClipping(long long crossings, long long clipSteps, long long piledEdges);
    // Ends the budget with the given limit (the first one kept).
    void refuse(BudgetLimit limit);

    // Every spending fails once `*cancelled` is set; null watches nothing.
    void watchCancel(const std::atomic<bool>* cancelled) { _cancelled = cancelled; }
    const std::atomic<bool>* cancelFlag() const { return _cancelled; }

private:
    bool calledOff();

    long long _left;
    long long _crossingsLeft;
    long long _clipStepsLeft;
    long long _piledEdgesLeft;
    BudgetLimit _limit = BudgetLimit::None;
    const std::atomic<bool>* _cancelled = nullptr;
};
