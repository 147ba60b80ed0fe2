#pragma once

#include "import/DxfBlockTable.h"
#include "import/DxfPrecheck.h"
#include "import/LoaderBase.h"

#include <dl_creationadapter.h>

#include <string>
#include <vector>

// Loader of DXF drawings. The DXF reader calls it back entity by entity; lines, arcs, circles, ellipses,
// polylines (with bulges) and splines become polylines tagged with their layer, block inserts are expanded,
// open polylines of one layer whose ends meet are chained, and each run of polylines on one layer becomes
// one letter group.
class DxfFileLoader : public LoaderBase, public DL_CreationAdapter {
public:
    bool load(std::string path) override;
    bool getOutlines(OutlineGroups& groups) override;

    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addSpline(const DL_SplineData& data) override;
    void addControlPoint(const DL_ControlPointData& data) override;
    void addFitPoint(const DL_FitPointData& data) override;
    void addKnot(const DL_KnotData& data) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addInsert(const DL_InsertData& data) override;
    void endEntity() override;
    void endSequence() override;
    void endSection() override;

private:
    // What an entity that arrives in several callbacks has gathered so far.
    struct PolylineVertex {
        double x, y, bulge;
    };
    struct GatheredSpline {
        int degree = 0;
        int flags = 0;
        std::vector<engine::Vec2> controlPoints;
        std::vector<float> weights;
        std::vector<float> knots;
        std::vector<engine::Vec2> fitPoints;
    };
    enum class Gathering { None, Polyline, Spline };

    // Empties what a load has read; the budget stays as the load left it.
    void clearDrawing();
    // Starts a new entity: whatever the previous one left pending is finished first.
    void beginEntity();
    void finishGathered();
    void finishPolyline();
    void finishPolylineVertices();
    void finishSpline();
    // Flattens a curved entity at the size it is given; in a block it keeps its curve for places that draw it at
    // another scale.
    void flattenCurve(DxfCurve curve);
    // A polyline's vertices with the arcs their bulges make to the next vertex (the vertices are not spent).
    static bool appendPolylinePoints(const std::vector<PolylineVertex>& vertices, bool closed,
                                     std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale);
    // Adds one flattened entity to the open block or to the drawing.
    void addShape(DxfShape shape);
    bool addToDrawing(DxfShape&& shape);
    // Takes points read from the file from the drawing's budget; false, the drawing rejected, when they are
    // not left.
    bool spend(size_t count);
    // Marks the drawing unusable for the first reason given; the rest of the file is not read.
    void reject(Failure failure);
    bool rejected() const { return _rejection != Failure::None; }
    void joinOpenPolylines();

    std::vector<engine::Vec2> _pending;
    std::vector<std::string> _layerNames;
    std::vector<bool> _closed;

    bool _pendingClosed = false;
    DxfCurve _pendingCurve;
    std::string _entityLayer;
    Gathering _gathering = Gathering::None;
    std::vector<PolylineVertex> _vertices;
    bool _polylineClosed = false;
    GatheredSpline _spline;

    DxfBlockTable _blocks;
    Failure _rejection = Failure::None;
    // The file as the reader reads it, while a load runs.
    DxfReaderInput* _input = nullptr;
};
