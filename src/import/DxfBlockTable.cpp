#include "import/DxfBlockTable.h"

#include "import/ArcPoints.h"

#include <algorithm>
#include <cmath>

void DxfBlockTable::beginBlock(const std::string& name, double baseX, double baseY)
{
    Block& block = _blocks[name];
    block = Block{baseX, baseY, {}};
    _open = &block;
}

void DxfBlockTable::addShape(DxfShape shape) { _open->items.emplace_back(std::move(shape)); }

void DxfBlockTable::addInsert(DxfInsert insert) { _open->items.emplace_back(std::move(insert)); }

DxfBlockTable::Affine DxfBlockTable::Affine::then(const Affine& outer) const
{
    return {outer.a * a + outer.b * c,          outer.a * b + outer.b * d,
            outer.c * a + outer.d * c,          outer.c * b + outer.d * d,
            outer.a * tx + outer.b * ty + outer.tx, outer.c * tx + outer.d * ty + outer.ty};
}

engine::Vec2 DxfBlockTable::Affine::apply(engine::Vec2 point) const
{
    return {static_cast<float>(a * point.x + b * point.y + tx), static_cast<float>(c * point.x + d * point.y + ty)};
}

bool DxfBlockTable::expand(const DxfInsert& insert, PointBudget& budget,
                           const std::function<bool(DxfShape&&)>& deliver) const
{
    Expansion expansion{budget, deliver};
    return expandAt(insert, Affine{}, insert.layer, 1, expansion);
}

double DxfBlockTable::Affine::largestStretch() const
{
    // The larger singular value of the 2 x 2 part.
    return (std::hypot(a + d, c - b) + std::hypot(a - d, c + b)) / 2.0;
}

bool DxfBlockTable::expandAt(const DxfInsert& insert, const Affine& outer, const std::string& outerLayer, int depth,
                             Expansion& expansion) const
{
    // Every placement an insert asks for is paid before anything is looked up, also by an insert of a block
    // that is not defined or one nested too deep, which then places nothing.
    const long long placements = static_cast<long long>(std::max(1, insert.rows)) * std::max(1, insert.columns);
    if (!expansion.budget.spend(static_cast<size_t>(placements)))
        return false;
    const auto found = _blocks.find(insert.block);
    if (found == _blocks.end() || depth > kMaxDepth)
        return true;
    const Block& block = found->second;
    const std::string& layer = insert.layer == "0" ? outerLayer : insert.layer;
    const double angle = insert.angle * arcpoints::kDegree;
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    // Scales of nested inserts multiply axis by axis (and turn with their rotations): a curve is drawn as
    // large as the whole placing stretches it most.
    const Affine turnedAndScaled{cosA * insert.scaleX, -sinA * insert.scaleY, sinA * insert.scaleX, cosA * insert.scaleY};
    const double drawnScale = turnedAndScaled.then(outer).largestStretch();
    for (int row = 0; row < std::max(1, insert.rows); ++row) {
        for (int column = 0; column < std::max(1, insert.columns); ++column) {
            // Block coordinates: move the base point to the origin, scale, shift to the array cell, rotate,
            // then move to the insertion point.
            const double cellX = column * insert.columnSpacing - block.baseX * insert.scaleX;
            const double cellY = row * insert.rowSpacing - block.baseY * insert.scaleY;
            const Affine local{cosA * insert.scaleX, -sinA * insert.scaleY,
                               sinA * insert.scaleX, cosA * insert.scaleY,
                               cosA * cellX - sinA * cellY + insert.x, sinA * cellX + cosA * cellY + insert.y};
            const Affine placed = local.then(outer);
            for (const auto& item : block.items) {
                if (const auto* shape = std::get_if<DxfShape>(&item)) {
                    if (!place(*shape, placed, drawnScale, layer, expansion))
                        return false;
                } else if (!expandAt(std::get<DxfInsert>(item), placed, layer, depth + 1, expansion)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool DxfBlockTable::place(const DxfShape& shape, const Affine& placed, double drawnScale, const std::string& layer,
                          Expansion& expansion)
{
    DxfShape copy{{}, shape.layer == "0" ? layer : shape.layer, shape.closed, {}};
    // The shape's points are its curve flattened at the block's own size.
    if (shape.curve && drawnScale != 1.0) {
        if (!shape.curve(copy.points, expansion.budget, drawnScale))
            return false;
    } else {
        if (!expansion.budget.spend(shape.points.size()))
            return false;
        copy.points = shape.points;
    }
    for (engine::Vec2& point : copy.points)
        point = placed.apply(point);
    return expansion.deliver(std::move(copy));
}
