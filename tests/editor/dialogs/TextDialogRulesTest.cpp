/*
 * Tests the text dialog's free-standing rules. They cover spacing from a percentage, whether typed
 * text can be confirmed, and how faces are named. They also cover which fonts are offered: program
 * fonts found on the search paths, installed faces filtered and de-duplicated, and a
 * language-specific face first for Chinese and Japanese. The last rule tested is the note naming
 * characters drawn from other faces or left out. Several tests read the machine's real fonts and
 * fail with an install hint when the program or CJK fonts are missing, rather than skipping.
 */
#include "editor/dialogs/TextDialogRules.h"
#include "base/LanguageTable.h"
#include "engine/core/FileUtils.h"
#include "import/FontFaces.h"
#include "import/FreeTypeGlyphSource.h"
#include "import/TextOutline.h"
#include "support/Fixtures.h"
#include "support/GlyphOutlines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace {

using editor::FontEntry;

// Spacing is percent of half the size, truncated toward zero. -37 % of 62.5 is -23.125 and gives
// -23, -100 % of 62.5 gives -62, and 1 % of 60 is 0.6 and gives 0.
TEST(TextDialogRulesTest, SpacingIsAPercentageOfHalfTheSize)
{
    struct Case {
        int percent, size, spacing;
    };
    for (const Case& c : {Case{50, 200, 50}, Case{-37, 125, -23}, Case{0, 360, 0}, Case{100, 600, 300},
                          Case{-100, 125, -62}, Case{1, 120, 0}})
        EXPECT_EQ(editor::spacingForPercent(c.percent, c.size), c.spacing) << c.percent << " % at " << c.size;
}

// Empty and whitespace-only text are refused; a single visible character, including a non-ASCII
// one given as UTF-8 bytes, is enough.
TEST(TextDialogRulesTest, OnlyATextWithAVisibleCharacterIsConfirmable)
{
    EXPECT_FALSE(editor::isConfirmableText(""));
    EXPECT_FALSE(editor::isConfirmableText("   "));
    EXPECT_TRUE(editor::isConfirmableText("A "));
    EXPECT_TRUE(editor::isConfirmableText(" \xe5\xad\x97"));
}

// Entries already in the list stay first. An installed entry is dropped when its file and index
// are already listed (Again, Sans CJK TC again) or its name is (the second Mono). Other entries
// are dropped by the filter's rules, which test the file name case-sensitively, so Mono.OTF passes
// while Serif.otf does not.
TEST(TextDialogRulesTest, InstalledFontsAreFilteredAndListedOnce)
{
    std::vector<FontEntry> fonts = {{"Yuanti", "fonts/Yuanti.ttf"}};
    const std::vector<FontEntry> installed = {
        {"New Gulim", "/fonts/a.ttf"},          {"Sans", "/fonts/simhei.ttf"},
        {"Serif", "/fonts/Serif.otf"},          {"Dotum", "/fonts/d.ttf"},
        {"Sans CJK SC", "/fonts/cjk.ttc", 2},   {"Sans CJK TC", "/fonts/cjk.ttc", 3},
        {"Sans CJK TC again", "/fonts/cjk.ttc", 3},
        {"gulim lower", "/fonts/gulimche.ttf"}, {"Mono", "/fonts/Mono.OTF"},
        {"Again", "fonts/Yuanti.ttf"},          {"SIMPLE", "/fonts/SIMPLE.ttf"},
        {"Mono", "/other/Mono.ttf"},
    };
    editor::appendInstalledFonts(fonts, installed);
    const std::vector<FontEntry> expected = {
        {"Yuanti", "fonts/Yuanti.ttf"},
        {"Sans CJK SC", "/fonts/cjk.ttc", 2}, // each face of a collection has its own entry
        {"Sans CJK TC", "/fonts/cjk.ttc", 3},
        {"Mono", "/fonts/Mono.OTF"}, // the tests are case-sensitive
        {"SIMPLE", "/fonts/SIMPLE.ttf"},
    };
    EXPECT_EQ(fonts, expected);
}

// Regular, Book, Roman and an empty style name give the family alone; any other style is appended
// after a space.
TEST(TextDialogRulesTest, AFaceIsNamedByFamilyAndStyleUnlessItIsThePlainOne)
{
    const struct {
        const char* style;
        const char* name;
    } cases[] = {{"Regular", "C059"}, {"Book", "C059"}, {"Roman", "C059"}, {"", "C059"},
                 {"Bold", "C059 Bold"}, {"Italic", "C059 Italic"}, {"Bold Italic", "C059 Bold Italic"}};
    for (const auto& c : cases)
        EXPECT_EQ(fontDisplayName("C059", c.style), c.name) << c.style;
}

