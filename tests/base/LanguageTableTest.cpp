/*
 * Tests LanguageTable against fake sources: an in-memory integer preference store, two
 * system-language flags, and a loader that counts its reads per path and returns one dictionary
 * per file. The tests cover choosing and storing the language on first use, reading a table once,
 * an unknown stored value, a table that is not a dictionary, and lookups from another thread while
 * tables are swapped.
 */
#include "base/LanguageTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// A preference store in memory and a loader that counts its reads, with one table per file.
struct FakeSources {
    std::map<std::string, int> store;
    std::map<std::string, int> reads;
    bool chinese = false;
    bool japanese = false;

    LanguageTable::Sources make()
    {
        return {
            [this](const std::string& key, int defaultValue) {
                const auto it = store.find(key);
                return it == store.end() ? defaultValue : it->second;
            },
            [this](const std::string& key, int value) { store[key] = value; },
            [this] { return chinese; },
            [this] { return japanese; },
            [this](const std::string& path) {
                ++reads[path];
                // The Japanese path yields a plain string instead of a dictionary, to give a
                // garbled table.
                if (path == "fonts/JapaneseWords.plist")
                    return ValueVector{Value("garbled: not a dictionary")};
                ValueMap table{{"TIP_OK", Value(path == "fonts/ChineseWords.plist" ? "确定" : "OK")}};
                return ValueVector{Value(table)};
            },
        };
    }
};

} // namespace

TEST(LanguageTableTest, FirstUseStoresTheSystemLanguageAndReadsTheFileOnce)
{
    FakeSources sources;
    LanguageTable table(sources.make());
    EXPECT_EQ(table.getText("TIP_OK"), "OK");
    // With neither flag set, the first lookup stores 0. The repeated lookup and the missing key,
    // which gives an empty text, cause no second read of the file.
    EXPECT_EQ(sources.store.at("LANGUAGE"), 0);
    EXPECT_EQ(table.getText("TIP_OK"), "OK");
    EXPECT_EQ(table.getText("NO_SUCH_KEY"), "");
    EXPECT_EQ(sources.reads.at("fonts/EnglishWords.plist"), 1);
}

TEST(LanguageTableTest, SystemLanguageChoosesTheTable)
{
    FakeSources sources;
    sources.chinese = true;
    LanguageTable table(sources.make());
    EXPECT_EQ(table.getText("TIP_OK"), "确定");
    EXPECT_EQ(sources.store.at("LANGUAGE"), 1);
}

TEST(LanguageTableTest, UnknownStoredValueReadsEnglishAndStays)
{
    FakeSources sources;
    sources.store["LANGUAGE"] = 7;
    LanguageTable table(sources.make());
    EXPECT_EQ(table.getText("TIP_OK"), "OK");
    // An unknown stored value falls back to the English text and is not rewritten.
    EXPECT_EQ(sources.store.at("LANGUAGE"), 7);
}

TEST(LanguageTableTest, GarbledTableGivesEmptyTexts)
{
    FakeSources sources;
    sources.store["LANGUAGE"] = 2;
    LanguageTable table(sources.make());
    EXPECT_EQ(table.getText("TIP_OK"), "");
}

TEST(LanguageTableTest, LookupsStaySoundWhileTablesAreSwapped)
{
    FakeSources sources;
    sources.store["LANGUAGE"] = 0;
    LanguageTable table(sources.make());
    table.loadLanguageTable("fonts/EnglishWords.plist");
    std::atomic<bool> done{false};
    std::atomic<int> unexpected{0};
    // The worker only looks up: the stored language stays 0 while the main thread swaps tables directly.
    std::thread worker([&] {
        while (!done) {
            const std::string text = table.getText("TIP_OK");
            if (text != "OK" && text != "确定")
                ++unexpected;
        }
    });
    for (int i = 0; i < 100; ++i)
        table.loadLanguageTable(i % 2 ? "fonts/EnglishWords.plist" : "fonts/ChineseWords.plist");
    done = true;
    worker.join();
    EXPECT_EQ(unexpected, 0);
}
