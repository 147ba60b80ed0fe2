#pragma once

#include "engine/math/OBB2D.h"
#include "engine/math/Vec4.h"
#include "import/LoaderBase.h"
#include "import/NestedRectIndex.h"
#include "import/SvgPath.h"

#include <cstddef>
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
// shape groups, one per letter, by how their extents nest and overlap; group elements only pass their fill rule
// on. A path without extent (its points all one point) is filed as one without points. Texts, images and
// transforms are not read. The base of the loaders that receive drawings as SVG.
class SvgLoader : public LoaderBase {
public:
    // Paths are read by `reading`; SVG's own rules by default, and then a fill rule comes from a path's
    // style, its "fill-rule" attribute or those of its groups, in that order.
    explicit SvgLoader(const SvgPathReading& reading = {});

    const std::vector<ShapeGroup>& shapeGroups() const { return _groups; }

    // Reads the document from its text; true when a page with a numeric width and height was found and the
    // points sampled to compare the paths' extents stayed within the drawing's budget. Every element of the
    // document is paid from the budget before it is parsed.
    bool loadSvgText(std::string_view text);

protected:
    // What each element of a document costs of the drawing's budget before the document is parsed: the parsed
    // element costs memory and time whether it is read or not, so a page of a million empty groups is refused
    // before it is parsed. Parsing an element into the document tree costs more than filing a polyline.
    static constexpr std::size_t kElementPointCost = 16;
    // What filing a path costs of the drawing's budget besides its points, its element included: reading it
    // and finding its group, so the paths of a drawing are bounded to 10,000.
    static constexpr std::size_t kPathPointCost = 100;

    // The shape groups as outline groups; the polylines become the builder's on success.
    bool buildOutlines(OutlineGroups& groups);

private:
    // A path of the page as read, before it is filed, with its rect.
    struct ReadElement {
        SvgPath path;
        engine::Vec4 rect;
    };

    bool readDocument(const tinyxml2::XMLDocument& document);
    // The fill rule an element gives its paths, given the one it inherits.
    int32_t fillRuleOf(const tinyxml2::XMLElement& element, int32_t inherited) const;
    // Reads the paths of a page or group element and its nested group elements, in document order; every path
    // and segment is paid from the point budget as it is read, and reading stops when the budget runs out.
    void parseGroup(const tinyxml2::XMLElement& group, int32_t fillRule);
    void readPath(const tinyxml2::XMLElement& pathElement, int32_t fillRule);
    // Files the paths read: each joins the first group whose rect strictly contains its rect or lies strictly
    // inside it, if their boxes meet, or opens one. Stops when the point budget runs out.
    void fileElements();
    void filePath(std::size_t element, NestedRectIndex& groupRects);

    SvgPathReading _reading;
    std::vector<ShapeGroup> _groups;
    std::vector<ReadElement> _read;
};
