// The outline size texts keep a decimal point under a locale with a decimal comma.
#include "editor/history/OutlineView.h"

#include "support/GermanLocale.h"

#include <gtest/gtest.h>

TEST(OutlineViewLocale, SizeTextsUseADecimalPoint)
{
    testsupport::GermanLocale german;
    ASSERT_TRUE(german.active()) << "de_DE.UTF-8 could not be set (LOCPATH and localedef)";

    const editor::OutlineView view = editor::makeOutlineView({{engine::Vec2(0, 0), engine::Vec2(20, 0), engine::Vec2(0, 10)}}, 1.5f, true);
    EXPECT_EQ(view.lengthText, "30.000");
    EXPECT_EQ(view.widthText, "15.000");
}
