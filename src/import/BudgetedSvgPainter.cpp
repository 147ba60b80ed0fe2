/*
 * Wraps the SVG drawing generator so that an element the document reader sends is painted only
 * after its cost is charged to a point budget the caller shares. All nine overrides go through
 * paintIfPaid. Paths pay their own cost plus a price per drawn segment, counted from the path's
 * action list. Every other element pays one flat cost.
 */
#include "import/BudgetedSvgPainter.h"

#include "import/SvgPath.h"

#include <functional>
#include <string_view>

namespace {

// The segments a path draws: every action but moves and closes.
std::size_t drawnSegments(const librevenge::RVNGPropertyList& path)
{
    const librevenge::RVNGPropertyListVector* actions = path.child("svg:d");
    std::size_t segments = 0;
    // A path with no svg:d list counts no segments. An action with no path-action property has an
    // empty name, so it counts as one.
    for (unsigned long i = 0; actions && i < actions->count(); ++i) {
        const librevenge::RVNGProperty* action = (*actions)[i]["librevenge:path-action"];
        const librevenge::RVNGString text = action ? action->getStr() : librevenge::RVNGString();
        const std::string_view name = text.cstr();
        // The comparison adds 1 or 0: the actions M, L, C, Z give a total of 2.
        segments += name != "M" && name != "m" && name != "Z" && name != "z";
    }
    return segments;
}

} // namespace

// The budget is held by reference, so it must outlive the painter.
BudgetedSvgPainter::BudgetedSvgPainter(librevenge::RVNGStringVector& pages, PointBudget& budget,
                                       std::size_t elementCost, std::size_t pathCost)
    : RVNGSVGDrawingGenerator(pages, "svg"), _budget(budget), _elementCost(elementCost), _pathCost(pathCost)
{
}

void BudgetedSvgPainter::paintIfPaid(std::size_t cost, const std::function<void()>& paint)
{
    // Once the budget reports itself exhausted, nothing more is spent. When spend refuses the
    // cost, the element is dropped whole.
    if (!_budget.exhausted() && _budget.spend(cost))
        paint();
}

void BudgetedSvgPainter::openGroup(const librevenge::RVNGPropertyList& group)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::openGroup(group); });
}

void BudgetedSvgPainter::drawRectangle(const librevenge::RVNGPropertyList& shape)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::drawRectangle(shape); });
}

void BudgetedSvgPainter::drawEllipse(const librevenge::RVNGPropertyList& shape)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::drawEllipse(shape); });
}

void BudgetedSvgPainter::drawPolyline(const librevenge::RVNGPropertyList& shape)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::drawPolyline(shape); });
}

void BudgetedSvgPainter::drawPolygon(const librevenge::RVNGPropertyList& shape)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::drawPolygon(shape); });
}

void BudgetedSvgPainter::drawGraphicObject(const librevenge::RVNGPropertyList& shape)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::drawGraphicObject(shape); });
}

void BudgetedSvgPainter::drawConnector(const librevenge::RVNGPropertyList& shape)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::drawConnector(shape); });
}

void BudgetedSvgPainter::startTextObject(const librevenge::RVNGPropertyList& text)
{
    paintIfPaid(_elementCost, [&] { RVNGSVGDrawingGenerator::startTextObject(text); });
}

// Each segment read costs at least its two points and its keeping.
void BudgetedSvgPainter::drawPath(const librevenge::RVNGPropertyList& path)
{
    // A path with actions M, L, L, Z is charged _pathCost + 2 * (2 + kSvgSegmentPointCost).
    paintIfPaid(_pathCost + drawnSegments(path) * (2 + kSvgSegmentPointCost),
                [&] { RVNGSVGDrawingGenerator::drawPath(path); });
}
