#include "import/FontFaces.h"

#include "support/Fixtures.h"
#include "support/GlyphOutlines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

// A chosen face is read once for the characters it lacks and each answer is kept; a face whose file was replaced
// is read again, and its characters come from the face that stands in for the new one (a monospaced face's from
// a monospaced face).
TEST(FontFacesTest, AFaceIsReadOnceAndAgainWhenItsFileIsReplaced)
{
    const std::filesystem::path sans = DEJAVU_SANS_PATH;
    const std::filesystem::path mono = sans.parent_path() / "DejaVuSansMono.ttf";
    ASSERT_TRUE(std::filesystem::exists(sans) && std::filesystem::exists(mono))
        << "no DejaVu Sans or DejaVu Sans Mono: install fonts-dejavu-core";
    ASSERT_FALSE(testsupport::cjkFontPath().empty()) << "no CJK font: install fonts-noto-cjk";
    const testsupport::TempDir folder;
    const FontFace chosen{"", folder.file("chosen.ttf"), 0};
    std::filesystem::copy_file(sans, chosen.file);
    const char32_t character = U'\u6210';

    const FontLookupCounts before = fontLookupCounts();
    const std::optional<FontFace> forSans = faceForCharacter(character, chosen, -1);
    ASSERT_TRUE(forSans.has_value());
    EXPECT_EQ(faceForCharacter(character, chosen, -1), forSans);
    EXPECT_EQ(fontLookupCounts().facesRead, before.facesRead + 1);
    EXPECT_EQ(fontLookupCounts().charactersLookedUp, before.charactersLookedUp + 1);

    const auto written = std::filesystem::last_write_time(chosen.file);
    std::filesystem::copy_file(mono, chosen.file, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(chosen.file, written + std::chrono::seconds(1));
    const std::optional<FontFace> forMono = faceForCharacter(character, chosen, -1);
    EXPECT_EQ(fontLookupCounts().facesRead, before.facesRead + 2);
    EXPECT_EQ(forMono, faceForCharacter(character, {"", mono.string(), 0}, -1));
    EXPECT_NE(forMono, forSans);
}

} // namespace
