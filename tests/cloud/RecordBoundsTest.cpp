// The bounds on what the service reports: names cleaned and cut where a character ends, and the ranges
// of its numbers.
#include "cloud/RecordBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace cloud;

TEST(RecordBounds, NamesLoseControlAndDirectionCharacters)
{
    const struct {
        std::string name;
        std::string kept;
    } cases[] = {
        {"Shop 1", "Shop 1"},
        {"line\nbreak\r\ttab\x7F" "del", "linebreaktabdel"},
        {"next\xC2\x85line", "nextline"},                                          // U+0085, a C1 control
        {"para\xE2\x80\xA8graph\xE2\x80\xA9", "paragraph"},                        // line and paragraph separators
        {"\xE2\x80\xAE" "evil.exe\xE2\x80\xAC txt", "evil.exe txt"},               // right-to-left override, pop
        {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAD" "a", "a"},                         // embeddings, left-to-right override
        {"\xE2\x81\xA6" "b\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "b"},             // isolates
        {"\xD7\xA9\xD7\x9C\xD7\x98 sign", "\xD7\xA9\xD7\x9C\xD7\x98 sign"},        // right-to-left letters stay
        {"bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},                            // broken UTF-8 replaced
        {"<b>x</b>", "<b>x</b>"},                                                  // markup is text
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanName(c.name), c.kept) << c.name;
}

TEST(RecordBounds, NamesKeepSixtyFourCharactersCutWhereACharacterEnds)
{
    const std::string a63(63, 'a');
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string accent = "\xCC\x81";
    EXPECT_EQ(cleanName(std::string(5000, 'x')), std::string(64, 'x'));
    EXPECT_EQ(cleanName(std::string(64, 'x')), std::string(64, 'x'));
    EXPECT_EQ(cleanName(a63 + smile + "tail"), a63 + smile) << "a pair counts as one character";
    EXPECT_EQ(cleanName(a63 + "e" + accent + "tail"), a63) << "a letter is not parted from its accent";
    EXPECT_EQ(cleanName(std::string(100, '\n') + a63 + "bc"), a63 + "b") << "what is taken out does not count";
    const std::string zalgo = "z" + [&] {
        std::string marks;
        for (int i = 0; i < 500; ++i)
            marks += accent;
        return marks;
    }();
    EXPECT_EQ(cleanName(zalgo).size(), 1 + 63 * accent.size()) << "one letter with endless marks is cut anyway";
}

TEST(RecordBounds, NumbersWithinTheirRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(isBuildSize(1) && isBuildSize(2000));
    EXPECT_FALSE(isBuildSize(0) || isBuildSize(2001) || isBuildSize(-300));
    EXPECT_TRUE(isProgressPercent(0.0) && isProgressPercent(100.0));
    EXPECT_FALSE(isProgressPercent(-0.1) || isProgressPercent(100.1) || isProgressPercent(nan) || isProgressPercent(inf));
    EXPECT_TRUE(isJobCount(0) && isJobCount(9999));
    EXPECT_FALSE(isJobCount(-1) || isJobCount(10000));
    EXPECT_TRUE(isTemperature(-50) && isTemperature(500));
    EXPECT_FALSE(isTemperature(-51) || isTemperature(501) || isTemperature(-2147483648LL));
    EXPECT_TRUE(isPrintMinutes(0.0) && isPrintMinutes(99999.0));
    EXPECT_FALSE(isPrintMinutes(-1.0) || isPrintMinutes(99999.5) || isPrintMinutes(nan) || isPrintMinutes(-inf));
}
