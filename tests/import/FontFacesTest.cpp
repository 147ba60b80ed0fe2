#include "import/FontFaces.h"

#include <gtest/gtest.h>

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

} // namespace
