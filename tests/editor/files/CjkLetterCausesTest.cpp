// CJK characters typed in the text dialog and built as Make 3D builds them, each with the outcome it must get:
// a sound letter not reported failed, or left out for a cause the user can act on. Each row once went wrong:
// - 戀 (serif): the union merges two of its 18 contours, which marked the sound letter failed (with a step
//   top, as strokes too thin for it);
// - 島 奈 歓 燃 箸 (serif bold): points shared by two contours are moved apart before the build, which showed a
//   warning although each letter came out sound;
// - 機 at the head of a word and in a row of copies: its contours came out of the text's layout rounded
//   differently at each place, and some copies lost their fillet;
// - 哨 篌 鷗 築 鰾 at the smallest size: shared points moved 10 um apart left corners that the offsets' clean-up
//   merged into a pinch, and the letters failed;
// - 展 at the smallest size under 1.2 mm walls: left out with no cause; now named as strokes thinner than two
//   walls;
// - 둘 술 in a Korean serif face at the largest size, alone and in 술집 (beside 로 료 츨 and 로마, whose ㄹ is
//   alike): the union's clean-up left points of the ㄹ exactly on a straight line, which the top part dropped
//   and the walls kept, and the letters failed in every finish under every wall;
// - 둘 술 츨 in the serif face's Korean forms at the smallest size under 1.2 mm walls, with a fillet top: left
//   out with no cause, though with a plain top they are named as strokes thinner than two walls;
// - 怡 (Korean sans), 直 取 (Chinese sans), 转 (Chinese kai), 像 (Korean sans bold) at the largest size, and
//   爨 壢 稳 (Chinese light serif) at the smallest: strokes drawn as many short curve pieces, whose points the
//   union's clean-up left exactly on a straight line, which the top part dropped and the walls kept; most
//   were named, wrongly, as strokes thinner than two walls;
// - 직 짖 쫏 중 (Korean serif hanja face) at the smallest size, and 千 (Korean sans), whose face draws a stray
//   hairline across a stroke's edge: the union left the corner where a hairline spike meets its stroke's edge
//   a fraction of a unit off that edge, or the sides of the spike crossing; the contours were not parted
//   there, the walls joined at the corner, and the letters failed as strokes thinner than two walls;
// - 晞 (serif, Traditional Chinese face) with a step top and 累 (Chinese light serif) with a fillet at the
//   start size: a ring of the lip's slope, or the fillet's top edge, pinched to within a unit of itself where
//   a stroke narrows away, and the band across the pinch was stitched wrong, so 晞 was left out and 累 lost
//   its fillet;
// - 箸 (Japanese serif) and 係 (Korean serif hanja face) with a step top at the start size: where the lip's
//   inner edge splits a stroke, the lip's top and the slope below it crossed the gap on the same chord, an
//   edge of four faces, and 箸 was named for strokes thinner than two walls, though it builds under thinner
//   and thicker walls alike.
// A row whose font is not installed fails, naming the Debian package that scripts/install-deps.sh installs.
#include "GlyphOutlines.h"
#include "support/PanelFinishes.h"

#include "editor/files/ExtrudeCommand.h"
#include "geometry/BodyCheck.h"
#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A font file of the CJK font's folder, or the full path of another installed font, with its Debian package.
struct Font {
    const char* file;
    const char* package;
};

struct CauseCase {
    const char* name;
    Font face;
    const char* text;
    int size;
    const char* topBox;
    const char* bottomBox;
    float wall;
    // The characters, by their place in the text, that must be left out for strokes thinner than two walls;
    // every other character must be a sound letter that keeps its finish.
    std::vector<size_t> thinnerThanWalls;
    // The face of a font collection.
    int32_t faceIndex = 0;
};

std::string repeated(const std::string& character, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += character;
    return text;
}

const std::string kMachines = repeated("機", 12);

