// Every text key the program looks up has a non-empty text in all three language tables.
#include "engine/core/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace {

// The English table comes first and is the reference: every key set, the English one included, is
// compared with it.
const char* const kTables[] = {"fonts/EnglishWords.plist", "fonts/ChineseWords.plist", "fonts/JapaneseWords.plist"};


std::set<std::string> keysOf(const char* table)
{
    std::set<std::string> keys;
    const engine::ValueVector root = engine::FileUtils::getInstance()->getValueVectorFromFile(table);
    // A missing or unreadable table gives an empty set; the tests below then fail on the emptiness
    // check or on the set comparison.
    if (root.empty())
        return keys;
    // Only the first element of the root is read, as a map from key to text.
    for (const auto& [key, value] : root.front().asValueMap()) {
        // EXPECT rather than ASSERT, so every empty text in the table is reported, not just the
        // first.
        EXPECT_FALSE(value.asString().empty()) << table << ": " << key;
        keys.insert(key);
    }
    return keys;
}

// The fixed keys of the user interface, one per line, job states included.
std::set<std::string> requiredKeys()
{
    std::set<std::string> keys;
    // If the fixture is missing, the set stays empty and the count check of 215 fails.
    std::ifstream in(std::string(LUMARIX_FIXTURES) + "/language/required-keys.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            keys.insert(line);
    return keys;
}

// The literal keys of getText("...") calls in the program's sources.
std::set<std::string> keysUsedInSources()
{
    std::set<std::string> keys;
    // Group 1 captures a literal key, with whitespace allowed inside the parentheses. Calls that
    // pass a variable, or keys that contain a quote, are not matched.
    const std::regex call(R"re(getText\(\s*"([^"]+)"\s*\))re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LUMARIX_SOURCE_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            keys.insert((*it)[1]);
    }
    return keys;
}

} // namespace

TEST(LanguageCoverageTest, TablesShareOneKeySetWithNonEmptyTexts)
{
    const std::set<std::string> english = keysOf(kTables[0]);
    // Without this check, three empty tables would compare equal and pass.
    EXPECT_FALSE(english.empty());
    for (const char* table : kTables)
        EXPECT_EQ(keysOf(table), english) << table;
}

TEST(LanguageCoverageTest, EveryLookedUpKeyIsInTheTables)
{
    const std::set<std::string> english = keysOf(kTables[0]);
    for (const std::string& key : keysUsedInSources())
        EXPECT_TRUE(english.count(key)) << "missing text for " << key;
    const std::set<std::string> required = requiredKeys();
    // Pins the size of the fixture, so a line added or dropped by accident shows up.
    EXPECT_EQ(required.size(), 215u);
    for (const std::string& key : required)
        EXPECT_TRUE(english.count(key)) << "missing text for " << key;
}
