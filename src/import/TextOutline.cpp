/*
 * Converts a UTF-8 text and a font into one outline group per visible character and into flattened
 * contours in millimetres. build clears all state and then runs a fixed order: loadFace fills each
 * glyph's curve contours and metrics, and sourceFor picks for each character the chosen face,
 * another installed face, or none. layoutCharacters then gives each character an origin on one
 * centred line, and flattenCharacters cuts the curves into polylines about each glyph's own
 * origin. unionCharContours turns each glyph into united integer paths at its origin, and only
 * after that does placeCharacters move the polylines. Faces opened for missing characters are
 * cached in _otherSources while glyphs load, and the borrowed and left-out characters are recorded
 * in _borrowed.
 */
#include "import/TextOutline.h"

#include "base/LanguageTable.h"
#include "base/TextConversion.h"
#include "engine/core/FileUtils.h"
#include "import/FreeTypeGlyphSource.h"
#include "import/GlyphContourWalk.h"

#include <algorithm>
#include <optional>

TextOutline::TextOutline() = default;
TextOutline::~TextOutline() = default;

bool TextOutline::build(const TextOutlineParams& params, OutlineGroups& groups)
{
    groups.clear();
    _groupCharacters.clear();
    _borrowed = BorrowedCharacters();
    const std::wstring wide = toWide(params.text);
    // _text, _glyphs and _origins share one index per character from here on.
    _text.assign(wide.begin(), wide.end());
    if (_text.empty())
        return false;
    _fontPath = engine::FileUtils::getInstance()->fullPathForFilename(params.fontFile);
    _size = params.size;
    _spacing = params.spacing;
    _face = params.face;
    _language = shownLanguage();
    // A font that cannot be opened or set up ends the build with no groups.
    if (!loadFace())
        return false;
    layoutCharacters();
    flattenCharacters();
    for (size_t i = 0; i < _glyphs.size(); ++i) {
        Paths paths;
        // The union must run before placeCharacters: the polylines are still relative to the glyph
        // origin here and unionCharContours adds the origin itself, so after placing it would be
        // added twice.
        if (unionCharContours(_glyphs[i], _origins[i], paths)) {
            // groups and _groupCharacters stay parallel, but both skip characters whose union is
            // empty, such as a space or a left-out character, so a group's index need not match
            // its position in the text.
            groups.push_back(std::move(paths));
            _groupCharacters.push_back(toUtf8(std::wstring(1, static_cast<wchar_t>(_text[i]))));
        }
    }
    placeCharacters();
    return true;
}

void TextOutline::takeContours(ContourSet& contours) const
{
    // The result is concatenated in text order and, after a build, is already placed.
    contours.clear();
    for (const GlyphOutline& glyph : _glyphs)
        contours.insert(contours.end(), glyph.polylines.begin(), glyph.polylines.end());
}

bool TextOutline::loadFace()
{
    // The source, and with it everything of FreeType, lives only while the glyphs are copied out.
    std::vector<unsigned char> fontBytes;
    if (!_fontPath.empty())
        fontBytes = engine::FileUtils::getInstance()->getDataFromFile(_fontPath);
    const auto source = FreeTypeGlyphSource::open(std::move(fontBytes), _face);
    if (!source)
        return false;
    // Sized before any glyph loads, so a character no face draws keeps an empty outline with zero
    // advance and height and adds only the spacing to the line.
    _glyphs.assign(_text.size(), GlyphOutline());
    // setupFace runs only when the chosen face sets up at the nominal size and 96 dpi; it always
    // returns true, so a glyph that fails to load does not fail the build.
    const bool loaded = source->setup(_size, kScreenDpi) && setupFace(*source);
    // Faces borrowed for other characters are closed here, after their outlines were copied into
    // _glyphs.
    _otherSources.clear();
    return loaded;
}

bool TextOutline::setupFace(GlyphSource& source)
{
    for (size_t i = 0; i < _text.size(); ++i)
        if (GlyphSource* drawing = sourceFor(source, _text[i]))
            loadGlyphContours(*drawing, i);
    return true;
}

GlyphSource* TextOutline::sourceFor(GlyphSource& chosen, char32_t character)
{
    if (chosen.hasGlyph(character))
        return &chosen;
    const std::optional<FontFace> other = faceForCharacter(character, {{}, _fontPath, _face}, _language);
    // If no other face is proposed, or the proposed face still lacks the glyph, the character is
    // left out.
    GlyphSource* source = other ? openedSource(*other) : nullptr;
    if (!source || !source->hasGlyph(character)) {
        // Each left-out character is recorded once, however often it occurs.
        if (_borrowed.leftOut.find(character) == std::u32string::npos)
            _borrowed.leftOut.push_back(character);
        return nullptr;
    }
    noteBorrowed(*other, character);
    return source;
}

