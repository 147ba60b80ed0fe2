#include "import/NestedRectIndex.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

using engine::Vec4;

bool strictlyInside(const Vec4& a, const Vec4& b) { return a.x > b.x && a.y > b.y && a.z < b.z && a.w < b.w; }

// The lowest group whose rect nests with the query either way, by looking at every group.
int firstNestingByScan(const std::vector<Vec4>& rects, const std::vector<int>& rectOfGroup, size_t query)
{
    for (size_t group = 0; group < rectOfGroup.size(); ++group) {
        if (rectOfGroup[group] < 0)
            continue;
        const Vec4& rect = rects[static_cast<size_t>(rectOfGroup[group])];
        if (strictlyInside(rects[query], rect) || strictlyInside(rect, rects[query]))
            return static_cast<int>(group);
    }
    return NestedRectIndex::kNoGroup;
}

// Rects on a coarse grid, so that many share sides, nest, overlap or equal one another, and a few with a NaN.
std::vector<Vec4> randomRects(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 12);
    std::vector<Vec4> rects;
    for (size_t i = 0; i < count; ++i) {
        const int x0 = coordinate(random), x1 = coordinate(random), y0 = coordinate(random), y1 = coordinate(random);
        Vec4 rect(static_cast<float>(std::min(x0, x1)), static_cast<float>(std::min(y0, y1)),
                  static_cast<float>(std::max(x0, x1)), static_cast<float>(std::max(y0, y1)));
        if (random() % 50 == 0)
            rect.y = std::numeric_limits<float>::quiet_NaN();
        rects.push_back(rect);
    }
    return rects;
}

// Groups take rects as the SVG reader files paths: the query's first nesting group, when there is one, takes the
// query's rect half of the time; else a new group takes it.
TEST(NestedRectIndexTest, FindsTheLowestNestingGroupAsAScanDoes)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Vec4> rects = randomRects(300, seed);
        NestedRectIndex index(rects);
        std::vector<int> rectOfGroup;
        std::mt19937 random(seed);
        for (size_t i = 0; i < rects.size(); ++i) {
            const int expected = firstNestingByScan(rects, rectOfGroup, i);
            ASSERT_EQ(index.firstNesting(i), expected) << "rect " << i;
            if (expected != NestedRectIndex::kNoGroup && random() % 2 == 0) {
                rectOfGroup[static_cast<size_t>(expected)] = static_cast<int>(i);
                index.setGroupRect(expected, i);
            } else if (expected == NestedRectIndex::kNoGroup) {
                rectOfGroup.push_back(static_cast<int>(i));
                index.setGroupRect(static_cast<int>(rectOfGroup.size() - 1), i);
            }
        }
    }
}

TEST(NestedRectIndexTest, EmptyAndNaNRectsNestWithNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NestedRectIndex index({Vec4(0, 0, 10, 10), Vec4(nan, 0, 0, 0), Vec4(2, 2, 3, 3)});
    index.setGroupRect(0, 1);
    EXPECT_EQ(index.firstNesting(0), NestedRectIndex::kNoGroup);
    index.setGroupRect(1, 0);
    EXPECT_EQ(index.firstNesting(2), 1);
    EXPECT_EQ(index.firstNesting(1), NestedRectIndex::kNoGroup);
    index.setGroupRect(1, 2); // the group's rect becomes the small one, inside the first
    EXPECT_EQ(index.firstNesting(0), 1);
    EXPECT_EQ(index.firstNesting(2), NestedRectIndex::kNoGroup);
}

} // namespace
