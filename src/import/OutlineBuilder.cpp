/*
 * Turns shape groups into outline groups. build first checks that some path has subpaths. It then
 * flattens every subpath into millimetre polylines with y flipped, centres them all on one shared
 * point, unites each path under its own fill rule, and unites each group's paths even-odd. The
 * builder keeps the budget pointer, the failure reason and whether the last union was done apart
 * between these steps, and unionPaths reads the flag that the last flattenPath call left. Clipping
 * is charged to the budget before any union runs.
 */
#include "import/OutlineBuilder.h"

#include "geometry/ClipWork.h"
#include "geometry/RepeatedOutlines.h"
#include "geometry/SeparateOutlines.h"

#include <algorithm>

namespace {

// Maps SvgPath's rule numbers 1, 2 and 3 to non-zero, positive and negative; any other value, 0
// included, falls back to even-odd, so an unknown rule never fails.
ClipperLibX::PolyFillType fillTypeOf(int32_t rule)
{
    switch (rule) {
    case 1: return ClipperLibX::pftNonZero;
    case 2: return ClipperLibX::pftPositive;
    case 3: return ClipperLibX::pftNegative;
    default: return ClipperLibX::pftEvenOdd;
    }
}

// The union taken the way round the count found cheaper, turned back.
bool unite(const Paths& subject, ClipperLibX::PolyFillType fillType, ClipTurn turn, Paths& out)
{
    out.clear();
    try {
        ClipperLibX::Clipper clipper;
        clipper.AddPaths(turn == ClipTurn::QuarterTurn ? quarterTurned(subject) : subject, ClipperLibX::ptSubject, true);
        clipper.Execute(ClipperLibX::ctUnion, out, fillType, fillType);
        // Without this second turn, the outlines would come back rotated a quarter turn from the
        // subject.
        if (turn == ClipTurn::QuarterTurn)
            out = quarterTurned(std::move(out), true);
        return true;
    } catch (const ClipperLibX::clipperException&) {
        out.clear();
        return false;
    }
}

// Sums the vertices of all paths, which for closed outlines is the number of edges: a triangle and
// a square count 3 + 4 = 7.
size_t edgeCount(const Paths& paths)
{
    size_t count = 0;
    for (const Path& path : paths)
        count += path.size();
    return count;
}

// Many outlines that stay apart are united without the clipping module, in time n log n however deeply
// they nest.
bool uniteApart(const Paths& subject, ClipperLibX::PolyFillType fillType, Paths& out)
{
    // Below the edge threshold the separate-outline method is not tried at all; false means too
    // few edges or that uniteSeparateOutlines declined, and callers then fall back to the clipper.
    return edgeCount(subject) >= kSeparateOutlinesMinEdges && uniteSeparateOutlines(subject, fillType, out);
}

} // namespace

bool OutlineBuilder::build(const std::vector<ShapeGroup>& shapes, OutlineGroups& groups, PointBudget& budget)
{
    groups.clear();
    polylines.clear();
    const bool anyPoints = std::any_of(shapes.begin(), shapes.end(), [](const ShapeGroup& shape) {
        return std::any_of(shape.paths.begin(), shape.paths.end(),
                           [](const SvgPath& path) { return !path.subpaths.empty(); });
    });
    // A drawing whose paths all lack subpaths fails here, before any of the budget is spent.
    if (!anyPoints) {
        _failure = LoaderBase::Failure::NothingToImport;
        return false;
    }
    // Kept for uniteWithinBudget, which takes no budget of its own; it must be set before any
    // union runs.
    _budget = &budget;
    GroupPolylines flattened;
    if (!flattenGroups(shapes, budget, flattened)) {
        _failure = LoaderBase::Failure::TooComplex;
        return false;
    }
    // One centre from all groups' points, so every group shares one origin; it must exist before
    // unionPaths, because flattenPath subtracts it.
    computeCentre(flattened);
    for (size_t i = 0; i < shapes.size(); ++i) {
        Paths paths;
        // flattenGroups pushes one ContourSet per path, so flattened[i][j] belongs to
        // shapes[i].paths[j], whose fill rule unionPaths reads.
        if (!unionPaths(flattened[i], shapes[i], paths)) {
            // Groups built before the failing one are dropped too; _failure was already set by the
            // step that failed.
            groups.clear();
            polylines.clear();
            return false;
        }
        groups.push_back(std::move(paths));
    }
    return true;
}