// Each other face is read once per build, set up for the same size.
GlyphSource* TextOutline::openedSource(const FontFace& face)
{
    // try_emplace inserts an empty slot on the first request, so a face that fails to open or set
    // up stays null and is not tried again in this build.
    auto [found, added] = _otherSources.try_emplace({face.file, face.index});
    if (added) {
        auto source = FreeTypeGlyphSource::open(engine::FileUtils::getInstance()->getDataFromFile(face.file), face.index);
        if (source && source->setup(_size, kScreenDpi))
            found->second = std::move(source);
    }
    return found->second.get();
}

void TextOutline::noteBorrowed(const FontFace& face, char32_t character)
{
    // A linear search keeps faces in the order they were first used, and each character is listed
    // once per face.
    auto named = std::find_if(_borrowed.fromFace.begin(), _borrowed.fromFace.end(),
                              [&face](const auto& entry) { return entry.first == face; });
    if (named == _borrowed.fromFace.end())
        named = _borrowed.fromFace.insert(_borrowed.fromFace.end(), {face, {}});
    if (named->second.find(character) == std::u32string::npos)
        named->second.push_back(character);
}

void TextOutline::loadGlyphContours(GlyphSource& source, size_t index)
{
    GlyphData data;
    if (!source.loadGlyph(_text[index], data))
        return;
    // unitScale converts font units to millimetres; the advance, the height and every contour
    // point are scaled by it.
    const float scale = source.unitScale();
    GlyphOutline& glyph = _glyphs[index];
    glyph.advance = data.advance * scale;
    glyph.height = data.height * scale;
    glyph.segmentContours = walkGlyphContours(data.points, data.tags, data.contourEnds, scale);
}

void TextOutline::layoutCharacters()
{
    // Spacing moves characters in whole millimetres.
    const int spacingMm = static_cast<int>((_spacing * 25.4) / kScreenDpi);
    float total = 0.0f;
    for (const GlyphOutline& glyph : _glyphs)
        total += static_cast<float>(spacingMm) + glyph.advance;
    _origins.assign(_glyphs.size(), engine::Vec3());
    if (_glyphs.empty())
        return;
    // Every character keeps this baseline, which is set from the first character's height.
    _origins[0] = engine::Vec3(-total / 2.0f, -_glyphs[0].height / 2.0f, 0.0f);
    for (size_t i = 1; i < _glyphs.size(); ++i) {
        _origins[i] = _origins[i - 1];
        _origins[i].x += static_cast<float>(spacingMm) + _glyphs[i - 1].advance;
    }
}

namespace {

// Curves are cut into chords of this share of the nominal size, in millimetres: 1 mm at the text dialog's start
// size. The chords grow with the letters, so that a character gets the same points at every size and the build
// of a text costs what its characters are, not how large they were typed.
constexpr float kChordPerSize = 1.0f / 360.0f;

} // namespace

void TextOutline::flattenCharacters()
{
    // Size 360 gives 1 mm chords; size 72 gives 0.2 mm chords.
    const float chord = static_cast<float>(_size) * kChordPerSize;
    for (GlyphOutline& glyph : _glyphs) {
        glyph.polylines.clear();
        for (const auto& contour : glyph.segmentContours) {
            std::vector<engine::Vec2> polyline;
            flattenSplinePath(contour, polyline, chord, 0.05f);
            glyph.polylines.push_back(std::move(polyline));
        }
    }
}

void TextOutline::placeCharacters()
{
    for (size_t i = 0; i < _glyphs.size(); ++i)
        for (auto& polyline : _glyphs[i].polylines)
            for (engine::Vec2& point : polyline) {
                point.x += _origins[i].x;
                point.y += _origins[i].y;
            }
}

bool TextOutline::unionCharContours(const GlyphOutline& glyph, const engine::Vec3& origin, Paths& paths) const
{
    // Moved in whole units: every copy of a character gets the same contours, wherever it stands.
    IntPoint originUnits;
    // A coordinate that mmToUnits rejects gives the character no group.
    if (!mmToUnits(origin.x, originUnits.X) || !mmToUnits(origin.y, originUnits.Y))
        return false;
    Paths subject;
    for (const auto& polyline : glyph.polylines) {
        Path path;
        for (const engine::Vec2& point : polyline) {
            IntPoint unitPoint;
            if (!mmToUnits(point.x, unitPoint.X) || !mmToUnits(point.y, unitPoint.Y))
                return false;
            path.push_back({unitPoint.X + originUnits.X, unitPoint.Y + originUnits.Y});
        }
        subject.push_back(std::move(path));
    }
    paths.clear();
    try {
        ClipperLibX::Clipper clipper;
        clipper.AddPaths(subject, ClipperLibX::ptSubject, true);
        // Under the nonzero rule, a contour wound the other way inside another stays a hole, while
        // overlapping contours of the same winding merge.
        clipper.Execute(ClipperLibX::ctUnion, paths, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    } catch (const ClipperLibX::clipperException&) {
        // A Clipper failure counts as an empty outline, so the character is skipped rather than
        // ending the build.
        paths.clear();
    }
    return !paths.empty();
}
