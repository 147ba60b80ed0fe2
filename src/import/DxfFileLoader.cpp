/*
 * Receives the DXF reader's callbacks one entity at a time and turns them into layer-tagged
 * polylines. Every entity callback starts with beginEntity, which finishes what the previous
 * entity left behind. That may be gathered polyline vertices or spline data, and then the points
 * in _pending, which become a DxfShape. A shape goes either into the open block of _blocks or,
 * through addToDrawing, into the parallel vectors polylines, _layerNames and _closed. Points are
 * paid from the point budget as they are read, and reject records the first failure and stops the
 * input. getOutlines later joins open ends and groups the polylines by layer.
 */
#include "import/DxfFileLoader.h"

#include "base/CancellableFile.h"
#include "geometry/BSplineCurve.h"
#include "import/ArcPoints.h"
#include "import/DxfPolylineJoin.h"

#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <memory>

void DxfFileLoader::clearDrawing()
{
    polylines.clear();
    _pending.clear();
    _layerNames.clear();
    _closed.clear();
    _pendingClosed = false;
    _pendingCurve = nullptr;
    _gathering = Gathering::None;
    _blocks.clear();
}

// The result is chosen in a fixed order: cancellation, then file size, then read errors, then the
// line check, then the loader's own rejection. A cancelled load therefore reports cancellation
// even when its partial read also failed.
bool DxfFileLoader::load(std::string path)
{
    clearDrawing();
    restartPointBudget();
    _rejection = Failure::None;
    clearFailure();
    base::CancellableFile file(path, cancelFlag(), kMaxFileBytes);
    if (!file.isOpen())
        return fail(Failure::CannotRead);
    bool read = false;
    std::istream in(&file);
    DxfReaderInput input(in);
    // reject needs this pointer to stop the reader partway through a file; it is cleared after
    // reading because `input` is local to this call.
    _input = &input;
    try {
        // The stream form of the reader leaves the process locale alone.
        std::istream readerStream(&input);
        auto reader = std::make_unique<DL_Dxf>();
        read = reader->in(readerStream, this);
        // The last entity has no later callback to finish it, so the pending entity is finished
        // here once the reader returns.
        beginEntity();
    } catch (const std::exception&) {
        read = false;
    }
    _input = nullptr;
    if (file.calledOff() || pointBudget().limitHit() == BudgetLimit::Cancelled) {
        clearDrawing();
        return refuse(BudgetLimit::Cancelled);
    }
    if (file.overLimit()) {
        clearDrawing();
        return refuse(BudgetLimit::FileBytes);
    }
    if (file.failed()) {
        clearDrawing();
        return fail(Failure::CannotRead);
    }
    if (!input.check().ok) {
        clearDrawing();
        return fail(Failure::Corrupt, input.check().line);
    }
    if (!read || rejected()) {
        clearDrawing();
        // A reader that failed always counts as corrupt; a read that succeeded reports the first
        // reason it was rejected.
        return fail(read ? _rejection : Failure::Corrupt);
    }
    return true;
}

void DxfFileLoader::beginEntity()
{
    finishGathered();
    finishPolyline();
    // Every entity starts here: a load called off reads no further.
    if (calledOff() && !rejected()) {
        pointBudget().refuse(BudgetLimit::Cancelled);
        reject(Failure::TooComplex);
    }
}

void DxfFileLoader::addLine(const DL_LineData& data)
{
    beginEntity();
    _entityLayer = getAttributes().getLayer();
    // The points are paid before they are pushed, so a line that runs out of budget leaves nothing
    // pending.
    if (!spend(2))
        return;
    _pending.push_back({static_cast<float>(data.x1), static_cast<float>(data.y1)});
    _pending.push_back({static_cast<float>(data.x2), static_cast<float>(data.y2)});
}

