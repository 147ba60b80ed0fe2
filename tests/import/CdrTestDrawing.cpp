/*
 * Paints drawings through the librevenge drawing interface, as a document parser would. `PathData`
 * collects path elements as property lists and `draw` sends them as one `svg:d` path.
 * `paintTestDrawing` paints a two-page document, while `paintSquares` paints many squares on one
 * page for budget tests.
 */
#include "CdrTestDrawing.h"

#include <librevenge/librevenge.h>

namespace {

using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

// Each call appends one path element and returns the same object, so calls chain.
class PathData {
public:
    PathData& to(const char* action, double x, double y)
    {
        RVNGPropertyList element;
        element.insert("librevenge:path-action", action);
        element.insert("svg:x", x);
        element.insert("svg:y", y);
        _elements.append(element);
        return *this;
    }
    PathData& cubic(double x1, double y1, double x2, double y2, double x, double y)
    {
        RVNGPropertyList element;
        element.insert("librevenge:path-action", "C");
        element.insert("svg:x1", x1);
        element.insert("svg:y1", y1);
        element.insert("svg:x2", x2);
        element.insert("svg:y2", y2);
        element.insert("svg:x", x);
        element.insert("svg:y", y);
        _elements.append(element);
        return *this;
    }
    // Both radii are `r` and the arc has no rotation and is not the large arc, so it is circular.
    PathData& arc(double r, bool sweep, double x, double y)
    {
        RVNGPropertyList element;
        element.insert("librevenge:path-action", "A");
        element.insert("svg:rx", r);
        element.insert("svg:ry", r);
        element.insert("librevenge:rotate", 0.0);
        element.insert("librevenge:large-arc", false);
        element.insert("librevenge:sweep", sweep);
        element.insert("svg:x", x);
        element.insert("svg:y", y);
        _elements.append(element);
        return *this;
    }
    PathData& close()
    {
        RVNGPropertyList element;
        element.insert("librevenge:path-action", "Z");
        _elements.append(element);
        return *this;
    }
    // A move and three lines, with `close` drawing the fourth side.
    PathData& square(double x, double y, double size)
    {
        return to("M", x, y).to("L", x + size, y).to("L", x + size, y + size).to("L", x, y + size).close();
    }
    void draw(librevenge::RVNGDrawingInterface& painter) const
    {
        RVNGPropertyList path;
        path.insert("svg:d", _elements);
        painter.drawPath(path);
    }

private:
    RVNGPropertyListVector _elements;
};

// Even-odd filling turns a square drawn inside another into a hole.
void startPage(librevenge::RVNGDrawingInterface& painter)
{
    RVNGPropertyList page;
    page.insert("svg:width", 4.0);
    page.insert("svg:height", 2.0);
    painter.startPage(page);
    RVNGPropertyList style;
    style.insert("draw:fill", "solid");
    style.insert("draw:fill-color", "#000000");
    style.insert("svg:fill-rule", "evenodd");
    painter.setStyle(style);
}

} // namespace

void paintTestDrawing(librevenge::RVNGDrawingInterface& painter)
{
    painter.startDocument(RVNGPropertyList());
    startPage(painter);
    painter.openGroup(RVNGPropertyList());
    // Outer square of size 1 and inner square of size 0.5, both in one path, so the inner one
    // becomes the hole.
    PathData().square(0, 0, 1).square(0.25, 0.25, 0.5).draw(painter);
    painter.closeGroup();
    painter.openGroup(RVNGPropertyList());
    // A cubic from (2, 1) to (3, 1) with both control points at y 0.5, closed by the straight line
    // back.
    PathData().to("M", 2, 1).cubic(2, 0.5, 3, 0.5, 3, 1).close().draw(painter);
    painter.closeGroup();
    // A radius-0.25 arc between points 0.5 apart, closed by its chord: a half disc.
    PathData().to("M", 0, 1.5).arc(0.25, true, 0.5, 1.5).close().draw(painter);
    painter.endPage();
    // The second page holds one square.
    startPage(painter);
    PathData().square(10, 10, 1).draw(painter);
    painter.endPage();
    painter.endDocument();
}

void paintSquares(librevenge::RVNGDrawingInterface& painter, int count)
{
    painter.startDocument(RVNGPropertyList());
    startPage(painter);
    for (int i = 0; i < count; ++i)
        PathData().square(2.0 * (i % 100), 2.0 * (i / 100), 1).draw(painter);
    painter.endPage();
    painter.endDocument();
}
