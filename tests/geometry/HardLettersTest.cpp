// Letters that once came out damaged or not at all: sign-sized glyphs ("H" 100 mm high) and small drawings
// in finishes at the panel's starting values or its extremes, each a sound solid by the body check, the
// closed-solid check and admesh.
#include "GlyphOutlines.h"
#include "MeshStlChecks.h"

#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

namespace {

// The glyph of the last character of a text set in a DejaVu face, scaled so that the face's "H" is 100 mm
// high, moved alongLineMm to the right as if set far along a line of text.
Paths signGlyph(const std::string& face, const char* text, float alongLineMm)
{
    const std::string path = (std::filesystem::path(testsupport::glyphFontPath()).parent_path() / face).string();
    ContourSet h;
    intPathsToPolygons(testsupport::glyphOutlines(path, "H", 100.0f).at(0), h);
    const engine::Vec4 bounds = getPathsBounds(h);
    Paths glyph = testsupport::glyphOutlines(path, text, 100.0f * 100.0f / (bounds.w - bounds.y)).back();
    ClipperLibX::cInt shift = 0;
    EXPECT_TRUE(mmToUnits(alongLineMm, shift));
    for (Path& contour : glyph)
        for (IntPoint& point : contour)
            point.X += shift;
    return glyph;
}

// The parameters the panel starts with: pen and wall 0.6 mm, letters 30 mm high.
LetterParams panelStart()
{
    LetterParams params;
    params.charHeight = 30.0f;
    params.wallWidth = 0.6f;
    params.penWidth = 0.6f;
    return params;
}

struct HardCase {
    const char* name;
    const char* face;
    const char* text;
    std::function<void(LetterParams&)> setUp;
    float alongLineMm = 0.0f;
};

void bumpAtItsSmallestWall(LetterParams& p)
{
    p.topMode = TOP_BUMP;
    p.bumpHeight = 2.0f;
    p.wallWidth = 1.2f;
}

void filletTop(LetterParams& p)
{
    p.topMode = TOP_FILLET;
    p.topFillHeight = 2.0f;
}

// The fillet's panel extremes: its largest height over the smallest wall the smallest pen allows.
void largestFilletSmallestWall(LetterParams& p)
{
    filletTop(p);
    p.topFillHeight = 8.0f;
    p.penWidth = 0.4f;
    p.wallWidth = 0.4f;
}

// The same on the lowest letter that takes the whole fillet: the panel keeps it 4 mm below the letter top.
void largestFilletLowestLetter(LetterParams& p)
{
    largestFilletSmallestWall(p);
    p.charHeight = 12.0f;
}

void deepArc(LetterParams& p)
{
    p.arcMode = 1;
    p.arcDepth = 5.0f;
}

std::function<void(LetterParams&)> secondStepBottom(float wall)
{
    return [wall](LetterParams& p) {
        p.bottomMode = BOTTOM_STEP;
        p.variant = 2;
        p.bottomStepHeight = 2.0f;
        p.bottomStepWidth = 0.0f;
        p.wallWidth = wall;
    };
}

const HardCase hardCases[] = {
    {"BumpI", "DejaVuSans-Bold.ttf", "I", bumpAtItsSmallestWall},
    {"BumpO", "DejaVuSans-Bold.ttf", "O", bumpAtItsSmallestWall},
    {"FilletK", "DejaVuSerif-Bold.ttf", "K", filletTop},
    {"FilletM", "DejaVuSerif-Bold.ttf", "M", filletTop},
    {"FilletW", "DejaVuSerif-Bold.ttf", "W", filletTop},
    // Set after "U": the z's diagonal is too narrow for the ring inside the fillet's ledge, which splits,
    // and the ledge and the surface below it chose the same edge across the gap.
    {"FilletLedgeSplitZ", "DejaVuSans-ExtraLight.ttf", "Uz", filletTop},
    {"FilletExtremesSerifBoldItalicK", "DejaVuSerif-BoldItalic.ttf", "K", largestFilletSmallestWall},
    {"FilletExtremesSerifCondensedBoldItalicG", "DejaVuSerifCondensed-BoldItalic.ttf", "g",
     largestFilletSmallestWall},
    // Set after "!\"", the hash's fillet cannot be built even giving way: it is built once the rings of its arcs
    // and its top edge are parted where they come close to themselves.
    {"FilletPartedSerifCondensedHash", "DejaVuSerifCondensed.ttf", "!\"#", largestFilletSmallestWall},
    {"FilletExtremesLowestSerifCondensedBoldItalicK", "DejaVuSerifCondensed-BoldItalic.ttf", "K",
     largestFilletLowestLetter},
    {"ArcG", "DejaVuSans.ttf", "g", deepArc},
    {"ArcAt", "DejaVuSerif-Bold.ttf", "@", deepArc},
    // Two metres along a line, where single precision parts close points only coarsely.
    {"ArcGExtraLightFarAlongLine", "DejaVuSans-ExtraLight.ttf", "g", deepArc, 2000.0f},
    {"ArcGSerifCondensedBoldItalicFarAlongLine", "DejaVuSerifCondensed-BoldItalic.ttf", "g", deepArc, 2000.0f},
    {"SecondStepBottomWall1p2", "DejaVuSans-Bold.ttf", "O", secondStepBottom(1.2f)},
    {"SecondStepBottomWall2", "DejaVuSans-Bold.ttf", "O", secondStepBottom(2.0f)},
};

// One sound letter and no failure; a fillet top asked for is kept.
void expectSoundLetter(const Paths& contours, const LetterParams& params)
{
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build({contours}, letters, params);
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.filletLeftOut.empty());
    ASSERT_EQ(letters.size(), 1u);
    MeshData pieces = letters[0].body;
    testletters::expectMeshChecksOut(letters[0].body, pieces.labelComponents());
}

