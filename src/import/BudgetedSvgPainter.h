#pragma once

#include "geometry/PointBudget.h"

#include <librevenge/librevenge.h>

#include <cstddef>
#include <functional>

// The SVG painter of a document that stops painting once the SVG reader would surely refuse what was painted:
// each element is charged from `budget` at most what reading it will cost (a path its own cost and its
// segments', any other element `elementCost`), so a document of millions of shapes never becomes millions of
// SVG elements in memory. Once the budget is spent, shapes, groups and texts are no longer painted.
class BudgetedSvgPainter : public librevenge::RVNGSVGDrawingGenerator {
public:
    BudgetedSvgPainter(librevenge::RVNGStringVector& pages, PointBudget& budget, std::size_t elementCost,
                       std::size_t pathCost);

    void openGroup(const librevenge::RVNGPropertyList& group) override;
    void drawRectangle(const librevenge::RVNGPropertyList& shape) override;
    void drawEllipse(const librevenge::RVNGPropertyList& shape) override;
    void drawPolyline(const librevenge::RVNGPropertyList& shape) override;
    void drawPolygon(const librevenge::RVNGPropertyList& shape) override;
    void drawGraphicObject(const librevenge::RVNGPropertyList& shape) override;
    void drawConnector(const librevenge::RVNGPropertyList& shape) override;
    void startTextObject(const librevenge::RVNGPropertyList& text) override;
    void drawPath(const librevenge::RVNGPropertyList& path) override;

private:
    // Paints when the cost is left in the budget.
    void paintIfPaid(std::size_t cost, const std::function<void()>& paint);

    PointBudget& _budget;
    std::size_t _elementCost;
    std::size_t _pathCost;
};
