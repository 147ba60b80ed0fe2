/*
 * Tests the word layout step by step. It checks how a letter's footprint grows by the bed margins
 * and which rectangles count as overlapping. It checks how far a low layout is shifted toward the
 * centre line. Then arrangeModels packs the task's letters with a seeded generator, and
 * applyWordLayout moves them, reorders the task and sets the task box. A failed layout must leave
 * all three untouched. The sentence test runs several seeds and checks the packing against the
 * same footprint and overlap functions.
 */
#include "print/PlateFixtures.h"
#include "print/SentenceLetters.h"

#include "print/plate/WordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using engine::Rect;
using testplate::boxLetter;
using testplate::quickBrownFox;

namespace {

// The identity order 0 to count-1 is both the starting task and the reference for checking that
// the task stays a permutation.
std::vector<int32_t> allIndices(size_t count)
{
    std::vector<int32_t> indices(count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = static_cast<int32_t>(i);
    return indices;
}

// Checks all four edges, so a shifted rectangle and a resized one both fail.
void expectRect(const Rect& rect, float minX, float minY, float maxX, float maxY)
{
    EXPECT_FLOAT_EQ(rect.getMinX(), minX);
    EXPECT_FLOAT_EQ(rect.getMinY(), minY);
    EXPECT_FLOAT_EQ(rect.getMaxX(), maxX);
    EXPECT_FLOAT_EQ(rect.getMaxY(), maxY);
}

} // namespace

// Drawn footprints grow by whole half margins, arranged ones by exact halves.
TEST(WordLayout, FootprintsGrowByTheMargins)
{
    // The letter spans x 100–120 and y 50–60. The drawn footprint grows by whole half margins: 61
    // → 30 gives x 70–150, and 50 → 25 gives y 25–85. The arranged footprint uses 30.5 instead,
    // giving x 69.5–150.5.
    const LetterModel letter = boxLetter(20.0f, 10.0f, 100.0f, 50.0f);
    const PrintBed bed{600, 600, 61, 50};
    expectRect(letterFootprint(letter, bed), 70.0f, 25.0f, 150.0f, 85.0f);
    expectRect(arrangedFootprint(letter, bed), 69.5f, 25.0f, 150.5f, 85.0f);
}

TEST(WordLayout, OnlyRealOverlapsCount)
{
    struct Case {
        const char* name;
        Rect own;
        std::vector<Rect> others;
        bool overlaps;
    };
    // Rectangles that share only an edge or a corner do not overlap, but 0.01 mm of overlap does.
    // A zero-size rectangle never overlaps, even when it lies inside the square.
    const Rect square(0, 0, 10, 10);
    const std::vector<Case> cases{
        {"touching along an edge", square, {Rect(10, 0, 10, 10)}, false},
        {"touching at a corner", square, {Rect(10, 10, 5, 5)}, false},
        {"apart", square, {Rect(20, 0, 10, 10)}, false},
        {"overlapping by 0.01", square, {Rect(20, 0, 10, 10), Rect(9.99f, 0, 10, 10)}, true},
        {"inside", square, {Rect(2, 2, 1, 1)}, true},
        {"own corners coincide", Rect(5, 5, 0, 0), {square}, false},
        {"no others", square, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(footprintOverlapsAny(c.own, c.others), c.overlaps) << c.name;
}

TEST(WordLayout, LowLayoutsMoveHalfWayUpToTheCentreLine)
{
    struct Case {
        float top;
        int depth;
        float shift;
    };
    // Tops at or above 0 do not move. Between 0 and minus half the depth, the shift is half the
    // distance to 0: -60 gives 30 and -99 gives 49.5. A top of -100 gives 0 on both a 200 and a
    // 201 deep bed.
    for (const Case& c : {Case{-60, 200, 30}, Case{-99, 200, 49.5f}, Case{-100, 200, 0}, Case{-100, 201, 0},
                          Case{0, 200, 0}, Case{25, 200, 0}})
        EXPECT_FLOAT_EQ(layoutShift(c.top, c.depth), c.shift) << c.top << " on " << c.depth;
}

TEST(WordLayout, LetterLargerThanTheBedMovesNothing)
{
    const PrintBed bed{600, 600, 60, 50};
    // One letter is 1 mm wider than the 600 bed and the other 1 mm deeper. Either one makes the
    // whole arrangement fail.
    for (const LetterModel& large : {boxLetter(601.0f, 10.0f), boxLetter(10.0f, 601.0f)}) {
        std::vector<LetterModel> letters{boxLetter(30.0f, 30.0f), large};
        const std::vector<LetterModel> before = letters;
        // The task starts in reversed order, and the task box holds arbitrary values, so any
        // reordering or resizing by a failed apply would show.
        std::vector<int32_t> task{1, 0};
        engine::AABB taskBox(engine::Vec3(1, 2, 3), engine::Vec3(4, 5, 6));
        std::mt19937 generator(3);
        const WordLayout layout = arrangeModels(letters, task, bed, generator);
        EXPECT_FALSE(layout.ok());
        EXPECT_EQ(layout.errorKey, "WORDFORWORD_ERR");
        applyWordLayout(layout, bed, letters, task, taskBox);
        EXPECT_EQ(task, (std::vector<int32_t>{1, 0}));
        EXPECT_EQ(taskBox._max, engine::Vec3(4, 5, 6));
        for (size_t i = 0; i < letters.size(); ++i)
            EXPECT_EQ(letters[i].body.vertices[0].position, before[i].body.vertices[0].position);
    }
}

TEST(WordLayout, LetterAsLargeAsTheBedIsArranged)
{
    // A letter exactly as large as the bed, with zero margins, is accepted, so the size limit
    // includes its boundary.
    const std::vector<LetterModel> letters{boxLetter(600.0f, 600.0f)};
    std::mt19937 generator(3);
    EXPECT_TRUE(arrangeModels(letters, {0}, PrintBed{600, 600, 0, 0}, generator).ok());
}

// The letters of a sentence, laid out for several seeds: each footprint lands where its placement says,
// none overlaps another, every letter stays on the bed and the task takes the packing order.
TEST(WordLayout, SentenceIsLaidOutWithoutOverlaps)
{
    const std::vector<LetterModel>& sentence = quickBrownFox();
    // The sentence fixture is expected to hold 17 letters.
    ASSERT_EQ(sentence.size(), 17u);
    const PrintBed bed{600, 600, 60, 50};
    for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<LetterModel> letters = sentence;
        std::vector<int32_t> task = allIndices(letters.size());
        std::mt19937 generator(seed);
        const WordLayout layout = arrangeModels(letters, task, bed, generator);
        ASSERT_TRUE(layout.ok());
        engine::AABB taskBox;
        applyWordLayout(layout, bed, letters, task, taskBox);

        // Sorting the applied task must give back 0 to 16, so the packing reorders letters but
        // never loses or repeats one.
        std::vector<int32_t> sorted = task;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, allIndices(letters.size()));
        std::vector<Rect> footprints;
        for (size_t k = 0; k < task.size(); ++k) {
            const LetterModel& letter = letters[static_cast<size_t>(task[k])];
            const Rect footprint = arrangedFootprint(letter, bed);
            // The k-th placement's corner is where the k-th letter in the task's new order ends
            // up, measured by its arranged footprint.
            EXPECT_NEAR(footprint.origin.x, layout.placements[k].corner.x, 1e-3) << seed;
            EXPECT_NEAR(footprint.origin.y, layout.placements[k].corner.y, 1e-3) << seed;
            const engine::AABB& box = letter.body.getAABB();
            // On a 600 bed centred on the origin, every letter must stay within ±300 on both axes
            // and rest on the bed at z 0.
            EXPECT_TRUE(box._min.x >= -300.0f && box._max.x <= 300.0f && box._min.y >= -300.0f && box._max.y <= 300.0f)
                << letter.name << " seed " << seed;
            EXPECT_NEAR(box._min.z, 0.0f, 1e-4);
            footprints.push_back(footprint);
        }
        for (size_t k = 0; k < footprints.size(); ++k) {
            std::vector<Rect> others = footprints;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
            EXPECT_FALSE(footprintOverlapsAny(footprints[k], others)) << "footprint " << k << " seed " << seed;
        }
        const auto rightmost = std::max_element(footprints.begin(), footprints.end(),
                                                [](const Rect& a, const Rect& b) { return a.getMaxX() < b.getMaxX(); });
        // With a 60 mm margin, each footprint reaches 30 mm past its letter. So the task box's
        // right edge lies 30 mm inside the rightmost footprint.
        EXPECT_NEAR(taskBox._max.x, rightmost->getMaxX() - 30.0f, 1e-3);
    }
}