bool OutlineBuilder::flattenGroups(const std::vector<ShapeGroup>& shapes, PointBudget& budget,
                                   GroupPolylines& flattened)
{
    flattened.assign(shapes.size(), {});
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (const SvgPath& path : shapes[i].paths) {
            ContourSet subpaths;
            for (const auto& subpath : path.subpaths) {
                std::vector<engine::Vec2> polyline;
                if (!flattenSplinePath(subpath, polyline, 1.0f, 0.05f, budget))
                    return false;
                // Points to millimetres with y negated, so page y-down becomes y-up: (10, 20) pt
                // becomes about (3.53, -7.06) mm.
                for (engine::Vec2& point : polyline)
                    point = engine::Vec2(point.x * kPointMm, -(point.y * kPointMm));
                subpaths.push_back(std::move(polyline));
            }
            flattened[i].push_back(std::move(subpaths));
        }
    }
    return true;
}

void OutlineBuilder::computeCentre(const GroupPolylines& flattened)
{
    ContourSet all;
    for (const auto& group : flattened)
        for (const ContourSet& path : group)
            all.insert(all.end(), path.begin(), path.end());
    const engine::Vec4 bounds = getPathsBounds(all);
    // The middle of the box: bounds (0, -20, 40, 0) give the centre (20, -10, 0).
    centre = engine::Vec3((bounds.x + bounds.z) / 2.0f, (bounds.y + bounds.w) / 2.0f, 0.0f);
}

bool OutlineBuilder::unionPaths(const std::vector<ContourSet>& paths, const ShapeGroup& shape, Paths& out)
{
    Paths subject;
    for (size_t i = 0; i < paths.size(); ++i) {
        Paths united;
        if (!flattenPath(paths[i], shape.paths[i].fillRule, united))
            return false;
        subject.insert(subject.end(), united.begin(), united.end());
    }
    // One path's union needs no count of its own: its outlines no longer cross one another, and their edges run
    // along the path's edges, cut where those crossed, which the count before that union found within the budget.
    // Outlines united apart are already their even-odd union.
    if (paths.size() == 1 && _unitedApart) {
        out = std::move(subject);
        return true;
    }
    if (paths.size() == 1)
        return uniteApart(subject, ClipperLibX::pftEvenOdd, out) || uniteOrFail(subject, ClipperLibX::pftEvenOdd, out);
    // A group of several paths has its even-odd union charged like any other union.
    return uniteWithinBudget(subject, ClipperLibX::pftEvenOdd, out);
}

bool OutlineBuilder::flattenPath(const ContourSet& subpaths, int32_t fillRule, Paths& out)
{
    Paths subject;
    // Each polyline is taken by value, so centring leaves `flattened` untouched; the centred copy
    // is appended to polylines in group, path, subpath order.
    for (std::vector<engine::Vec2> polyline : subpaths) {
        for (engine::Vec2& point : polyline)
            point -= engine::Vec2(centre.x, centre.y);
        Path path;
        // A polyline that cannot be turned into a clipping path marks the whole build Corrupt.
        if (!LoaderBase::polylineToPath(polyline, path)) {
            _failure = LoaderBase::Failure::Corrupt;
            return false;
        }
        polylines.push_back(std::move(polyline));
        subject.push_back(std::move(path));
    }
    return uniteWithinBudget(subject, fillTypeOf(fillRule), out);
}

bool OutlineBuilder::uniteWithinBudget(const Paths& outlines, ClipperLibX::PolyFillType fillType, Paths& out)
{
    const Paths subject = withoutRepeatedOutlines(outlines, fillType);
    // Set on every call, so after flattenPath it tells unionPaths whether that path's own union
    // was done apart.
    _unitedApart = uniteApart(subject, fillType, out);
    if (_unitedApart) {
        // An apart union is charged by the subject's edge count; when that is refused, the
        // finished result is dropped and the build fails TooComplex.
        if (_budget->spendClipping(0, static_cast<long long>(edgeCount(subject)), 0))
            return true;
        out.clear();
        _failure = LoaderBase::Failure::TooComplex;
        return false;
    }
    // spendClipWork may change this to the way round it found cheaper, and the union is then taken
    // that way.
    ClipTurn turn = ClipTurn::AsDrawn;
    if (!spendClipWork(subject, *_budget, fillType, &turn)) {
        _failure = LoaderBase::Failure::TooComplex;
        return false;
    }
    return uniteOrFail(subject, fillType, out, turn);
}

bool OutlineBuilder::uniteOrFail(const Paths& subject, ClipperLibX::PolyFillType fillType, Paths& out, ClipTurn turn)
{
    if (unite(subject, fillType, turn, out))
        return true;
    _failure = LoaderBase::Failure::Corrupt;
    return false;
}
