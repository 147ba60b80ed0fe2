/*
 * Reads the first SVG page of an XHTML text into shape groups. Start tags are charged to the
 * budget before parsing. The page's paths are then read in document order with inherited fill
 * rules, and each one is filed into a group by nested extents and meeting oriented boxes. _read
 * holds the paths between reading and filing and is cleared afterwards, and _groups is emptied
 * whenever the budget runs out. buildOutlines hands the groups to OutlineBuilder and takes its
 * polylines and centre.
 */
#include "import/SvgLoader.h"

#include "import/OutlineBuilder.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Only the bare name or the literal "svg:" prefixed name match; other namespace prefixes do not.
bool isNamed(const tinyxml2::XMLElement& element, const char* name, const char* prefixedName)
{
    return std::strcmp(element.Name(), name) == 0 || std::strcmp(element.Name(), prefixedName) == 0;
}

// The leading number of an attribute ("2.0000in" reads 2); false when absent or not starting with a number.
bool leadingNumber(const tinyxml2::XMLElement& element, const char* name, float& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    // from_chars accepts neither leading blanks nor a '+', so both are skipped by hand.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (*text == '+')
        ++text;
    // from_chars stops at the first character that is not part of a number, so "12pt" reads 12,
    // while "pt" fails.
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    // An out-of-range number gives an error, and infinity or NaN are refused as well.
    return error == std::errc() && std::isfinite(value);
}

// a strictly inside b: every side strictly inside.
bool strictlyInside(const engine::Vec4& a, const engine::Vec4& b)
{
    // Equal sides do not count: (1, 1, 9, 9) is inside (0, 0, 10, 10), but (0, 1, 9, 9) is not.
    return a.x > b.x && a.y > b.y && a.z < b.z && a.w < b.w;
}

bool startsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

// Pays for the start tags of a document text, `cost` each; false once they are not left in the budget.
bool payForStartTags(PointBudget& budget, std::size_t cost, std::string_view text)
{
    // Only a '<' followed by a letter, '_' or ':' is charged, so end tags, comments and
    // declarations cost nothing: "<svg><path/></svg>" costs 2 × 16 = 32.
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        if (at + 1 < text.size() && startsName(text[at + 1]) && !budget.spend(cost))
            return false;
    return true;
}

} // namespace

SvgLoader::SvgLoader(const SvgPathReading& reading) : _reading(reading) {}

bool SvgLoader::loadSvgText(std::string_view text)
{
    // Each load starts from a full budget.
    restartPointBudget();
    if (!payForStartTags(pointBudget(), kElementPointCost, text))
        return fail(Failure::TooComplex);
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return fail(Failure::Corrupt);
    return readDocument(document);
}

bool SvgLoader::readDocument(const tinyxml2::XMLDocument& document)
{
    _groups.clear();
    _read.clear();
    // Only html > body > svg is looked at, and only the first svg child of body is read.
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    const tinyxml2::XMLElement* body = root ? root->FirstChildElement("body") : nullptr;
    const tinyxml2::XMLElement* page = nullptr;
    for (const tinyxml2::XMLElement* child = body ? body->FirstChildElement() : nullptr; child && !page;
         child = child->NextSiblingElement())
        if (isNamed(*child, "svg", "svg:svg"))
            page = child;
    // The page size is read into width and height; a missing or non-numeric size is Corrupt.
    if (!page || !leadingNumber(*page, "width", width) || !leadingNumber(*page, "height", height))
        return fail(Failure::Corrupt);
    parseGroup(*page, fillRuleOf(*page, _reading.fillRule));
    // Filing is skipped once reading has used up the budget.
    if (!pointBudget().exhausted())
        fileElements();
    _read.clear();
    // Filing spends from the budget too, so exhaustion is checked again after it; partial groups
    // are discarded.
    if (pointBudget().exhausted()) {
        _groups.clear();
        return fail(Failure::TooComplex);
    }
    clearFailure();
    return true;
}

