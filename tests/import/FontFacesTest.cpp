#include "import/FontFaces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string caseName(const std::vector<std::string>& languages, int uiLanguage)
{
    std::string name;
    for (const std::string& language : languages)
        name += language + " ";
    return name + "in UI " + std::to_string(uiLanguage);
}

// A face for the Japanese UI must not be one named only in Chinese (a Chinese face that also covers kana draws
// Japanese text in Chinese forms), nor the other way round; faces named in English alone stay eligible.
TEST(FontFacesTest, AFaceNamedOnlyInAnotherCjkLanguageWasMadeForThatLanguage)
{
    const struct {
        std::vector<std::string> familyLanguages;
        int language;
        bool madeForAnother;
    } cases[] = {
        {{"en", "zh-tw", "zh-cn"}, 2, true},  // a Chinese face in the Japanese UI
        {{"en", "zh-tw", "zh-cn"}, 1, false}, // the same face in the Chinese UI
        {{"en", "ja"}, 1, true},              // a Japanese face in the Chinese UI
        {{"en", "ja"}, 2, false},
        {{"en", "ko"}, 2, true},
        {{"en"}, 1, false},                   // a pan-CJK face named in English alone
        {{"en"}, 2, false},
        {{}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(caseName(c.familyLanguages, c.language));
        EXPECT_EQ(madeForAnotherLanguage(c.familyLanguages, c.language), c.madeForAnother);
    }
}

// A face's name in the UI's language; in the Chinese UI, whose texts are in Simplified script, the name in
// that script before the Traditional one, whichever the face lists first; else English, else the first name.
TEST(FontFacesTest, AFaceIsShownByItsNameInTheUiLanguageAndScript)
{
    const struct {
        std::vector<std::string> nameLanguages;
        int language;
        int shown;
    } cases[] = {
        {{"en", "zh-tw", "zh-cn"}, 1, 2},
        {{"zh-hk", "en", "zh-sg"}, 1, 2},
        {{"en", "zh-tw"}, 1, 1},          // Traditional only: still before English
        {{"en", "zh-mo"}, 1, 1},
        {{"ja", "en", "zh-tw"}, 1, 2},
        {{"ja", "en"}, 1, 1},             // no Chinese name: English
        {{"zh-cn", "en", "ja"}, 2, 2},
        {{"zh-cn", "en"}, 2, 1},
        {{"en", "zh-cn"}, 0, 0},
        {{"fr", "en-us"}, 0, 1},
        {{"fr", "de"}, 1, 0},             // neither: the first
        {{"zh-tw", "zh-cn"}, 0, 0},
        {{}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(caseName(c.nameLanguages, c.language));
        EXPECT_EQ(shownNameIndex(c.nameLanguages, c.language), c.shown);
    }
}

// Faces named in both Chinese scripts (the WenQuanYi fonts list the Traditional name first) are listed
// under their Simplified names in the Chinese UI and their English ones otherwise.
TEST(FontFacesTest, TheChineseUiListsAFaceNamedInBothScriptsByItsSimplifiedName)
{
    const struct {
        int index;
        const char* english;
        const char* simplified;
    } faces[] = {
        {0, "WenQuanYi Micro Hei", "文泉驿微米黑"},
        {1, "WenQuanYi Micro Hei Mono", "文泉驿等宽微米黑"},
    };
    const auto nameOf = [](const std::vector<FontFace>& listed, int index) -> std::optional<std::string> {
        for (const FontFace& face : listed)
            if (face.file.ends_with("/wqy-microhei.ttc") && face.index == index)
                return face.name;
        return std::nullopt;
    };
    const std::vector<FontFace> chinese = installedFaces(1);
    const std::vector<FontFace> english = installedFaces(0);
    const std::vector<FontFace> japanese = installedFaces(2);
    for (const auto& face : faces) {
        SCOPED_TRACE(face.english);
        ASSERT_TRUE(nameOf(chinese, face.index)) << "wqy-microhei.ttc is missing: install fonts-wqy-microhei";
        EXPECT_EQ(nameOf(chinese, face.index), face.simplified);
        EXPECT_EQ(nameOf(english, face.index), face.english);
        EXPECT_EQ(nameOf(japanese, face.index), face.english);
    }
}

} // namespace