const Font kSansCjk{"NotoSansCJK-Regular.ttc", "fonts-noto-cjk"};
const Font kSansCjkBold{"NotoSansCJK-Bold.ttc", "fonts-noto-cjk"};
const Font kSerifCjk{"NotoSerifCJK-Regular.ttc", "fonts-noto-cjk"};
const Font kSerifCjkBold{"NotoSerifCJK-Bold.ttc", "fonts-noto-cjk"};
const Font kKoreanSerif{"/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf", "fonts-nanum"};
const Font kKoreanSans{"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", "fonts-nanum"};
const Font kKoreanSansBold{"/usr/share/fonts/truetype/nanum/NanumBarunGothicBold.ttf", "fonts-nanum"};
const Font kKoreanHanjaSans{"/usr/share/fonts/truetype/baekmuk/gulim.ttf", "fonts-baekmuk"};
const Font kKoreanHanjaSerif{"/usr/share/fonts/truetype/baekmuk/batang.ttf", "fonts-baekmuk"};
const Font kChineseSans{"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "fonts-wqy-zenhei"};
const Font kChineseKai{"/usr/share/fonts/truetype/arphic/ukai.ttc", "fonts-arphic-ukai"};
const Font kChineseLightSerif{"/usr/share/fonts/truetype/arphic/uming.ttc", "fonts-arphic-uming"};
const Font kJapaneseSerif{"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", "fonts-ipafont-mincho"};

// Faces of the Noto Serif CJK collection.
constexpr int32_t kKoreanFace = 1;
constexpr int32_t kTraditionalChineseFace = 3;

const CauseCase kCauseCases[] = {
    {"MergedContoursSize120", kSerifCjk, "戀", 120, nullptr, nullptr, 0.0f, {}},
    {"MergedContoursSize360Step", kSerifCjk, "戀", 360, "CheckBoxUpStep", nullptr, 0.0f, {}},
    {"SharedPointsMovedSerifBold", kSerifCjkBold, "島奈歓燃箸", 360, "CheckBoxUpFill", "CheckBoxDownFill",
     0.0f, {}},
    {"FilletAtTheHeadOfAWord", kSansCjk, "機械化機関車", 360, "CheckBoxUpField", nullptr, 0.0f, {}},
    {"FilletOnEveryCopy", kSansCjk, kMachines.c_str(), 360, "CheckBoxUpField", nullptr, 0.0f, {}},
    {"SmallestSizeFill", kSansCjk, "哨篌鷗築", 120, "CheckBoxUpFill", "CheckBoxDownFill", 0.0f, {}},
    {"SmallestSizePlain", kSansCjk, "哨篌鷗築", 120, nullptr, nullptr, 0.0f, {}},
    {"SmallestSizeBoldFill", kSansCjkBold, "鰾", 120, "CheckBoxUpFill", "CheckBoxDownFill", 0.0f, {}},
    {"SmallestSizeBoldPlain", kSansCjkBold, "鰾", 120, nullptr, nullptr, 0.0f, {}},
    {"StrokesThinnerThanTwoWalls", kSansCjk, "展", 120, "CheckBoxUpFill", nullptr, 1.2f, {0}},
    {"KoreanSerifRieulPlain", kKoreanSerif, "둘로료술츨로마술집", 360, nullptr, nullptr, 0.6f, {}},
    {"KoreanSerifRieulFill", kKoreanSerif, "둘로료술츨", 360, "CheckBoxUpFill", "CheckBoxDownFill", 0.7f, {}},
    {"KoreanSerifRieulStep", kKoreanSerif, "둘로료술츨", 360, "CheckBoxUpStep", nullptr, 0.7f, {}},
    {"KoreanSerifRieulFillet", kKoreanSerif, "둘로료술츨", 360, "CheckBoxUpField", nullptr, 1.2f, {}},
    {"FilletOnStrokesThinnerThanTwoWalls", kSerifCjk, "둘술츨", 120, "CheckBoxUpField", nullptr, 1.2f,
     {0, 1, 2}, kKoreanFace},
    {"StraightLineKoreanSans", kKoreanSans, "每率怡", 360, "CheckBoxUpFill", "CheckBoxDownFill", 0.0f, {}},
    {"StraightLineKoreanSansBold", kKoreanSansBold, "像", 360, "CheckBoxUpFill", "CheckBoxDownFill", 0.0f, {}},
    {"StraightLineChineseSans", kChineseSans, "散匍直取", 360, "CheckBoxUpFill", "CheckBoxDownFill", 0.0f, {}},
    {"StraightLineChineseKaiPlain", kChineseKai, "转", 360, nullptr, nullptr, 0.0f, {}},
    {"StraightLineChineseLightSerifSize120", kChineseLightSerif, "爨壢稳", 120, "CheckBoxUpFill", "CheckBoxDownFill",
     0.0f, {}},
    {"HairlineAcrossAStrokeEdge", kKoreanHanjaSans, "千", 360, "CheckBoxUpFill", "CheckBoxDownFill", 0.0f, {}},
    {"SpikeMeetingItsEdgeWithinAUnitFill", kKoreanHanjaSerif, "직짖쫏중", 120, "CheckBoxUpFill", "CheckBoxDownFill",
     0.0f, {}},
    {"SpikeMeetingItsEdgeWithinAUnitPlain", kKoreanHanjaSerif, "직짖쫏중", 120, nullptr, nullptr, 0.0f, {}},
    {"LipSlopePinchedWithinAUnitStep", kSerifCjk, "晞", 360, "CheckBoxUpStep", nullptr, 0.0f, {},
     kTraditionalChineseFace},
    {"FilletTopEdgePinchedWithinAUnit", kChineseLightSerif, "累", 360, "CheckBoxUpField", nullptr, 0.0f, {}},
    {"LipSplittingAStrokeStep", kJapaneseSerif, "箸", 360, "CheckBoxUpStep", nullptr, 0.0f, {}},
    {"LipSplittingAStrokeStepBottom", kKoreanHanjaSerif, "係", 360, "CheckBoxUpStep", "CheckBoxDownStep", 0.0f, {}},
};

void PrintTo(const CauseCase& cause, std::ostream* out) { *out << cause.name; }

class CjkLetterCausesTest : public testing::TestWithParam<CauseCase> {};

TEST_P(CjkLetterCausesTest, EachCharacterIsASoundLetterOrLeftOutForItsNamedCause)
{
    const CauseCase& c = GetParam();
    const std::filesystem::path file(c.face.file);
    if (!file.is_absolute() && testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    const std::string path =
        file.is_absolute() ? file.string()
                           : (std::filesystem::path(testsupport::cjkFontPath()).parent_path() / file).string();
    if (!std::filesystem::exists(path))
        FAIL() << "not installed: " << path << ": install " << c.face.package << " (scripts/install-deps.sh)";
    TextOutline text;
    OutlineGroups groups;
    ASSERT_TRUE(text.build({path, c.text, c.size, 0, c.faceIndex}, groups)) << path;
    const std::vector<std::string> characters = text.groupCharacters();
    editor::checkExtrudeOutlines(groups);
    LetterParams params = testsupport::panelParamsWithFinishes(c.topBox, c.bottomBox);
    if (c.wall > 0.0f)
        params.wallWidth = c.wall;

    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build(groups, letters, params);
    EXPECT_EQ(result.failedCharacters, c.thinnerThanWalls);
    std::vector<size_t> named;
    for (const LetterBuildResult::ThinStrokes& thin : result.strokesThinnerThanWalls) {
        named.push_back(thin.character);
        EXPECT_GT(thin.width, 0.0f) << characters[thin.character];
        EXPECT_LT(thin.width, 2.0f * params.wallWidth) << characters[thin.character];
    }
    EXPECT_EQ(named, c.thinnerThanWalls);
    EXPECT_TRUE(result.strokesTooThinForStep.empty());
    for (size_t leftOut : result.filletLeftOut)
        ADD_FAILURE() << "fillet left out: " << characters[leftOut] << " (letter " << leftOut + 1 << ")";
    ASSERT_EQ(letters.size(), groups.size() - c.thinnerThanWalls.size());
    for (const LetterModel& letter : letters)
        EXPECT_TRUE(checkBody(letter.body).sound());
}

INSTANTIATE_TEST_SUITE_P(Characters, CjkLetterCausesTest, testing::ValuesIn(kCauseCases),
                         [](const testing::TestParamInfo<CauseCase>& info) { return std::string(info.param.name); });

} // namespace
