/*
 * Turns the characters of a text into integer outline contours with FreeType. Each glyph is loaded
 * in font units, and its outline is walked through the OutlineCollector callbacks into one list of
 * curve records per contour. Each list is then flattened to a polyline, scaled to millimetres,
 * shifted by the pen position and converted to outline units. Contours are reversed when the font
 * stores outers clockwise. FontFace ties the library and face lifetimes to one scope, so a throw
 * anywhere in glyphOutlines still releases them.
 */
#include "GlyphOutlines.h"

#include "geometry/CSpline.h"

#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <stdexcept>
#include <vector>

using engine::Vec2;
using engine::Vec3;

namespace testsupport {

// Both paths come from macros fixed when the build was configured.
std::string glyphFontPath() { return LUMARIX_GLYPH_FONT; }
std::string cjkFontPath() { return LUMARIX_CJK_FONT; }

namespace {

// Collects the segments of a glyph outline as curve records, one list per contour.
class OutlineCollector {
public:
    std::vector<std::vector<CSpline>> contours;

    // FreeType begins every contour with move_to, so this opens a new contour and records its
    // start point for the first segment.
    static int moveTo(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<OutlineCollector*>(user);
        self->contours.emplace_back();
        self->m_last = point(to);
        return 0;
    }

    static int lineTo(const FT_Vector* to, void* user)
    {
        auto* self = static_cast<OutlineCollector*>(user);
        self->add(SPLINE_LINE, {point(to)});
        return 0;
    }

    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        // A conic has one control point and a cubic two, so the two are both tagged SPLINE_BEZIER
        // and differ only in having three or four points.
        static_cast<OutlineCollector*>(user)->add(SPLINE_BEZIER, {point(control), point(to)});
        return 0;
    }

    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        static_cast<OutlineCollector*>(user)->add(SPLINE_BEZIER, {point(control1), point(control2), point(to)});
        return 0;
    }

private:
    static Vec3 point(const FT_Vector* v)
    {
        // Coordinates stay in font units here; scaling happens later in toUnits.
        return Vec3(static_cast<float>(v->x), static_cast<float>(v->y), 0.0f);
    }

    void add(int32_t type, std::initializer_list<Vec3> following)
    {
        // contours.back() needs a contour already opened by moveTo.
        CSpline& spline = contours.back().emplace_back();
        spline.type = type;
        // Each record starts at the previous segment's end, so every record holds all of its own
        // points.
        spline.points.push_back(m_last);
        spline.points.insert(spline.points.end(), following.begin(), following.end());
        m_last = spline.points.back();
    }

    Vec3 m_last;
};

// Releases the library and the face on every path.
class FontFace {
public:
    explicit FontFace(const std::string& path)
    {
        if (FT_Init_FreeType(&m_library) != 0)
            throw std::runtime_error("cannot start FreeType");
        if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
            // The destructor does not run when the constructor throws, so the library is freed
            // here before the throw.
            FT_Done_FreeType(m_library);
            throw std::runtime_error("cannot read the font " + path);
        }
    }
    ~FontFace()
    {
        // The face is released before the library that created it.
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    FT_Face face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

Path toUnits(const std::vector<Vec2>& points, float scale, float penX, bool reverse)
{
    Path path;
    for (const Vec2& p : points) {
        IntPoint unit;
        // For example, with scale 0.005 and penX 3, a point at x = 1000 font units lands at 8 mm.
        // Any coordinate that mmToUnits refuses aborts the whole text.
        if (!mmToUnits(p.x * scale + penX, unit.X) || !mmToUnits(p.y * scale, unit.Y))
            throw std::runtime_error("glyph outside the outline range");
        path.push_back(unit);
    }
    if (reverse)
        std::reverse(path.begin(), path.end());
    return path;
}

// The contours of one glyph, counter-clockwise outers, moved right by penX millimetres.
Paths glyphPaths(FT_Face face, char32_t code, float scale, float penX)
{
    // FT_LOAD_NO_SCALE keeps the outline and advance in font units, which is why glyphOutlines
    // derives scale from units_per_EM.
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE) != 0)
        throw std::runtime_error("cannot load a glyph");
    // Zero-initialising the table leaves shift and delta at 0, so the callbacks get the points
    // unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = &OutlineCollector::moveTo;
    funcs.line_to = &OutlineCollector::lineTo;
    funcs.conic_to = &OutlineCollector::conicTo;
    funcs.cubic_to = &OutlineCollector::cubicTo;
    OutlineCollector collector;
    FT_Outline& outline = face->glyph->outline;
    FT_Outline_Decompose(&outline, &funcs, &collector);
    // TrueType orientation means the filled outers run clockwise; reversing those paths makes the
    // outers counter-clockwise.
    const bool clockwiseOuters = FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE;
    Paths paths;
    for (const std::vector<CSpline>& splines : collector.contours) {
        std::vector<Vec2> points;
        flattenSplinePath(splines, points, 1.0f, 0.05f);
        // The closing point repeats the start, so it is dropped to leave no duplicate vertex.
        if (points.size() > 1 && points.front() == points.back())
            points.pop_back();
        // Contours of fewer than three points enclose no area and are skipped.
        if (points.size() >= 3)
            paths.push_back(toUnits(points, scale, penX, clockwiseOuters));
    }
    return paths;
}

} // namespace

OutlineGroups glyphOutlines(const std::string& fontPath, const std::string& text, float emMm)
{
    FontFace font(fontPath);
    FT_Face face = font.face();
    // For example, an em of 20 mm in a font of 2048 units per em gives about 0.00977 mm per unit.
    const float scale = emMm / static_cast<float>(face->units_per_EM);
    OutlineGroups groups;
    float penX = 0.0f;
    // Converting through UTF-32 gives one code per character, so a multi-byte character yields one
    // group.
    for (char32_t code : QString::fromStdString(text).toStdU32String()) {
        if (code == U' ') {
            // A space still gets its own empty group, so group indices stay aligned with
            // characters. Its advance counts only if it loads; otherwise the pen does not move.
            groups.emplace_back();
            if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE) == 0)
                penX += static_cast<float>(face->glyph->advance.x) * scale;
            continue;
        }
        groups.push_back(glyphPaths(face, code, scale, penX));
        // This reads the slot that glyphPaths just loaded for this character.
        penX += static_cast<float>(face->glyph->advance.x) * scale;
    }
    return groups;
}

engine::Vec4 outlineGroupsBounds(const OutlineGroups& groups)
{
    // Every character's contours are pooled into one set, so the bounds span the whole text.
    ContourSet all;
    for (const Paths& group : groups) {
        ContourSet polylines;
        intPathsToPolygons(group, polylines);
        all.insert(all.end(), polylines.begin(), polylines.end());
    }
    return getPathsBounds(all);
}

} // namespace testsupport
