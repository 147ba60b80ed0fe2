#pragma once

#include "engine/math/Vec3.h"
#include "geometry/OutlinePaths.h"
#include "geometry/PointBudget.h"

#include <cstdint>
#include <string>

// One imported drawing: a loader reads the file, keeps its flattened polylines in millimetres and turns them
// into outline groups (one `Paths` per letter) in 0.001 mm units. One loader serves one import.
class LoaderBase {
public:
    // Why the last load or getOutlines failed, for the import command's message.
    // TooComplex: the drawing would give more points than a drawing may have, or uniting its outlines would
    // cost more clipping than one outline set or one drawing may (ClipWork.h), or its packed parts would unpack
    // to too many bytes, or the file holds too many, or the load was called off; budgetLimit() tells which.
    enum class Failure { None, CannotRead, Corrupt, NothingToImport, TooComplex };

    virtual ~LoaderBase() = default;

    // Reads the file at the UTF-8 path; true on success.
    virtual bool load(std::string path) = 0;
    // Empties `groups`, then appends one `Paths` per letter group, centred as the polylines. Call once,
    // after a successful load: it centres the polylines in place.
    virtual bool getOutlines(OutlineGroups& groups) = 0;

    // Most bytes a drawing file read as a stream (DXF, NC) may hold, whether a regular file or a pipe or a
    // device: one past it is refused (BudgetLimit::FileBytes) rather than read on.
    static constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

    // Coordinates a drawing may hold, in millimetres: finite and within the range of outline units.
    static bool isUsableCoordinate(double value);
    // The polyline in units, each point that equals the previous kept one left out; false (with the path
    // partly filled) when a coordinate cannot be converted.
    static bool polylineToPath(const std::vector<engine::Vec2>& polyline, Path& path);

    Failure failure() const { return _failure; }
    // 1-based line of a corrupt file where known, else 0.
    int failureLine() const { return _failureLine; }

    // Most points the next load may produce; kMaxDrawingPoints unless lowered.
    void setPointLimit(long long points) { _pointLimit = points; }
    // A flag that calls the next loads off once set: their budget then fails every spending.
    void watchCancel(const std::atomic<bool>* cancelled) { _cancelled = cancelled; }
    // The limit of the budget that ended the last load, None when none did.
    BudgetLimit budgetLimit() const { return _pointBudget.limitHit(); }

    ContourSet polylines;
    float width = 0.0f;
    float height = 0.0f;
    engine::Vec3 centre;

protected:
    // Records the reason and returns false. A drawing refused as TooComplex names the limit it met: the one
    // that ended the budget, or the one given to refuse().
    bool fail(Failure failure, int line = 0);
    bool refuse(BudgetLimit limit);
    void clearFailure() { fail(Failure::None); }
    // The flag that calls the load off, or null.
    const std::atomic<bool>* cancelFlag() const { return _cancelled; }
    bool calledOff() const { return _cancelled && _cancelled->load(std::memory_order_relaxed); }

    // A full point budget for a new load.
    void restartPointBudget();
    PointBudget& pointBudget() { return _pointBudget; }

    // Whether the points are not all one point; a polyline or a drawing without extent draws nothing.
    static bool hasExtent(const std::vector<engine::Vec2>& polyline);
    bool drawingHasExtent() const;
    // Moves every polyline by minus the centre of the box of all points, recording width, height and centre.
    void centrePolylines();
private:
    Failure _failure = Failure::None;
    int _failureLine = 0;
    long long _pointLimit = kMaxDrawingPoints;
    const std::atomic<bool>* _cancelled = nullptr;
    PointBudget _pointBudget;
};
