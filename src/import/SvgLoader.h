#pragma once

#include "engine/math/OBB2D.h"
#include "engine/math/Vec4.h"
#include "import/LoaderBase.h"
#include "import/SvgPath.h"

#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

// One letter of a drawing: its paths, and the extent and oriented box it is compared by (page units, y down).
struct ShapeGroup {
    std::vector<SvgPath> paths;
    engine::Vec4 rect;
    engine::OBB2D box;
};

// Reads the first page of an XHTML document holding SVG pages (html > body > svg) and sorts its paths into
// shape groups, one per letter, by how their extents nest and overlap. A path without extent (its points all
// one point) is filed as one without points. Texts, images and transforms are not read. The base of the loaders
// that receive drawings as SVG.
class SvgLoader : public LoaderBase {
public:
    const std::vector<ShapeGroup>& shapeGroups() const { return _groups; }

    // Reads the document from a file, or from text; true when a page with a numeric width and height was found
    // and the points sampled to compare the paths' extents stayed within the drawing's budget.
    bool loadSvg(const std::string& path);
    bool loadSvgText(std::string_view text);

protected:
    // The shape groups as outline groups; the polylines become the builder's on success.
    bool buildOutlines(OutlineGroups& groups);

private:
    bool readDocument(const tinyxml2::XMLDocument& document);
    // Files the paths of a page or group element, each nested group opening a shape group of its own; stops
    // when the point budget runs out.
    void parseGroup(const tinyxml2::XMLElement& group);
    void addPath(const tinyxml2::XMLElement& pathElement);
    // A group element's shape group, without paths so far.
    void openGroup();
    // The first group with a path whose rect strictly contains, or lies strictly inside, `rect`; -1 if none.
    // A scan of the groups' rects side by side: the shape budget bounds how many there are.
    int findGroup(const engine::Vec4& rect) const;

    std::vector<ShapeGroup> _groups;
    // Per shape group its rect, or one that nothing matches while it has no path.
    std::vector<engine::Vec4> _pathRects;
};