void DxfFileLoader::addArc(const DL_ArcData& data)
{
    beginEntity();
    _entityLayer = getAttributes().getLayer();
    if (rejected())
        return;
    const double start = data.angle1 * arcpoints::kDegree;
    // An arc that crosses zero degrees, such as angle1 350 and angle2 10, gets end 370 degrees, so
    // end - start is 20 degrees rather than -340.
    const double end = (data.angle1 > data.angle2 ? data.angle2 + 360.0 : data.angle2) * arcpoints::kDegree;
    const double sweep = arcpoints::sweepWithinTurn(end - start, 360.0 * arcpoints::kDegree);
    flattenCurve([cx = data.cx, cy = data.cy, radius = data.radius, start, sweep](
                     std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale) {
        return arcpoints::appendArc(out, budget, cx, cy, radius, start, sweep, 0, drawnScale);
    });
}

void DxfFileLoader::addCircle(const DL_CircleData& data)
{
    beginEntity();
    _entityLayer = getAttributes().getLayer();
    if (rejected())
        return;
    flattenCurve([cx = data.cx, cy = data.cy, radius = data.radius](std::vector<engine::Vec2>& out,
                                                                     PointBudget& budget, double drawnScale) {
        return arcpoints::appendCircle(out, budget, cx, cy, radius, drawnScale);
    });
    // This is set after flattening so that finishPolyline marks the circle closed, which keeps it
    // out of the joining of open ends.
    _pendingClosed = true;
}

void DxfFileLoader::addEllipse(const DL_EllipseData& data)
{
    beginEntity();
    _entityLayer = getAttributes().getLayer();
    if (rejected())
        return;
    // An ellipse with a zero major axis is skipped before anything is spent.
    if (data.mx == 0.0 && data.my == 0.0)
        return;
    flattenCurve([data](std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale) {
        return arcpoints::appendEllipse(out, budget, data.cx, data.cy, data.mx, data.my, data.ratio, data.angle1,
                                        data.angle2, drawnScale);
    });
}

void DxfFileLoader::addPolyline(const DL_PolylineData& data)
{
    beginEntity();
    _entityLayer = getAttributes().getLayer();
    // The vertices that follow are collected until the next entity, or the end of the sequence,
    // finishes the polyline.
    _gathering = Gathering::Polyline;
    _vertices.clear();
    _polylineClosed = (data.flags & 1) != 0;
}

void DxfFileLoader::addVertex(const DL_VertexData& data)
{
    // Each vertex costs one point here, whether it is gathered for a polyline or pushed straight
    // to _pending.
    if (!spend(1))
        return;
    if (_gathering == Gathering::Polyline) {
        _vertices.push_back({data.x, data.y, data.bulge});
        return;
    }
    // Outside a gathered polyline, the layer is taken at the first vertex of the run.
    if (_pending.empty())
        _entityLayer = getAttributes().getLayer();
    _pending.push_back({static_cast<float>(data.x), static_cast<float>(data.y)});
}

void DxfFileLoader::addSpline(const DL_SplineData& data)
{
    beginEntity();
    _entityLayer = getAttributes().getLayer();
    _gathering = Gathering::Spline;
    _spline = GatheredSpline();
    _spline.degree = static_cast<int>(data.degree);
    _spline.flags = data.flags;
}

void DxfFileLoader::addControlPoint(const DL_ControlPointData& data)
{
    // Control points that arrive outside a spline are ignored.
    if (_gathering != Gathering::Spline)
        return;
    _spline.controlPoints.push_back({static_cast<float>(data.x), static_cast<float>(data.y)});
    _spline.weights.push_back(static_cast<float>(data.w));
}

void DxfFileLoader::addFitPoint(const DL_FitPointData& data)
{
    if (_gathering == Gathering::Spline)
        _spline.fitPoints.push_back({static_cast<float>(data.x), static_cast<float>(data.y)});
}

void DxfFileLoader::addKnot(const DL_KnotData& data)
{
    if (_gathering == Gathering::Spline)
        _spline.knots.push_back(static_cast<float>(data.k));
}

void DxfFileLoader::addBlock(const DL_BlockData& data)
{
    beginEntity();
    _blocks.beginBlock(data.name, data.bpx, data.bpy);
}

void DxfFileLoader::endBlock()
{
    beginEntity();
    _blocks.endBlock();
}

