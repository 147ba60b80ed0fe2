// The union of outlines that stay apart, against the clipping module's union of the same outlines.
#include "geometry/SeparateOutlines.h"
#include "ContourFixtures.h"
#include "support/CrossingDrawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using testcontours::clipperUnion;

// Corners go round as (x, y), (x + size, y), (x + size, y + size), (x, y + size); reversing them
// turns the outline the other way, so the non-zero, positive and negative fill rules see the
// opposite winding.
Path squareOutline(ClipperLibX::cInt x, ClipperLibX::cInt y, ClipperLibX::cInt size, bool clockwise = false)
{
    Path path{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    if (clockwise)
        std::reverse(path.begin(), path.end());
    return path;
}

// Square i runs from -1000 i to +1000 i on both axes, so each square sits 1000 units inside the
// next: i = 1 spans -1000..1000, i = 2 spans -2000..2000. With alternate set, the even squares are
// reversed.
Paths nestedSquareOutlines(int count, bool alternate)
{
    Paths paths;
    for (int i = 1; i <= count; ++i)
        paths.push_back(squareOutline(-1000 * i, -1000 * i, 2000 * i, alternate && i % 2 == 0));
    return paths;
}

// Each outline from its lowest, then leftmost point, the outlines in order: unions that differ only in
// where outlines start and in their order compare equal.
Paths normalised(Paths paths)
{
    // Rotating each outline to start at its lowest, then leftmost point lets two outlines with the
    // same points in the same order compare equal. The direction of travel is kept, so outlines
    // that turn opposite ways still differ.
    for (Path& path : paths) {
        const auto first = std::min_element(path.begin(), path.end(), [](const IntPoint& a, const IntPoint& b) {
            return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
        });
        std::rotate(path.begin(), first, path.end());
    }
    // The same lowest-then-leftmost order, applied point by point, fixes the order of the outlines
    // themselves.
    std::sort(paths.begin(), paths.end(), [](const Path& a, const Path& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](const IntPoint& p, const IntPoint& q) {
                                                return p.Y < q.Y || (p.Y == q.Y && p.X < q.X);
                                            });
    });
    return paths;
}

// Squares and diamonds inside one another and side by side, turning either way at random: a square holds a
// diamond through its sides' middles, a diamond a square through half its corners, a square four quarters.
void placeApart(std::mt19937& random, ClipperLibX::cInt x, ClipperLibX::cInt y, ClipperLibX::cInt size, int depth,
                Paths& out)
{
    // The recursion stops at size 64. Size 64 gives a child of side 64 / 2 - 32 = 0, which then
    // stops at once, so the insets below never produce negative sizes.
    if (depth == 0 || size < 64)
        return;
    const ClipperLibX::cInt half = size / 2;
    // The diamond's corners sit at the middles of the square's sides. Its inscribed square would
    // span size / 4 to 3 size / 4, so the inner square, inset by a further 8, stays off the
    // diamond's sides. The recursion then starts 8 further inside that square.
    if (random() % 2) {
        Path diamond{{x + half, y}, {x + size, y + half}, {x + half, y + size}, {x, y + half}};
        if (random() % 2)
            std::reverse(diamond.begin(), diamond.end());
        out.push_back(diamond);
        out.push_back(squareOutline(x + size / 4 + 8, y + size / 4 + 8, half - 16, random() % 2));
        placeApart(random, x + size / 4 + 16, y + size / 4 + 16, half - 32, depth - 1, out);
        return;
    }
    // Each quarter is inset by 8 and shrunk by 16. That leaves 8 units to the outer square and 16
    // between neighbouring quarters, and each quarter is filled with odds of two in three.
    out.push_back(squareOutline(x, y, size, random() % 2));
    for (int quarter = 0; quarter < 4; ++quarter)
        if (random() % 3)
            placeApart(random, x + 8 + quarter % 2 * half, y + 8 + quarter / 2 * half, half - 16, depth - 1, out);
}

Paths outlinesPlacedAtRandom(unsigned seed)
{
    std::mt19937 random(seed);
    Paths paths;
    // A 2^20 square with up to six levels of nesting; the seed alone fixes the layout, so each
    // case is reproducible.
    placeApart(random, 0, 0, 1 << 20, 6, paths);
    return paths;
}