int32_t SvgLoader::fillRuleOf(const tinyxml2::XMLElement& element, int32_t inherited) const
{
    if (!_reading.pairsAfterMoveAreLines) // painted pages: a path's style alone names its rule
        return inherited;
    const char* style = element.Attribute("style");
    const char* attribute = element.Attribute("fill-rule");
    // The style wins over the attribute, and the attribute over the inherited rule:
    // fill-rule="nonzero" with style "fill-rule:evenodd" gives 0.
    const int32_t presented = fillRuleNamed(attribute ? attribute : "", inherited);
    return fillRuleNamed(getStyleValue(style ? style : "", "fill-rule"), presented);
}

void SvgLoader::parseGroup(const tinyxml2::XMLElement& group, int32_t fillRule)
{
    for (const tinyxml2::XMLElement* child = group.FirstChildElement(); child && !pointBudget().exhausted();
         child = child->NextSiblingElement()) {
        // Elements other than g and path are skipped together with everything inside them.
        if (isNamed(*child, "g", "svg:g")) // it holds no letter of its own
            parseGroup(*child, fillRuleOf(*child, fillRule));
        else if (isNamed(*child, "path", "svg:path"))
            readPath(*child, fillRuleOf(*child, fillRule));
    }
}

void SvgLoader::readPath(const tinyxml2::XMLElement& pathElement, int32_t fillRule)
{
    // The element's 16 points were already paid with its start tag, so 84 more make up the path's
    // 100.
    if (!pointBudget().spend(kPathPointCost - kElementPointCost))
        return;
    const char* style = pathElement.Attribute("style");
    const char* data = pathElement.Attribute("d");
    ReadElement element;
    SvgPathReading reading = _reading;
    reading.fillRule = fillRule;
    // parseSvgPath's false is not checked: whatever was read before unreadable data is still
    // filed.
    parseSvgPath(style ? style : "", data ? data : "", element.path, reading, pointBudget());
    if (pointBudget().exhausted())
        return;
    // Bounding flattens the path and spends its points again.
    element.rect = svgPathRect(element.path, pointBudget());
    // A path whose points are all one point draws nothing: it is filed as one without points.
    if (element.rect.x == element.rect.z && element.rect.y == element.rect.w) {
        element.path.subpaths.clear();
        element.rect = engine::Vec4();
    }
    _read.push_back(std::move(element));
}

void SvgLoader::fileElements()
{
    std::vector<engine::Vec4> rects;
    rects.reserve(_read.size());
    for (const ReadElement& element : _read)
        rects.push_back(element.rect);
    // The index is built over every read rect, and an element's index in _read is its index there.
    NestedRectIndex groupRects(rects);
    for (std::size_t i = 0; i < _read.size() && !pointBudget().exhausted(); ++i)
        filePath(i, groupRects);
}

void SvgLoader::filePath(std::size_t element, NestedRectIndex& groupRects)
{
    SvgPath& path = _read[element].path;
    const engine::Vec4& rect = _read[element].rect;
    PointBudget& budget = pointBudget();
    const int found = groupRects.firstNesting(element);
    if (found != NestedRectIndex::kNoGroup) {
        ShapeGroup& group = _groups[static_cast<size_t>(found)];
        // A group's box is only computed once a second path is compared with it; until then it
        // holds its default.
        if (group.paths.size() == 1)
            group.box = svgPathOBB(group.paths.front(), budget);
        const engine::OBB2D box = svgPathOBB(path, budget);
        if (group.box.intersects(box)) {
            // A new path that strictly encloses the group becomes its extent, and the group is
            // registered again under that path's rect, so later paths are compared with the outer
            // outline.
            if (strictlyInside(group.rect, rect)) {
                group.rect = rect;
                group.box = box;
                groupRects.setGroupRect(found, element);
            }
            group.paths.push_back(std::move(path));
            return;
        }
    }
    ShapeGroup group;
    group.rect = rect;
    group.paths.push_back(std::move(path));
    _groups.push_back(std::move(group));
    // A new group's box stays at its default until another path is compared with it.
    groupRects.setGroupRect(static_cast<int>(_groups.size() - 1), element);
}

bool SvgLoader::buildOutlines(OutlineGroups& groups)
{
    OutlineBuilder builder;
    // The builder spends from the same budget that reading and filing used.
    if (!builder.build(_groups, groups, pointBudget()))
        return fail(builder.failure());
    polylines = std::move(builder.polylines);
    centre = builder.centre;
    clearFailure();
    return true;
}
