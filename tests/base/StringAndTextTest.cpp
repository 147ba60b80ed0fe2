/*
 * Tests the string helpers and the UTF-8 to wide conversions. Split appends to a vector that
 * already has contents and keeps empty pieces, trim touches only spaces, and the extension comes
 * from the last path component in lower case. Malformed UTF-8 turns into replacement characters,
 * while valid text round-trips, including characters above the basic plane.
 */
#include "base/StringFunctions.h"
#include "base/TextConversion.h"

#include <gtest/gtest.h>

TEST(StringFunctionsTest, SplitAppendsEveryPiece)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,", {"a", ""}},
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {"x;y,z", {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        // The vector starts with an element so that each case shows split appends after it rather
        // than clearing it.
        std::vector<std::string> out{"kept"};
        split(c.text, ",;", out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << '"' << c.text << '"';
    }
}

TEST(StringFunctionsTest, TrimRemovesSpacesOnly)
{
    std::string spaced = "  a b  ";
    EXPECT_EQ(trim(spaced), "a b");
    std::string tabbed = "\ta b \t";
    EXPECT_EQ(trim(tabbed), "\ta b \t");
    std::string blank = "   ";
    EXPECT_EQ(trim(blank), "");
}

TEST(StringFunctionsTest, FileExtensionOfTheLastPathComponent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"model.STL", "stl"}, {"C:/a.b/c", ""}, {"C:\\a.b\\c", ""}, {"noext", ""}, {"/x/y.tar.GZ", "gz"}, {"dir/.cfg", "cfg"},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(getFileExtension(path), extension) << path;
    EXPECT_EQ(toUpper("abc-Ä"), "ABC-Ä");
    EXPECT_EQ(toLower("ABC"), "abc");
}

TEST(StringFunctionsTest, TimeStampIsMonthDayHourMinute)
{
    std::tm time{};
    // tm_mon counts from zero, which is why this value prints as 02 in the stamp.
    time.tm_mon = 1; // February
    time.tm_mday = 3;
    time.tm_hour = 9;
    time.tm_min = 5;
    EXPECT_EQ(formatTimeStamp(time), "02030905");
    // The current time must give the same eight-digit shape.
    EXPECT_EQ(getTimeStamp().size(), 8u);
}

TEST(TextConversionTest, MalformedInputBecomesReplacementCharacters)
{
    const std::pair<std::string, std::wstring> cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},
        {"\xC0\xAF", L"\uFFFD\uFFFD"},         // overlong "/"
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"x\xE6\x97", L"x\uFFFD"},             // cut short
        {"日本", L"日本"},
    };
    for (const auto& [utf8, wide] : cases)
        EXPECT_EQ(toWide(utf8), wide);
}

TEST(TextConversionTest, CharactersAboveTheBasicPlaneRoundTrip)
{
    const std::string emoji = "😀";
    // The emoji must become one wide character, not two, and converting back must give the same
    // bytes.
    EXPECT_EQ(toWide(emoji).size(), 1u);
    EXPECT_EQ(toUtf8(toWide(emoji)), emoji);
    EXPECT_EQ(utf8ToAnsi("Grüße/ü.gx"), "Grüße/ü.gx");
}
