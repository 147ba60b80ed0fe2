// Copies of outlines left out before a union, against the clipping module's union of all of them.
#include "geometry/RepeatedOutlines.h"
#include "ContourFixtures.h"
#include "support/CrossingDrawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using testcontours::clipperUnion;

const Path kThin{{0, 0}, {70000, 0}, {70000, 1000}, {0, 1000}};
const Path kSquare{{-5000, -5000}, {80000, -5000}, {80000, 6000}, {-5000, 6000}};

Path runningBackwards(Path path)
{
    std::reverse(path.begin(), path.end());
    return path;
}

Path startingAt(Path path, size_t first)
{
    std::rotate(path.begin(), path.begin() + static_cast<long>(first), path.end());
    return path;
}

Paths repeated(const Path& path, int copies)
{
    return Paths(static_cast<size_t>(copies), path);
}

Paths operator+(Paths a, const Paths& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What lies in one union and not in the other, each read even-odd: where many copies lie on one another, the
// clipping module now and then turns a hole of its union the wrong way round.
Paths difference(const Paths& a, const Paths& b)
{
    ClipperLibX::Clipper clipper;
    clipper.AddPaths(a, ClipperLibX::ptSubject, true);
    clipper.AddPaths(b, ClipperLibX::ptClip, true);
    Paths out;
    clipper.Execute(ClipperLibX::ctXor, out, ClipperLibX::pftEvenOdd, ClipperLibX::pftEvenOdd);
    return out;
}

// A few outlines, each repeated a few times at random, either way round and from any point.
Paths copiesAtRandom(unsigned seed)
{
    std::mt19937 random(seed);
    const Paths shapes{kThin, kSquare, crossing::starOutline(7, 3), {{0, 0}, {3000, 9000}, {-4000, 2000}}};
    Paths paths;
    for (int i = 0; i < 40; ++i) {
        Path path = shapes[random() % shapes.size()];
        path = startingAt(path, random() % path.size());
        paths.push_back(random() % 3 ? path : runningBackwards(path));
    }
    return paths;
}

TEST(RepeatedOutlinesTest, TheUnionStaysThatOfAllTheCopies)
{
    const Path star = crossing::starOutline(7, 3); // winds three times around its middle
    const struct {
        const char* name;
        Paths paths;
    } cases[] = {
        {"pasted in place 40 times", repeated(kThin, 40)},
        {"pasted in place 41 times", repeated(kThin, 41)},
        {"pasted in place on a square", Paths{kSquare} + repeated(kThin, 40)},
        {"from other points and either way round",
         repeated(startingAt(kThin, 2), 5) + repeated(runningBackwards(kThin), 6) + repeated(kThin, 4)},
        {"one the other way round among copies", repeated(kThin, 2) + Paths{runningBackwards(kThin)}},
        {"copies the other way round on a square", Paths{kSquare} + repeated(runningBackwards(kThin), 3)},
        {"copies of a square against a hole the other way round",
         repeated(kSquare, 3) + Paths{runningBackwards(kThin), runningBackwards(kThin)}},
        {"a star crossing itself, five times", repeated(star, 5)},
        {"stars against one the other way round", repeated(star, 4) + Paths{runningBackwards(star)}},
        {"at random, 1", copiesAtRandom(1)},
        {"at random, 2", copiesAtRandom(2)},
        {"at random, 3", copiesAtRandom(3)},
    };
    const ClipperLibX::PolyFillType fills[] = {ClipperLibX::pftEvenOdd, ClipperLibX::pftNonZero,
                                               ClipperLibX::pftPositive, ClipperLibX::pftNegative};
    for (const auto& c : cases)
        for (const ClipperLibX::PolyFillType fill : fills) {
            const Paths kept = withoutRepeatedOutlines(c.paths, fill);
            EXPECT_TRUE(difference(clipperUnion(kept, fill), clipperUnion(c.paths, fill)).empty())
                << c.name << ", filling " << fill;
        }
}

// Copies pasted in place come down to what the union needs of them, whatever their number.
TEST(RepeatedOutlinesTest, CopiesPastedInPlaceComeDownToAFew)
{
    const struct {
        const char* name;
        Paths paths;
        ClipperLibX::PolyFillType fill;
        size_t kept;
    } cases[] = {
        {"an even number, even-odd", repeated(kThin, 640), ClipperLibX::pftEvenOdd, 0},
        {"an odd number, even-odd", repeated(kThin, 641), ClipperLibX::pftEvenOdd, 1},
        {"either way round, even-odd", repeated(kThin, 3) + repeated(runningBackwards(kThin), 2), ClipperLibX::pftEvenOdd, 1},
        {"nonzero", repeated(kThin, 640), ClipperLibX::pftNonZero, 1},
        // The square may wind twice around a point: three copies outweigh it.
        {"nonzero on a square", Paths{kSquare} + repeated(kThin, 640), ClipperLibX::pftNonZero, 1 + 3},
        {"outlines that differ", {kThin, kSquare, runningBackwards(kSquare)}, ClipperLibX::pftNonZero, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutRepeatedOutlines(c.paths, c.fill).size(), c.kept) << c.name;
}

} // namespace
