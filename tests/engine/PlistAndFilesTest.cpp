/*
 * Checks the plist reader and FileUtils: typed values read from a fixture plist, empty results
 * from damaged, missing or wrongly rooted input, resource path lookup, extension parsing and the
 * writable folder. readFixture loads a fixture's raw text so the damage test can cut and edit a
 * known-good file.
 */
#include "engine/core/FileUtils.h"
#include "engine/core/PlistReader.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

std::string readFixture(const std::string& name)
{
    // Binary mode keeps the bytes as stored, so cuts and finds work on the file's exact text.
    std::ifstream in(testsupport::fixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(PlistTest, ReadsTypedValuesOfTheFirstDictionary)
{
    const ValueVector root = FileUtils::getInstance()->getValueVectorFromFile(testsupport::fixturePath("plist/sample.plist"));
    // The root array has two entries; only the first, a dictionary, is inspected.
    ASSERT_EQ(root.size(), 2u);
    const ValueMap& table = root[0].asValueMap();
    EXPECT_EQ(table.at("TIP_OK").asString(), "OK");
    EXPECT_EQ(table.at("WELCOME").asString(), "Grüße & 欢迎");
    EXPECT_EQ(table.at("COUNT").asInt(), 12);
    EXPECT_DOUBLE_EQ(table.at("RATIO").asDouble(), 0.25);
    EXPECT_TRUE(table.at("ENABLED").asBool());
    EXPECT_EQ(table.at("NESTED").asValueVector().at(1).asValueMap().at("k").asString(), "v");
}

TEST(PlistTest, TruncatedGarbledOrMissingFilesGiveEmptyResults)
{
    const std::string good = readFixture("plist/sample.plist");
    std::string garbled = good;
    // The 16 characters replaced are exactly "<key>COUNT</key>". The new text has the same length
    // but a mismatched closing tag, which breaks the XML.
    garbled.replace(garbled.find("<key>COUNT</key>"), 16, "<key>COUNT</kex>");
    const std::string wrongRoot = "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>b</string></dict></plist>";
    // Half the file, the file without its last 12 bytes, the garbled text, non-XML and an empty
    // string must each give an empty array.
    for (const std::string& text : {good.substr(0, good.size() / 2), good.substr(0, good.size() - 12), garbled,
                                    std::string("not xml at all"), std::string()}) {
        EXPECT_TRUE(parsePlist(text).asValueVector().empty()) << text.substr(0, 40);
    }
    // A dictionary root gives no array, yet its map can still be read through asValueMap.
    EXPECT_TRUE(parsePlist(wrongRoot).asValueVector().empty());
    EXPECT_EQ(parsePlist(wrongRoot).asValueMap().at("a").asString(), "b");
    EXPECT_TRUE(FileUtils::getInstance()->getValueVectorFromFile("no/such/file.plist").empty());
}

TEST(FileUtilsTest, ResolvesResourcesAndKeepsAbsolutePaths)
{
    FileUtils* files = FileUtils::getInstance();
    // An absolute path comes back unchanged, and an unknown resource gives an empty string.
    EXPECT_EQ(files->fullPathForFilename("/some/absolute/path.txt"), "/some/absolute/path.txt");
    EXPECT_EQ(files->fullPathForFilename("no-such-resource.xyz"), "");
    const std::string table = files->fullPathForFilename("fonts/EnglishWords.plist");
    ASSERT_FALSE(table.empty());
    EXPECT_TRUE(files->isAbsolutePath(table));
    EXPECT_TRUE(files->isFileExist(table));
}

TEST(FileUtilsTest, ExtensionComesFromTheLastComponentOnly)
{
    FileUtils* files = FileUtils::getInstance();
    // The extension keeps its dot and is lower-cased. A dot in a folder name does not count.
    EXPECT_EQ(files->getFileExtension("model.STL"), ".stl");
    EXPECT_EQ(files->getFileExtension("/home/a.b/c"), "");
    EXPECT_EQ(files->getFileExtension("/home/a.b/c.Dxf"), ".dxf");
}

TEST(FileUtilsTest, WritablePathIsAFolderInTheUsersDataLocation)
{
    const std::string path = FileUtils::getInstance()->getWritablePath();
    ASSERT_FALSE(path.empty());
    // The trailing '/' lets callers append a file name directly.
    EXPECT_EQ(path.back(), '/');
    EXPECT_NE(path.find("Lumarix"), std::string::npos);
}
