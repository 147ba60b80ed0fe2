// Letters that once came out damaged or not at all: sign-sized glyphs ("H" 100 mm high) in finishes at
// the panel's starting values, each a sound solid by the body check, the closed-solid check and admesh.
#include "GlyphOutlines.h"
#include "MeshStlChecks.h"

#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// The glyph of one character of a DejaVu face, scaled so that the face's "H" is 100 mm high.
Paths signGlyph(const std::string& face, const char* character)
{
    const std::string path = (std::filesystem::path(testsupport::glyphFontPath()).parent_path() / face).string();
    ContourSet h;
    intPathsToPolygons(testsupport::glyphOutlines(path, "H", 100.0f).at(0), h);
    const engine::Vec4 bounds = getPathsBounds(h);
    return testsupport::glyphOutlines(path, character, 100.0f * 100.0f / (bounds.w - bounds.y)).at(0);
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
    const char* character;
    std::function<void(LetterParams&)> setUp;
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
    {"ArcG", "DejaVuSans.ttf", "g", deepArc},
    {"ArcAt", "DejaVuSerif-Bold.ttf", "@", deepArc},
    {"SecondStepBottomWall1p2", "DejaVuSans-Bold.ttf", "O", secondStepBottom(1.2f)},
    {"SecondStepBottomWall2", "DejaVuSans-Bold.ttf", "O", secondStepBottom(2.0f)},
};

class HardLetters : public testing::TestWithParam<HardCase> {};

TEST_P(HardLetters, BuildSoundSolids)
{
    LetterParams params = panelStart();
    GetParam().setUp(params);
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    EXPECT_TRUE(builder.build({signGlyph(GetParam().face, GetParam().character)}, letters, params));
    ASSERT_EQ(letters.size(), 1u);
    MeshData pieces = letters[0].body;
    testletters::expectMeshChecksOut(letters[0].body, pieces.labelComponents());
}

INSTANTIATE_TEST_SUITE_P(Letters, HardLetters, testing::ValuesIn(hardCases),
                         [](const testing::TestParamInfo<HardCase>& info) { return std::string(info.param.name); });

} // namespace