void DxfFileLoader::addInsert(const DL_InsertData& data)
{
    beginEntity();
    DxfInsert insert{data.name, getAttributes().getLayer(), data.ipx, data.ipy, data.sx, data.sy, data.angle,
                     data.cols, data.rows, data.colSp, data.rowSp};
    if (_blocks.inBlock()) {
        _blocks.addInsert(std::move(insert));
        return;
    }
    // Expansion stops on an exhausted budget or when addToDrawing refuses a shape; a reason that
    // addToDrawing already recorded, such as Corrupt, is kept.
    if (!_blocks.expand(insert, pointBudget(), [this](DxfShape&& shape) { return addToDrawing(std::move(shape)); })
        && !rejected())
        reject(Failure::TooComplex);
}

void DxfFileLoader::endEntity() { beginEntity(); }

void DxfFileLoader::endSequence() { beginEntity(); }

void DxfFileLoader::endSection()
{
    // An old-style polyline reports a section end after every vertex: keep gathering until its sequence ends.
    if (_gathering == Gathering::None)
        finishPolyline();
}

void DxfFileLoader::finishGathered()
{
    const Gathering gathered = _gathering;
    // The state is reset before finishing, so a second beginEntity does not finish the same entity
    // twice.
    _gathering = Gathering::None;
    if (gathered == Gathering::Polyline)
        finishPolylineVertices();
    else if (gathered == Gathering::Spline)
        finishSpline();
}

bool DxfFileLoader::appendPolylinePoints(const std::vector<PolylineVertex>& vertices, bool closed,
                                         std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale)
{
    const size_t count = vertices.size();
    for (size_t i = 0; i < count; ++i) {
        const PolylineVertex& vertex = vertices[i];
        out.push_back({static_cast<float>(vertex.x), static_cast<float>(vertex.y)});
        // An open polyline stops after its last vertex. A closed one with two or more vertices
        // adds a bulge arc from the last vertex back to the first. For three closed vertices the
        // result is v0, arc, v1, arc, v2, arc to v0, and v0 is not repeated.
        const bool closingEdge = i + 1 == count;
        if (closingEdge && (!closed || count < 2))
            break;
        const PolylineVertex& next = vertices[closingEdge ? 0 : i + 1];
        if (!arcpoints::appendBulge(out, budget, vertex.x, vertex.y, next.x, next.y, vertex.bulge, drawnScale))
            return false;
    }
    return true;
}

void DxfFileLoader::finishPolylineVertices()
{
    // The vertices were paid as they were read; placed again from a block, they are paid again.
    if (!appendPolylinePoints(_vertices, _polylineClosed, _pending, pointBudget(), 1.0))
        reject(Failure::TooComplex);
    const bool bulged =
        std::any_of(_vertices.begin(), _vertices.end(), [](const PolylineVertex& vertex) { return vertex.bulge != 0.0; });
    // Only a bulged polyline inside a block keeps a curve, because straight segments are placed
    // exactly by transforming their points.
    if (_blocks.inBlock() && bulged)
        _pendingCurve = [vertices = std::move(_vertices), closed = _polylineClosed](
                            std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale) {
            // appendPolylinePoints does not pay for the vertices, so each replay pays for them
            // first.
            return budget.spend(vertices.size()) && appendPolylinePoints(vertices, closed, out, budget, drawnScale);
        };
    _pendingClosed = _polylineClosed;
    _vertices.clear();
}

void DxfFileLoader::finishSpline()
{
    if (rejected())
        return;
    _pendingClosed = (_spline.flags & 1) != 0;
    // A spline without control points becomes the polyline through its fit points, paid in one go.
    if (_spline.controlPoints.empty()) {
        if (spend(_spline.fitPoints.size()))
            _pending = std::move(_spline.fitPoints);
        return;
    }
    // A knot that is not finite rejects the drawing as corrupt before any curve is built.
    if (!std::all_of(_spline.knots.begin(), _spline.knots.end(), [](float k) { return std::isfinite(k); })) {
        reject(Failure::Corrupt);
        return;
    }
    BSplineCurve curve(_spline.degree, static_cast<int>(_spline.controlPoints.size()),
                       static_cast<int>(_spline.knots.size()));
    curve.controlPoints = std::move(_spline.controlPoints);
    curve.weights = std::move(_spline.weights);
    curve.knots = std::move(_spline.knots);
    flattenCurve([curve = std::move(curve)](std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale) {
        return curve.tessellate(out, budget, drawnScale);
    });
}

