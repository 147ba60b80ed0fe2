#include "editor/dialogs/InstalledFonts.h"
#include "editor/dialogs/TextDialogRules.h"
#include "engine/core/FileUtils.h"
#include "import/TextOutline.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using editor::FontEntry;

TEST(TextDialogRulesTest, SpacingIsAPercentageOfHalfTheSize)
{
    struct Case {
        int percent, size, spacing;
    };
    for (const Case& c : {Case{50, 200, 50}, Case{-37, 125, -23}, Case{0, 360, 0}, Case{100, 600, 300},
                          Case{-100, 125, -62}, Case{1, 120, 0}})
        EXPECT_EQ(editor::spacingForPercent(c.percent, c.size), c.spacing) << c.percent << " % at " << c.size;
}

TEST(TextDialogRulesTest, OnlyATextWithAVisibleCharacterIsConfirmable)
{
    EXPECT_FALSE(editor::isConfirmableText(""));
    EXPECT_FALSE(editor::isConfirmableText("   "));
    EXPECT_TRUE(editor::isConfirmableText("A "));
    EXPECT_TRUE(editor::isConfirmableText(" \xe5\xad\x97"));
}

TEST(TextDialogRulesTest, InstalledFontsAreFilteredAndListedOnce)
{
    std::vector<FontEntry> fonts = {{"Yuanti", "fonts/Yuanti.ttf"}};
    const std::vector<FontEntry> installed = {
        {"New Gulim", "/fonts/a.ttf"},          {"Sans", "/fonts/simhei.ttf"},
        {"Serif", "/fonts/Serif.otf"},          {"Dotum", "/fonts/d.ttf"},
        {"Sans CJK SC", "/fonts/cjk.ttc"},      {"Sans CJK TC", "/fonts/cjk.ttc"},
        {"gulim lower", "/fonts/gulimche.ttf"}, {"Mono", "/fonts/Mono.OTF"},
        {"Again", "fonts/Yuanti.ttf"},          {"SIMPLE", "/fonts/SIMPLE.ttf"},
    };
    editor::appendInstalledFonts(fonts, installed);
    const std::vector<FontEntry> expected = {
        {"Yuanti", "fonts/Yuanti.ttf"},
        {"Sans CJK SC", "/fonts/cjk.ttc"},
        {"Mono", "/fonts/Mono.OTF"}, // the tests are case-sensitive
        {"SIMPLE", "/fonts/SIMPLE.ttf"},
    };
    EXPECT_EQ(fonts, expected);
}

TEST(TextDialogRulesTest, ProgramFontsKeepTheirOrderWithoutMissingFiles)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "fonts");
    for (const char* name : {"fonts/stliti.ttf", "fonts/Yuanti.ttf", "fonts/other.ttf"})
        std::ofstream(dir.file(name)) << "font";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->setSearchPaths({dir.path().string() + "/"});
    const std::vector<FontEntry> fonts = editor::programFonts();
    files->setSearchPaths(searchPaths);

    const std::vector<FontEntry> expected = {{"Yuanti", "fonts/Yuanti.ttf"}, {"stliti", "fonts/stliti.ttf"}};
    EXPECT_EQ(fonts, expected);
}

TEST(TextDialogRulesTest, ShippedFontsBuildText)
{
    const std::vector<FontEntry> fonts = editor::programFonts();
    if (fonts.empty())
        GTEST_SKIP() << "no program fonts installed";
    for (const FontEntry& font : fonts) {
        SCOPED_TRACE(font.file);
        TextOutline text;
        OutlineGroups groups;
        ASSERT_TRUE(text.build({font.file, "Ab", 120, 0}, groups));
        EXPECT_EQ(groups.size(), 2u);
    }
}

TEST(InstalledFontsTest, EveryFontHasANameAndAnExistingFile)
{
    const auto fonts = editor::installedFonts(1);
    for (const FontEntry& font : fonts) {
        EXPECT_FALSE(font.name.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(font.file)) << font.file;
    }
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(), [](const FontEntry& a, const FontEntry& b) {
        return a.name < b.name;
    }));
}

} // namespace