class HardLetters : public testing::TestWithParam<HardCase> {};

TEST_P(HardLetters, BuildSoundSolids)
{
    const HardCase& hard = GetParam();
    LetterParams params = panelStart();
    hard.setUp(params);
    expectSoundLetter(signGlyph(hard.face, hard.text, hard.alongLineMm), params);
}

INSTANTIATE_TEST_SUITE_P(Letters, HardLetters, testing::ValuesIn(hardCases),
                         [](const testing::TestParamInfo<HardCase>& info) { return std::string(info.param.name); });

IntPoint pointMm(double x, double y)
{
    return IntPoint(std::llround(x * 1000.0), std::llround(y * 1000.0));
}

// A 5 mm stroke 20 mm long ending in a point that narrows at 10 degrees (5 each side), slanted by 30
// degrees, its sides in points 0.05 mm apart as a finely flattened drawing has them.
Paths taperedStroke()
{
    const double half = 2.5;
    const double stem = 20.0;
    const double tip = stem + half / std::tan(5.0 * std::numbers::pi / 180.0);
    const std::pair<double, double> corners[] = {{0, -half}, {stem, -half}, {tip, 0}, {stem, half}, {0, half}};
    const double slant = 30.0 * std::numbers::pi / 180.0;
    Path path;
    for (size_t i = 0; i < std::size(corners); ++i) {
        const auto [x0, y0] = corners[i];
        const auto [x1, y1] = corners[(i + 1) % std::size(corners)];
        const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 0.05));
        for (int k = 0; k < steps; ++k) {
            const double x = x0 + (x1 - x0) * k / steps;
            const double y = y0 + (y1 - y0) * k / steps;
            path.push_back(pointMm(x * std::cos(slant) - y * std::sin(slant), x * std::sin(slant) + y * std::cos(slant)));
        }
    }
    return {path};
}

// A rectangle from (x0, y0) to (x1, y1) turned by `degrees` about (cx, cy).
Path turnedRectangle(double x0, double y0, double x1, double y1, double degrees, double cx, double cy)
{
    const double a = degrees * std::numbers::pi / 180.0;
    Path path;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        path.push_back(pointMm(cx + (x - cx) * std::cos(a) - (y - cy) * std::sin(a),
                               cy + (x - cx) * std::sin(a) + (y - cy) * std::cos(a)));
    return path;
}

// A 3 mm stem with a 3 mm arm leaving it at 10 degrees and a 1.5 mm serif bar across its foot.
Paths narrowSerifJoint()
{
    const Paths strokes{turnedRectangle(0, 0, 3, 40, 0, 0, 0), turnedRectangle(0, 8, 3, 48, -10, 3, 8),
                        turnedRectangle(-6, 0, 9, 1.5, 0, 0, 0)};
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(strokes, ClipperLibX::ptSubject, true);
    Paths joined;
    clipper.Execute(ClipperLibX::ctUnion, joined, ClipperLibX::pftNonZero, ClipperLibX::pftNonZero);
    return joined;
}

struct HardDrawing {
    const char* name;
    Paths (*contours)();
    void (*setUp)(LetterParams&);
};

// Drawn strokes too thin for the fillet in places: the fillet gives way there and is kept elsewhere.
const HardDrawing hardDrawings[] = {
    {"FilletTaper", taperedStroke, filletTop},
    {"FilletTaperAtExtremes", taperedStroke, largestFilletSmallestWall},
    {"FilletNarrowSerifJoint", narrowSerifJoint, filletTop},
    {"FilletNarrowSerifJointAtExtremes", narrowSerifJoint, largestFilletSmallestWall},
};

class HardDrawings : public testing::TestWithParam<HardDrawing> {};

TEST_P(HardDrawings, BuildSoundSolidsWithTheirFillet)
{
    LetterParams params = panelStart();
    GetParam().setUp(params);
    expectSoundLetter(GetParam().contours(), params);
}

INSTANTIATE_TEST_SUITE_P(Drawings, HardDrawings, testing::ValuesIn(hardDrawings),
                         [](const testing::TestParamInfo<HardDrawing>& info) { return std::string(info.param.name); });

} // namespace
