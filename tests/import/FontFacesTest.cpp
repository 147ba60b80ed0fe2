#include "import/FontFaces.h"

#include "support/Fixtures.h"
#include "support/GlyphOutlines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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
        std::string names;
        for (const std::string& name : c.familyLanguages)
            names += name + " ";
        SCOPED_TRACE(names + "in UI " + std::to_string(c.language));
        EXPECT_EQ(madeForAnotherLanguage(c.familyLanguages, c.language), c.madeForAnother);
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