// The temporary folder becomes the only search path while programFonts runs, and the old paths are
// restored afterwards so later tests find their files. Only known font files are listed, Yuanti
// before stliti whatever order they were created in, and other.ttf is left out.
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
        FAIL() << "no program fonts: install fonts-dejavu-core (scripts/install-deps.sh)";
    for (const FontEntry& font : fonts) {
        SCOPED_TRACE(font.file);
        TextOutline text;
        OutlineGroups groups;
        // Each shipped font must build "Ab" at size 120 into two outline groups, one for each
        // character.
        ASSERT_TRUE(text.build({font.file, "Ab", 120, 0}, groups));
        EXPECT_EQ(groups.size(), 2u);
    }
}

// Each installed face has a name and a file on disk, the list is sorted by name, and appending it
// to an empty list repeats no name.
TEST(InstalledFontsTest, EveryFontHasANameAndAnExistingFileAndTheListNamesEachFaceOnce)
{
    const auto fonts = installedFaces(1);
    for (const FontEntry& font : fonts) {
        EXPECT_FALSE(font.name.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(font.file)) << font.file;
    }
    std::vector<FontEntry> offered;
    editor::appendInstalledFonts(offered, fonts);
    std::set<std::string> names;
    for (const FontEntry& font : offered)
        EXPECT_TRUE(names.insert(font.name).second) << font.name;
    EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(), [](const FontEntry& a, const FontEntry& b) {
        return a.name < b.name;
    }));
}

// The first font the dialog offers in the Chinese and Japanese UI is the installed face for that language (which
// one depends on the fonts installed beside the project's own), and it draws typed Chinese and Japanese itself.
TEST(TextDialogRulesTest, TheFirstFontInTheChineseAndJapaneseUiDrawsChineseAndJapanese)
{
    if (testsupport::cjkFontPath().empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        // The first offered font must equal faceForLanguage's face. The file is read whole into
        // memory and opened at that face's index in a collection, so the glyph checks test that
        // very face.
        const std::vector<FontEntry> fonts = editor::offeredFonts(language);
        const std::optional<FontFace> own = faceForLanguage(language);
        ASSERT_FALSE(fonts.empty());
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(fonts.front(), *own);
        std::ifstream file(fonts.front().file, std::ios::binary);
        const auto face = FreeTypeGlyphSource::open(
            std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            fonts.front().index);
        ASSERT_TRUE(face);
        for (char32_t character : std::u32string(U"成常等親会新日本語のひらがなカタカナ"))
            EXPECT_TRUE(face->hasGlyph(character)) << unsigned(character);
    }
    // English, language 0, keeps the program's own first font whenever there is one.
    const std::vector<FontEntry> own = editor::programFonts();
    if (!own.empty()) {
        EXPECT_EQ(editor::offeredFonts(0).front(), own.front()) << "English keeps the program's first font";
    }
}

// Every face of a collection is listed once under its own name, with its index in the file.
TEST(TextDialogRulesTest, EachFaceOfACollectionIsOfferedUnderItsOwnName)
{
    const std::string collection = testsupport::cjkFontPath();
    if (collection.empty())
        FAIL() << "no CJK font: install fonts-noto-cjk (scripts/install-deps.sh)";
    // Faces are keyed by index in the collection; emplace returning false means one index was
    // offered twice.
    std::map<int, std::string> faces;
    for (const FontEntry& font : editor::offeredFonts(1))
        if (font.file == collection) {
            EXPECT_TRUE(faces.emplace(font.index, font.name).second) << font.name;
        }
    EXPECT_EQ(faces.size(), 10u) << "five languages, proportional and monospaced";
    EXPECT_EQ(faces[0], "Noto Sans CJK JP");
    EXPECT_EQ(faces[2], "Noto Sans CJK SC");
}

// An empty set gives an empty note. Otherwise the two texts are joined by a newline and each "%s"
// is filled in order: the borrowed characters separated by spaces, then the face's name, then the
// left-out code points written as U+ and uppercase hexadecimal.
TEST(TextDialogRulesTest, CharactersFromOtherFacesAndLeftOutOnesAreNamed)
{
    EXPECT_EQ(editor::borrowedCharactersNote({}), "");
    const FontFace sc{"Noto Sans CJK SC", "/fonts/cjk.ttc", 2};
    const BorrowedCharacters borrowed{{{sc, U"成常"}}, U"\uE000\U000F0000"};
    const std::string note = editor::borrowedCharactersNote(borrowed);
    std::string expected = getText("TEXT_FROM_FACE") + "\n" + getText("TEXT_LEFT_OUT");
    for (const char* value : {"\xE6\x88\x90 \xE5\xB8\xB8", "Noto Sans CJK SC", "U+E000 U+F0000"})
        expected.replace(expected.find("%s"), 2, value);
    EXPECT_EQ(note, expected);
}

} // namespace
