/*
 * Checks the G-code number readers against std::from_chars. First, 20000 random plain decimals
 * must read bit for bit as from_chars reads them. Next, a table of exponent, sign, overlong, empty
 * and non-finite texts must give the listed ValueRead and value. Last, readValueAfter, readEValue
 * and readFloatAt must find values behind letters and leave the target unchanged when the letter
 * is absent.
 */
#include "slicing/GcodeNumbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// What the general C-locale conversion gives for the text behind blanks and one '+'.
double generalConversion(std::string_view text)
{
    // from_chars accepts neither leading blanks nor a '+', so both are removed here before the
    // conversion.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    // If nothing converts, value stays 0.0, since the result of from_chars is ignored.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST(GcodeNumbers, PlainDecimalsReadBitForBitAsTheGeneralConversion)
{
    // The fixed seed 7 makes every run test the same texts.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> values(-2000.0, 2000.0);
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        // The decimals cycle from 0 to 7, so whole numbers with no point are covered too.
        const int decimals = i % 8;
        std::snprintf(text, sizeof text, "%.*f", decimals, values(random));
        double value = 0.0;
        ASSERT_EQ(readNumber(text, value), ValueRead::Found) << text;
        // Exact equality is required, not a tolerance: every bit must match.
        ASSERT_EQ(value, generalConversion(text)) << text;
    }
}

TEST(GcodeNumbers, TextsOutsideThePlainFormFollowTheGeneralConversion)
{
    const struct {
        const char* text;
        ValueRead read;
        double value;
    } cases[] = {
        {"1.5E3", ValueRead::Found, 1500.0},       // an exponent right behind the digits
        {"2e-1 X4", ValueRead::Found, 0.2},
        {"7E", ValueRead::Found, 7.0},             // a letter E without exponent digits
        {" +.5", ValueRead::Found, 0.5},
        {"-.25", ValueRead::Found, -0.25},
        {"5.", ValueRead::Found, 5.0},
        {"-0", ValueRead::Found, -0.0},
        {"12345678901234567890.5", ValueRead::Found, 12345678901234567890.5},  // more digits than 53 bits
        {"0.00000000000000000000001", ValueRead::Found, 1e-23},                // more decimals than exact powers
        {"9007199254740993", ValueRead::Found, 9007199254740992.0},           // 2^53 + 1 rounds to even
        {"", ValueRead::Absent, 0.0},
        {".", ValueRead::Absent, 0.0},
        {"-", ValueRead::Absent, 0.0},
        {"++1", ValueRead::Absent, 0.0},
        {"X1", ValueRead::Absent, 0.0},
        {"inf", ValueRead::Invalid, 0.0},
        {"nan", ValueRead::Invalid, 0.0},
    };
    for (const auto& test : cases) {
        double value = 0.0;
        EXPECT_EQ(readNumber(test.text, value), test.read) << test.text;
        if (test.read == ValueRead::Found) {
            EXPECT_EQ(value, test.value) << test.text;
            // -0.0 compares equal to 0.0, so only signbit tells "-0" apart from "0".
            EXPECT_EQ(std::signbit(value), std::signbit(test.value)) << test.text;
        }
    }
}

TEST(GcodeNumbers, ValuesBehindLetters)
{
    const std::string_view move = "G1 X1.5 Y-2 F1800 E0.12345";
    float x = 9.0f;
    double e = 0.0;
    EXPECT_EQ(readValueAfter(move, 'X', x), ValueRead::Found);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_EQ(readEValue(move, e), ValueRead::Found);
    EXPECT_DOUBLE_EQ(e, 0.12345);
    EXPECT_EQ(readValueAfter(move, 'Z', x), ValueRead::Absent);
    // An absent letter leaves x at the 1.5 read before.
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_EQ(readFloatAt("G1 X", 3, x), ValueRead::Found) << "a letter without a number reads 0";
    EXPECT_FLOAT_EQ(x, 0.0f);
    // 1e39 is beyond the largest float (about 3.4e38), so reading it into a float is Invalid.
    EXPECT_EQ(readValueAfter("X1e39", 'X', x), ValueRead::Invalid);
}

} // namespace