TEST(SeparateOutlinesTest, UnitesOutlinesApartAsTheClippingModuleDoes)
{
    // Six groups 5000 apart, each a 4000 square holding a 2000 square holding a 500 square. i % 3
    // and i % 2 choose which of the outer two are reversed, so their windings mix across the
    // groups.
    Paths sideBySide;
    for (int i = 0; i < 6; ++i) {
        sideBySide.push_back(squareOutline(5000 * i, 0, 4000, i % 3 == 0));
        sideBySide.push_back(squareOutline(5000 * i + 1000, 1000, 2000, i % 2 == 0));
        sideBySide.push_back(squareOutline(5000 * i + 1500, 1500, 500));
    }
    const Path withCollinearPoints{{0, 0}, {500, 0}, {1000, 0}, {1000, 700}, {1000, 1000}, {0, 1000}, {0, 300}};
    const struct {
        const char* name;
        Paths paths;
    } cases[] = {
        {"nested squares", nestedSquareOutlines(40, false)},
        {"nested squares turning both ways", nestedSquareOutlines(40, true)},
        {"nested diamonds", crossing::nestedDiamondOutlines(30)},
        {"letters with holes side by side", sideBySide},
        {"points on the sides", {withCollinearPoints}},
        {"a point repeated and the first again at the end", {{{0, 0}, {0, 0}, {900, 0}, {900, 900}, {0, 0}}}},
        {"placed at random, 1", outlinesPlacedAtRandom(1)},
        {"placed at random, 2", outlinesPlacedAtRandom(2)},
        {"placed at random, 3", outlinesPlacedAtRandom(3)},
    };
    // Each case is checked under all four fill rules, because nesting and winding make the rules
    // give different unions.
    const ClipperLibX::PolyFillType fills[] = {ClipperLibX::pftEvenOdd, ClipperLibX::pftNonZero,
                                               ClipperLibX::pftPositive, ClipperLibX::pftNegative};
    for (const auto& c : cases) {
        for (const ClipperLibX::PolyFillType fill : fills) {
            Paths apart;
            ASSERT_TRUE(uniteSeparateOutlines(c.paths, fill, apart)) << c.name;
            EXPECT_EQ(normalised(apart), normalised(clipperUnion(c.paths, fill))) << c.name << ", filling " << fill;
        }
    }
}

// Outlines that meet anywhere but at the corner between an outline's neighbouring edges are left to the
// clipping module, and so are outlines without area.
TEST(SeparateOutlinesTest, LeavesOutlinesThatMeetToTheClippingModule)
{
    const struct {
        const char* name;
        Paths paths;
    } cases[] = {
        {"a star crossing itself", {crossing::starOutline(7, 3)}},
        {"squares crossing", {squareOutline(0, 0, 1000), squareOutline(500, 500, 1000)}},
        {"squares sharing a side", {squareOutline(0, 0, 1000), squareOutline(1000, 0, 1000)}},
        {"squares sharing a corner", {squareOutline(0, 0, 1000), squareOutline(1000, 1000, 1000)}},
        {"a corner on another's side", {squareOutline(0, 0, 1000), {{1000, 500}, {2000, 0}, {2000, 1000}}}},
        {"a square inside touching the outer side", {squareOutline(0, 0, 3000), squareOutline(0, 1000, 1000)}},
        {"an outline touching itself", {{{0, 0}, {2000, 0}, {1000, 1000}, {2000, 2000}, {0, 2000}, {1000, 1000}}}},
        {"a spike back along a side", {{{0, 0}, {1000, 0}, {1000, 1000}, {1000, 500}, {0, 1000}}}},
        {"one outline twice", {squareOutline(0, 0, 1000), squareOutline(0, 0, 1000)}},
        {"two points", {{{0, 0}, {1000, 0}}}},
        {"no area", {{{0, 0}, {1000, 0}, {2000, 0}}}},
    };
    for (const auto& c : cases) {
        // The output starts with one square in it, so a refusal can be seen to leave it untouched
        // rather than cleared or appended to.
        Paths out{squareOutline(7, 7, 7)};
        EXPECT_FALSE(uniteSeparateOutlines(c.paths, ClipperLibX::pftEvenOdd, out)) << c.name;
        EXPECT_EQ(out.size(), 1u) << c.name << ": the output stays as it was";
    }
}

} // namespace
