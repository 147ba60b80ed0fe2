// Numbers in text in the C locale: fixed decimals out, leading and whole-text reads in, each failure named.
#include "base/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using base::NumberError;

TEST(NumbersTest, FixedDecimalsAreWhatPrintfWritesInTheCLocale)
{
    const struct {
        double value;
        int decimals;
    } cases[] = {{12.0, 3}, {2.345, 2}, {-0.0049, 2}, {0.5, 0}, {1.5, 0}, {1e20, 1}, {-7.25, 1}, {0.1, 17}};
    for (const auto& c : cases) {
        char expected[64];
        // %.*f takes the precision from the int argument, so each case is compared with the C
        // library's own rounding rather than with a hand-written string; {0.1, 17} checks that the
        // binary value's extra digits come through.
        std::snprintf(expected, sizeof(expected), "%.*f", c.decimals, c.value);
        EXPECT_EQ(base::formatFixed(c.value, c.decimals), expected) << c.value;
    }
    EXPECT_EQ(base::formatFixed(12.0, 3), "12.000");
    EXPECT_EQ(base::formatFixed(-0.0049, 2), "-0.00");
    // The largest double has 309 digits before the point, so with the point and two decimals the
    // text is 312 characters long.
    EXPECT_EQ(base::formatFixed(std::numeric_limits<double>::max(), 2).size(), 312u) << "the largest double fits";
}

TEST(NumbersTest, LeadingReadsSkipBlanksAndOnePlusAndStopAtTheNumbersEnd)
{
    const struct {
        const char* text;
        NumberError error;
        double value;
    } cases[] = {
        {"12.5mm", NumberError::None, 12.5},   {" \t\n+3e2", NumberError::None, 300.0},
        {"-0.25", NumberError::None, -0.25},   {"++1", NumberError::NoNumber, 0.0},
        {"", NumberError::NoNumber, 0.0},      {"   ", NumberError::NoNumber, 0.0},
        {"x1", NumberError::NoNumber, 0.0},    {"1e999", NumberError::OutOfRange, 0.0},
        {"inf", NumberError::NotFinite, INFINITY},
    };
    for (const auto& c : cases) {
        // With no second argument the read skips space, tab and newline, as the "+3e2" case shows;
        // "1e999" overflows and reports OutOfRange with value 0, while "inf" is a number but
        // NotFinite and keeps its infinite value.
        const base::ParsedNumber<double> number = base::readLeadingNumber<double>(c.text);
        EXPECT_EQ(number.error, c.error) << '"' << c.text << '"';
        EXPECT_EQ(number.value, c.value) << '"' << c.text << '"';
    }
    // A blank set given as the second argument replaces the default, so here the newline is not
    // skipped and stops the read.
    EXPECT_EQ(base::readLeadingNumber<double>("\n5", " \t").error, NumberError::NoNumber) << "only the blanks given";
    // NaN never compares equal, so its value is checked with isnan instead of in the table.
    EXPECT_TRUE(std::isnan(base::readLeadingNumber<double>("nan").value));
}

TEST(NumbersTest, IntegersOutOfRangeReadAsTheLimitOnTheirSide)
{
    const struct {
        const char* text;
        NumberError error;
        int value;
    } cases[] = {
        {"42", NumberError::None, 42},
        {"0.9", NumberError::None, 0},
        {"3000000000", NumberError::OutOfRange, std::numeric_limits<int>::max()},
        {" -99999999999999999999", NumberError::OutOfRange, std::numeric_limits<int>::min()},
        {"+-5", NumberError::None, -5},
    };
    // "0.9" reads as 0 without error because the integer read stops at the point, and "+-5" gives
    // -5: one plus is skipped and the integer read takes the minus itself.
    for (const auto& c : cases) {
        const base::ParsedNumber<int> number = base::readLeadingNumber<int>(c.text);
        EXPECT_EQ(number.error, c.error) << c.text;
        EXPECT_EQ(number.value, c.value) << c.text;
    }
}

TEST(NumbersTest, WholeReadsTakeNothingBeforeOrAfterTheNumber)
{
    const struct {
        const char* text;
        NumberError error;
    } cases[] = {
        {"1.2e-05", NumberError::None}, {"-3", NumberError::None},         {"", NumberError::NoNumber},
        {" 1", NumberError::NoNumber},  {"+1", NumberError::NoNumber},     {"1 ", NumberError::TrailingText},
        {"1,5", NumberError::TrailingText}, {"1e99", NumberError::OutOfRange}, {"nan", NumberError::NotFinite},
    };
    // Unlike leading reads, a whole read skips neither blanks nor a plus, so " 1" and "+1" are
    // NoNumber, and anything left over, a comma included, is TrailingText.
    for (const auto& c : cases)
        EXPECT_EQ(base::readWholeNumber<float>(c.text).error, c.error) << '"' << c.text << '"';
    EXPECT_EQ(base::readWholeNumber<float>("1.2e-05").value, 1.2e-05f);
    EXPECT_EQ(base::readWholeNumber<int>("12x").error, NumberError::TrailingText);
    // 9000000000 is above the int range, so it reads whole only because the type is long long.
    EXPECT_EQ(base::readWholeNumber<long long>("9000000000").value, 9000000000LL);
}
