// Numbers typed in text fields: spaces around them are allowed, anything else that is not one number
// gives none, an infinity or NaN is taken as typed (the field's own range check refuses it).
#include "base/FieldText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

TEST(FieldTextTest, AFieldGivesItsNumberOrNone)
{
    const struct {
        const char* text;
        std::optional<float> number;
    } cases[] = {
        {"12.5", 12.5f},  {"  7 ", 7.0f},       {"-0.25", -0.25f},  {"1e3", 1000.0f},    {"0", 0.0f},
        {"", std::nullopt}, {"   ", std::nullopt}, {"\t5", std::nullopt}, {"5\n", std::nullopt},
        {"+3", std::nullopt}, {"1,5", std::nullopt}, {"1.5mm", std::nullopt}, {"1 2", std::nullopt},
        {"abc", std::nullopt}, {"1e39", std::nullopt}, {"-1e39", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::parseFieldNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(FieldTextTest, InfinityAndNaNAreTakenAsTyped)
{
    EXPECT_EQ(base::parseFieldNumber(" inf "), INFINITY);
    EXPECT_EQ(base::parseFieldNumber("-inf"), -INFINITY);
    const std::optional<float> nan = base::parseFieldNumber("nan");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}
