#pragma once

#include "GlyphOutlines.h"

#include "geometry/builder/LetterBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace testplate {

// The letters of "THE QUICK BROWN FOX!" at 40 mm (17 of them; spaces make none), built once.
inline const std::vector<LetterModel>& quickBrownFox()
{
    static const std::vector<LetterModel> letters = [] {
        const OutlineGroups groups =
            testsupport::glyphOutlines(testsupport::glyphFontPath(), "THE QUICK BROWN FOX!", 40.0f);
        std::vector<LetterModel> built;
        LetterBuilder builder;
        EXPECT_FALSE(builder.build(groups, built, LetterParams()));
        return built;
    }();
    return letters;
}

} // namespace testplate