void DxfFileLoader::flattenCurve(DxfCurve curve)
{
    // The failure counts as TooComplex when the budget ran out and as Corrupt otherwise, for
    // example when the curve itself cannot be flattened.
    if (!curve(_pending, pointBudget(), 1.0)) {
        reject(pointBudget().exhausted() ? Failure::TooComplex : Failure::Corrupt);
        return;
    }
    // Inside a block, finishPolyline stores the kept curve as the shape's curve, so each insert
    // can flatten it again at its own drawn scale.
    if (_blocks.inBlock())
        _pendingCurve = std::move(curve);
}

void DxfFileLoader::finishPolyline()
{
    // An entity that gave no points leaves nothing behind, neither its closing nor its curve.
    DxfShape shape{std::move(_pending), _entityLayer, _pendingClosed, std::move(_pendingCurve)};
    _pending.clear();
    _pendingClosed = false;
    _pendingCurve = nullptr;
    if (!shape.points.empty())
        addShape(std::move(shape));
}

void DxfFileLoader::addShape(DxfShape shape)
{
    if (rejected())
        return;
    if (!_blocks.inBlock())
        addToDrawing(std::move(shape));
    else
        _blocks.addShape(std::move(shape));
}

bool DxfFileLoader::addToDrawing(DxfShape&& shape)
{
    for (const engine::Vec2& point : shape.points) {
        // A single unusable coordinate rejects the whole drawing, not only this shape.
        if (!isUsableCoordinate(point.x) || !isUsableCoordinate(point.y)) {
            reject(Failure::Corrupt);
            return false;
        }
    }
    // A shape without extent (a circle of radius 0, an arc whose angles name no direction) draws nothing.
    if (!hasExtent(shape.points))
        return true;
    // Each kept shape also costs kShapePointCost on top of the points already paid for it.
    if (!spend(kShapePointCost))
        return false;
    polylines.push_back(std::move(shape.points));
    _layerNames.push_back(std::move(shape.layer));
    _closed.push_back(shape.closed);
    return true;
}

bool DxfFileLoader::spend(size_t count)
{
    if (rejected())
        return false;
    if (!pointBudget().spend(count))
        reject(Failure::TooComplex);
    return !rejected();
}

void DxfFileLoader::reject(Failure failure)
{
    // Only the first failure is recorded, but the pending points are dropped on every call.
    if (!rejected())
        _rejection = failure;
    _pending.clear();
    // Nothing more of the file is kept, so none of it is read.
    if (_input)
        _input->stop();
}

void DxfFileLoader::joinOpenPolylines() { ::joinOpenPolylines(polylines, _layerNames, _closed); }

bool DxfFileLoader::getOutlines(OutlineGroups& groups)
{
    joinOpenPolylines();
    groups.clear();
    if (!drawingHasExtent())
        return fail(Failure::NothingToImport);
    centrePolylines();
    Paths group;
    // Runs of consecutive polylines that share a layer form groups, and a layer that returns after
    // another starts a new group. Layers A, A, B, A give groups of 2, 1 and 1 polylines.
    const std::string* groupLayer = &_layerNames.front();
    for (size_t i = 0; i < polylines.size(); ++i) {
        if (_layerNames[i] != *groupLayer) {
            groups.push_back(std::move(group));
            group.clear();
            groupLayer = &_layerNames[i];
        }
        Path path;
        if (!polylineToPath(polylines[i], path)) {
            // One polyline that cannot become a path discards every group that was built.
            groups.clear();
            return fail(Failure::Corrupt);
        }
        group.push_back(std::move(path));
    }
    groups.push_back(std::move(group));
    return true;
}
