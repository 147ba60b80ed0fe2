#pragma once

#include "engine/math/Vec2.h"
#include "geometry/PointBudget.h"

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

// Flattens a curved entity (an arc, a circle, an ellipse, a spline, a polyline with bulges) drawn `drawnScale`
// times the size it is given: appends its points, each spent from `budget` first; false when they are not left.
using DxfCurve = std::function<bool(std::vector<engine::Vec2>& out, PointBudget& budget, double drawnScale)>;

// One flattened DXF entity: its points in millimetres, its layer, and whether the entity is closed in itself
// (a closed polyline or a circle), which keeps it out of the joining of open ends. A curved entity in a block
// keeps its curve, to be flattened again where the block is placed at another scale.
struct DxfShape {
    std::vector<engine::Vec2> points;
    std::string layer;
    bool closed = false;
    DxfCurve curve;
};

// One INSERT of a block: position, scale, rotation (degrees) and an array of rows x columns.
struct DxfInsert {
    std::string block;
    std::string layer;
    double x = 0.0, y = 0.0;
    double scaleX = 1.0, scaleY = 1.0;
    double angle = 0.0;
    int columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
};

// The block definitions of a drawing and the placing of their contents by INSERT entities.
class DxfBlockTable {
public:
    // Deepest nesting of inserts that is expanded.
    static constexpr int kMaxDepth = 16;

    DxfBlockTable() = default;
    DxfBlockTable(const DxfBlockTable&) = delete;
    DxfBlockTable& operator=(const DxfBlockTable&) = delete;

    void clear()
    {
        _blocks.clear();
        _open = nullptr;
    }
    void beginBlock(const std::string& name, double baseX, double baseY);
    void endBlock() { _open = nullptr; }
    bool inBlock() const { return _open != nullptr; }
    // Entities between beginBlock and endBlock belong to the open block.
    void addShape(DxfShape shape);
    void addInsert(DxfInsert insert);

    // Hands every shape the insert places to `deliver`, in drawing coordinates; entities on layer "0" take the
    // layer of the insert that places them. Every placement an insert asks for (rows x columns) costs one point
    // of `budget`, also when its block is undefined or lies too deep to be placed; a copy's points are spent
    // from `budget` before the copy is made. A curve is flattened at the scale it is drawn: the most that the
    // inserts placing it stretch it together, their scales multiplied axis by axis. Stops with false when the
    // budget runs out or as soon as `deliver` returns false.
    bool expand(const DxfInsert& insert, PointBudget& budget, const std::function<bool(DxfShape&&)>& deliver) const;

private:
    struct Block {
        double baseX = 0.0, baseY = 0.0;
        std::vector<std::variant<DxfShape, DxfInsert>> items;
    };
    // x' = a x + b y + tx, y' = c x + d y + ty
    struct Affine {
        double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
        Affine then(const Affine& outer) const;
        engine::Vec2 apply(engine::Vec2 point) const;
        // The most it stretches any length.
        double largestStretch() const;
    };

    struct Expansion {
        PointBudget& budget;
        const std::function<bool(DxfShape&&)>& deliver;
    };
    // `outer` places the insert's block in the drawing.
    bool expandAt(const DxfInsert& insert, const Affine& outer, const std::string& outerLayer, int depth,
                  Expansion& expansion) const;
    static bool place(const DxfShape& shape, const Affine& placed, double drawnScale, const std::string& layer,
                      Expansion& expansion);

    std::map<std::string, Block> _blocks;
    Block* _open = nullptr;
};
