// Long texts typed in the text dialog and built into letters: how many characters one build takes does not
// depend on the size the text was typed at, and sign texts of hundreds of letters build whole.
#include "GlyphOutlines.h"
#include "support/BuildDrawings.h"
#include "support/PanelFinishes.h"

#include "geometry/builder/LetterBuilder.h"
#include "import/TextOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

// The text dialog's smallest and largest character sizes.
constexpr int kSmallestSize = 120;
constexpr int kLargestSize = 600;

struct Face {
    std::string name;
    std::string path;
    bool cjk = false;
};

void PrintTo(const Face& face, std::ostream* out) { *out << face.name; }

// Every text face of the DejaVu family beside the test glyph font, and the CJK test font when there is one.
std::vector<Face> faces()
{
    std::vector<Face> found;
    const std::filesystem::path folder = std::filesystem::path(testsupport::glyphFontPath()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".ttf" && name.starts_with("DejaVuS"))
            found.push_back({name, entry.path().string()});
    }
    std::sort(found.begin(), found.end(), [](const Face& a, const Face& b) { return a.name < b.name; });
    if (!testsupport::cjkFontPath().empty())
        found.push_back({"NotoSansCjk", testsupport::cjkFontPath(), true});
    return found;
}

OutlineGroups typed(const Face& face, const std::string& text, int size)
{
    TextOutline outline;
    OutlineGroups groups;
    EXPECT_TRUE(outline.build({face.path, text, size, 0}, groups)) << face.path;
    return groups;
}

// The characters the build's budget takes of a text far too long for it, typed at the size.
size_t charactersAdmitted(const Face& face, int size)
{
    const OutlineGroups groups =
        typed(face, face.cjk ? buildwork::cjkText(1200) : buildwork::latinSignText(2500), size);
    LetterBuilder builder;
    std::vector<LetterModel> letters;
    const LetterBuildResult result = builder.build(groups, letters, LetterParams());
    EXPECT_TRUE(result.refused()) << "the text is long enough to pass the budget";
    EXPECT_TRUE(letters.empty());
    return result.charactersWithinBudget;
}

class LongTextBuildTest : public testing::TestWithParam<Face> {};

TEST_P(LongTextBuildTest, TheBudgetAdmitsTheSameLengthAtEverySizeAndASignTextWhole)
{
    const Face& face = GetParam();
    const size_t smallest = charactersAdmitted(face, kSmallestSize);
    const size_t largest = charactersAdmitted(face, kLargestSize);
    const size_t wanted = face.cjk ? 250 : 500;
    EXPECT_GE(std::min(smallest, largest), wanted);
    EXPECT_LT(std::max(smallest, largest) - std::min(smallest, largest), std::max(smallest, largest) / 10)
        << "admitted " << smallest << " characters at size " << kSmallestSize << ", " << largest << " at "
        << kLargestSize;
}

// With a fillet top the budget also counts the work the fillet is expected to take, before the build: it
// still lets a sign text through at every size. Called off from the start, a build the budget lets through
// ends as called off.
TEST_P(LongTextBuildTest, WithAFilletTopTheBudgetStillLetsASignTextThrough)
{
    const Face& face = GetParam();
    const LetterParams fillet = testsupport::panelParamsWithFinishes("CheckBoxUpField", nullptr);
    const std::atomic<bool> cancelled{true};
    LetterBuilder builder;
    builder.watchCancel(&cancelled);
    for (const int size : {kSmallestSize, kLargestSize}) {
        std::vector<LetterModel> letters;
        const LetterBuildResult result = builder.build(
            typed(face, face.cjk ? buildwork::cjkText(250) : buildwork::latinSignText(500), size), letters, fillet);
        EXPECT_EQ(result.refusedFor, BudgetLimit::Cancelled) << "at size " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, LongTextBuildTest, testing::ValuesIn(faces()),
                         [](const testing::TestParamInfo<Face>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// A character of a sign text at the largest size fails in one build only where it fails alone too: the
// build's budget leaves none out. (Building every character alone as well would double the test's work to
// check the other way round, which no budget decides.)
TEST(LongTextBuild, CharactersFailInALongBuildOnlyWhereTheyFailAlone)
{
    std::vector<Face> texts = {{"DejaVuSerif-BoldItalic",
                                (std::filesystem::path(testsupport::glyphFontPath()).parent_path() /
                                 "DejaVuSerif-BoldItalic.ttf")
                                    .string()}};
    if (!testsupport::cjkFontPath().empty())
        texts.push_back({"NotoSansCjk", testsupport::cjkFontPath(), true});
    for (const Face& face : texts) {
        const size_t wanted = face.cjk ? 250 : 500;
        const OutlineGroups groups =
            typed(face, face.cjk ? buildwork::cjkText(250) : buildwork::latinSignText(500), kLargestSize);
        ASSERT_EQ(groups.size(), wanted) << face.name;
        LetterBuilder builder;
        std::vector<LetterModel> letters;
        const LetterBuildResult result = builder.build(groups, letters, LetterParams());
        EXPECT_FALSE(result.refused()) << face.name;
        for (const size_t failed : result.failedCharacters) {
            std::vector<LetterModel> alone;
            EXPECT_FALSE(builder.build({groups[failed]}, alone, LetterParams()).succeeded())
                << face.name << ": character " << failed << " fails only in the long build";
        }
        EXPECT_GE(letters.size(), wanted - result.failedCharacters.size()) << face.name;
        EXPECT_LT(result.failedCharacters.size(), wanted / 20) << face.name;
    }
}

} // namespace
