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
        {"Sh\xE2\x80\x8Bo\xE2\x80\x8Cp\xE2\x80\x8D\xEF\xBB\xBF", "Shop"},                 // zero-width characters
        {"\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D\xEF\xBB\xBF", ""},                       // nothing visible: empty
        {"soft\xC2\xADhyphen\xE2\x81\xA0", "softhyphen"},                         // other format characters
        // Hangul fillers U+3164, U+115F, U+1160, U+FFA0 and the Braille blank: nothing drawn, nothing kept
        {"\xE3\x85\xA4\xE1\x85\x9F\xE1\x85\xA0\xEF\xBE\xA0\xE2\xA0\x80", ""},
        // the grapheme joiner U+034F and variation selectors U+FE0F, U+180B, U+E0100: no look-alike names
        {"Printer\xCD\x8F 1\xEF\xB8\x8F\xE1\xA0\x8B\xF3\xA0\x84\x80", "Printer 1"},
        // what draws emoji is kept only there: a joiner between letters, after an emoji or before a letter,
        // the emoji selector after a letter, tags without a flag or without their end
        {"a\u200Db \U0001F600\u200Dx y\u200D\U0001F600", "ab \U0001F600x y\U0001F600"},
        {"a\uFE0F", "a"},
        {"#\uFE0F 1\uFE0F\u20E3", "# 1\uFE0F\u20E3"},                                // a keycap keeps it
        {"x\U000E0067\U000E0062\U000E007F", "x"},
        {"\U0001F3F4\U000E0067\U000E0062 \U000E007F", "\U0001F3F4 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanName(c.name), c.kept) << c.name;
}

TEST(RecordBounds, NamesKeepSixtyFourCharactersCutWhereACharacterEnds)
{
    const std::string a63(63, 'a');
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string accent = "\xCC\x81";
    const std::string a62(62, 'a');
    const std::string cutMark = "\xE2\x80\xA6";
    EXPECT_EQ(cleanName(std::string(5000, 'x')), std::string(63, 'x') + cutMark);
    EXPECT_EQ(cleanName(cleanName(std::string(5000, 'x'))), std::string(63, 'x') + cutMark) << "a cut name stays";
    EXPECT_EQ(cleanName(std::string(64, 'x')), std::string(64, 'x'));
    EXPECT_EQ(cleanName(a63 + smile), a63 + smile) << "a pair counts as one character";
    EXPECT_EQ(cleanName(a62 + smile + "tail"), a62 + smile + cutMark);
    EXPECT_EQ(cleanName(a62 + "e" + accent + "tail"), a62 + cutMark) << "a letter is not parted from its accent";
    EXPECT_EQ(cleanName(std::string(100, '\n') + a63 + "bc"), a63 + cutMark) << "what is taken out does not count";
    EXPECT_EQ(cleanName(std::string(5000, ' ')), "") << "a cut name of blanks is still empty";
    const std::string zalgo = "z" + [&] {
        std::string marks;
        for (int i = 0; i < 500; ++i)
            marks += accent;
        return marks;
    }();
    EXPECT_EQ(cleanName(zalgo), "z" + accent + accent + accent + accent) << "a letter keeps a few of its marks";
    const std::string vietnamese = "\xE1\xBB\x87\xCC\x81";  // e with dot below and circumflex, and an acute
    EXPECT_EQ(cleanName(zalgo + vietnamese + "x" + accent), "z" + accent + accent + accent + accent + vietnamese + "x" + accent);
    EXPECT_EQ(cleanMessage(zalgo + "\n" + accent + accent), "z" + accent + accent + accent + accent + "\n" + accent + accent);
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

// A text of the service in a message: cleaned like a name, its line breaks kept, long runs broken, and at
// most 500 characters on 10 lines.
TEST(RecordBounds, MessagesAreCleanedAndBounded)
{
    const std::string run40(40, 'w');
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Account locked \xE2\x80\xAE" "evil\xE2\x80\xAC", "Account locked evil"},
        {"one\r\ntwo\rthree\nfour\xE2\x80\xA8" "five", "one\ntwo\nthree\nfour\nfive"},
        {"tab\tand\xE2\x80\x8Bzero", "tabandzero"},
        {run40 + "xy z", run40 + "\nxy z"},
        {std::string(20000, '\n'), ""},  // nothing drawn: empty
        {"\u3000\n \u0301", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanMessage(c.text), c.shown) << c.text.substr(0, 50);

    const std::string cutMark = "\xE2\x80\xA6";
    const std::string huge = cleanMessage(std::string(1'000'000, 'a'));
    EXPECT_EQ(huge, std::string(40, 'a') + [] {
        std::string more;
        for (int i = 1; i < 10; ++i)
            more += "\n" + std::string(40, 'a');
        return more;
    }() + "\xE2\x80\xA6") << "ten lines of forty";
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(cleanMessage(lines), "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9" + cutMark);
    EXPECT_EQ(cleanMessage("line 0\n\n\n\n\n\n\n\n\nline 9\n\n \n"), "line 0\n\n\n\n\n\n\n\n\nline 9")
        << "only blank lines left out: nothing cut";
    const std::string longText = cleanLongText(lines.substr(0, lines.find("line 7000\n")));
    EXPECT_EQ(longText.substr(longText.size() - 12), "\nline 199" + cutMark) << "seven thousand lines, the cut marked";
    EXPECT_EQ(cleanLongText(std::string(9000, 'a')).size(), 7999u + cutMark.size()) << "a cut at the characters' limit";
    std::string words;
    for (int i = 0; i < 1000; ++i)
        words += "word ";
    EXPECT_EQ(cleanMessage(words).size(), 499u + cutMark.size());
    EXPECT_EQ(cleanMessage(words).substr(0, 10), "word word ");
}
