#pragma once

#include "engine/math/Vec3.h"
#include "geometry/ClipWork.h"
#include "import/LoaderBase.h"
#include "import/SvgLoader.h"

#include <vector>

// Turns shape groups (page units: points, y down) into outline groups and millimetre polylines (y up),
// centred on the middle of the polylines' bounding box. One object serves one build.
class OutlineBuilder {
public:
    // Millimetres per point.
    static constexpr float kPointMm = 0.35277778f;

    // Empties `groups`, then appends one `Paths` per shape group, empty groups included: the even-odd union of
    // its paths, each path united with its own fill rule. Every flattened point is spent from `budget` first,
    // and the clipping of every union. False when no group holds a path with points (NothingToImport), a
    // coordinate is out of range, or the budget runs out, also for a union that would cost more clipping than
    // one outline set may (TooComplex; the budget knows which limit was hit).
    bool build(const std::vector<ShapeGroup>& shapes, OutlineGroups& groups, PointBudget& budget);
    LoaderBase::Failure failure() const { return _failure; }

    ContourSet polylines;
    engine::Vec3 centre;

private:
    // Flattened subpaths in millimetres (y up), not yet centred: per group, per path, per subpath.
    using GroupPolylines = std::vector<std::vector<ContourSet>>;
    // False when the budget runs out.
    static bool flattenGroups(const std::vector<ShapeGroup>& shapes, PointBudget& budget, GroupPolylines& flattened);
    void computeCentre(const GroupPolylines& flattened);
    bool unionPaths(const std::vector<ContourSet>& paths, const ShapeGroup& shape, Paths& out);
    bool flattenPath(const ContourSet& subpaths, int32_t fillRule, Paths& out);
    // The union with the given filling, unless its clipping is not left in the budget. Copies of outlines that
    // cannot change the union are left out first (outlines pasted in place).
    bool uniteWithinBudget(const Paths& outlines, ClipperLibX::PolyFillType fillType, Paths& out);
    // The union with the given filling, taken the given way round; false (Corrupt) when the clipping fails.
    bool uniteOrFail(const Paths& subject, ClipperLibX::PolyFillType fillType, Paths& out,
                     ClipTurn turn = ClipTurn::AsDrawn);

    LoaderBase::Failure _failure = LoaderBase::Failure::None;
    PointBudget* _budget = nullptr;
    // Whether the last union within the budget was of outlines apart.
    bool _unitedApart = false;
};
