/*
 * Tests a genetic search that orders letter models and places them along a strip of the bed. A
 * layout's genes are a signed permutation of item numbers, the sign marking a turned item, and the
 * crossover and mutation helpers must keep them one. The packer takes letters, indices to place,
 * bed size and footprint allowances, picks population and generation counts from the item count,
 * and after run returns its best Individual. The tests check repeatability per seed, that more
 * generations never raise the top level, and that footprints never overlap.
 */
#include "print/PlateFixtures.h"

#include "print/plate/BedLayoutPacker.h"
#include "print/plate/WordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

using testplate::boxLetter;

namespace {

// How many seeds the randomized tests run; each seed starts its own std::mt19937, so every run
// repeats.
constexpr int SEEDS = 100;

// Each item number 0 ... size-1 exactly once, whatever its sign.
bool isSignedPermutation(const LayoutGenes& genes)
{
    std::vector<int32_t> items;
    for (int32_t gene : genes)
        items.push_back(std::abs(gene));
    // After sorting, position i must hold i; a repeated or missing item breaks this, e.g. {0, -2,
    // 2} sorts to {0, 2, 2} and fails at position 1.
    std::sort(items.begin(), items.end());
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] != static_cast<int32_t>(i))
            return false;
    return true;
}

LayoutGenes randomParent(int32_t n, LayoutRandom& random)
{
    LayoutGenes genes = randomPermutation(n, random);
    // Each gene changes sign when random.next() is below 0.5; item 0 stays 0 either way.
    for (int32_t& gene : genes)
        if (random.next() < 0.5)
            gene = -gene;
    return genes;
}

// Letters of assorted sizes, some much wider than deep and some the other way round.
std::vector<LetterModel> assortedLetters(int count)
{
    std::vector<LetterModel> letters;
    for (int i = 0; i < count; ++i)
        letters.push_back(boxLetter(15.0f + static_cast<float>((i * 37) % 60), 10.0f + static_cast<float>((i * 23) % 45)));
    return letters;
}

// Indices 0 to count-1, so every letter is packed.
std::vector<int32_t> allIndices(int count)
{
    std::vector<int32_t> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        indices[static_cast<size_t>(i)] = i;
    return indices;
}

BedLayoutPacker::Individual pack(const std::vector<LetterModel>& letters, unsigned seed, int generations)
{
    // Same bed and allowances as the other tests; only the seed and generation count vary, so runs
    // of one seed can be compared.
    BedLayoutPacker packer(letters, allIndices(static_cast<int>(letters.size())), 600.0f, 600.0f, 60.0f, 50.0f, 16.0f);
    std::mt19937 generator(seed);
    packer.run(generator, generations);
    return packer.getPlacements();
}

} // namespace

// For 1 to 40 genes, the children of both crossovers, and each mutation applied on top of them,
// must stay signed permutations.
TEST(BedLayoutGenes, EveryChildIsASignedPermutation)
{
    for (unsigned seed = 0; seed < SEEDS; ++seed) {
        std::mt19937 generator(seed);
        LayoutRandom random(generator);
        const int32_t n = 1 + static_cast<int32_t>(seed % 40);
        const LayoutGenes a = randomParent(n, random);
        const LayoutGenes b = randomParent(n, random);
        ASSERT_TRUE(isSignedPermutation(a)) << seed;
        auto [prefixA, prefixB] = prefixCrossover(a, b, random);
        auto [segmentA, segmentB] = segmentCrossover(a, b, random);
        for (LayoutGenes* child : {&prefixA, &prefixB, &segmentA, &segmentB}) {
            EXPECT_TRUE(isSignedPermutation(*child)) << "crossover, seed " << seed;
            swapMutation(*child, random);
            EXPECT_TRUE(isSignedPermutation(*child)) << "swap, seed " << seed;
            turnMutation(*child, random);
            EXPECT_TRUE(isSignedPermutation(*child)) << "turn, seed " << seed;
        }
    }
}

// With at most three genes segmentCrossover returns the parents swapped, the first child equal to
// b and the second to a.
TEST(BedLayoutGenes, SegmentCrossoverOfFewGenesSwapsTheParents)
{
    for (int32_t n : {1, 2, 3}) {
        for (unsigned seed = 0; seed < 20; ++seed) {
            std::mt19937 generator(seed);
            LayoutRandom random(generator);
            const LayoutGenes a = randomParent(n, random);
            const LayoutGenes b = randomParent(n, random);
            const auto [first, second] = segmentCrossover(a, b, random);
            EXPECT_EQ(first, b) << n;
            EXPECT_EQ(second, a) << n;
        }
    }
}

// Fewer than 10 items get population and generations of 20; 10 to 19 get 40 and 30; 20 and more
// get 40 and 50.
TEST(BedLayoutPacker, PopulationAndGenerationsFollowTheItemCount)
{
    struct Case {
        int items;
        int population;
        int generations;
    };
    for (const Case& c : {Case{1, 20, 20}, Case{9, 20, 20}, Case{10, 40, 30}, Case{19, 40, 30}, Case{20, 40, 50},
                          Case{40, 40, 50}}) {
        const BedLayoutPacker packer(assortedLetters(c.items), allIndices(c.items), 600.0f, 600.0f, 60.0f, 50.0f, 16.0f);
        EXPECT_EQ(packer.populationSize(), c.population) << c.items;
        EXPECT_EQ(packer.generations(), c.generations) << c.items;
    }
}

TEST(BedLayoutPacker, SingleLetterGoesToTheFrontLeftOfTheStrip)
{
    const std::vector<LetterModel> letters{boxLetter(5.0f, 5.0f), boxLetter(40.0f, 20.0f)};
    // Only index 1 is packed, so the 5 by 5 letter is ignored and the single gene is 1.
    BedLayoutPacker packer(letters, {1}, 600.0f, 600.0f, 60.0f, 50.0f, 16.0f);
    EXPECT_FLOAT_EQ(packer.stripWidth(), 644.0f);
    std::mt19937 generator(7);
    packer.run(generator);
    const BedLayoutPacker::Individual best = packer.getPlacements();
    EXPECT_EQ(best.genes, LayoutGenes{1});
    EXPECT_EQ(best.turned, std::vector<bool>{false});
    // The corner sits at the strip's left edge, -322 being half the 644 width, and at the bed's
    // front, -300 being half the 600 depth.
    EXPECT_EQ(best.placements[0], engine::Vec2(-322.0f, -300.0f));
    // The top level adds the letter's depth 20 and the depth allowance 50 to that front edge.
    EXPECT_FLOAT_EQ(best.topLevel, -300.0f + 20.0f + 50.0f);
}

// Every model placed once, the first never turned (its gene has no negative form), one seed one layout,
// and the best layout never gets worse with more generations of the same seed.
TEST(BedLayoutPacker, SeededSearchIsRepeatableAndOnlyImproves)
{
    const std::vector<LetterModel> letters = assortedLetters(12);
    for (unsigned seed = 0; seed < SEEDS; ++seed) {
        // The same seed run twice must give the same layout, and eight generations must end no
        // higher than two.
        const BedLayoutPacker::Individual short1 = pack(letters, seed, 2);
        const BedLayoutPacker::Individual short2 = pack(letters, seed, 2);
        const BedLayoutPacker::Individual longer = pack(letters, seed, 8);
        EXPECT_EQ(short1.genes, short2.genes) << seed;
        EXPECT_EQ(short1.turned, short2.turned) << seed;
        EXPECT_EQ(short1.placements, short2.placements) << seed;
        EXPECT_LE(longer.topLevel, short1.topLevel) << seed;
        EXPECT_TRUE(isSignedPermutation(longer.genes)) << seed;
        // Gene 0 has no negative form, so its turned flag must also stay false.
        const auto first = std::find(longer.genes.begin(), longer.genes.end(), 0);
        ASSERT_NE(first, longer.genes.end());
        EXPECT_FALSE(longer.turned[static_cast<size_t>(first - longer.genes.begin())]) << seed;
    }
}

// The best layout's footprints lie apart for every seed, with letters of assorted sizes and with rows of
// near-equal letters, whose footprints often fill a segment exactly.
TEST(BedLayoutPacker, NoSeedGivesOverlappingFootprints)
{
    std::vector<LetterModel> nearEqual;
    // Widths of 30, 30.1 and 30.2 with equal depth, so neighbouring footprints differ by fractions
    // of a millimetre.
    for (int i = 0; i < 40; ++i)
        nearEqual.push_back(boxLetter(30.0f + 0.1f * static_cast<float>(i % 3), 30.0f));
    for (const std::vector<LetterModel>& letters : {assortedLetters(30), nearEqual}) {
        BedLayoutPacker packer(letters, allIndices(static_cast<int>(letters.size())), 600.0f, 600.0f, 60.0f, 50.0f, 16.0f);
        for (unsigned seed = 0; seed < 10; ++seed) {
            std::mt19937 generator(seed);
            // One packer runs again for each seed.
            packer.run(generator);
            const BedLayoutPacker::Individual best = packer.getPlacements();
            std::vector<engine::Rect> footprints;
            for (size_t k = 0; k < best.genes.size(); ++k) {
                const BedLayoutPacker::Item& item = packer.items()[static_cast<size_t>(best.genes[k])];
                // A turned item swaps width and depth, and each footprint adds 60 to the width and
                // 50 to the depth, the allowances given to the packer.
                const float width = 60.0f + (best.turned[k] ? item.depth : item.width);
                const float depth = 50.0f + (best.turned[k] ? item.width : item.depth);
                footprints.emplace_back(best.placements[k].x, best.placements[k].y, width, depth);
            }
            for (size_t k = 0; k < footprints.size(); ++k) {
                std::vector<engine::Rect> others = footprints;
                // Each footprint is checked against all the others, itself removed.
                others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
                EXPECT_FALSE(footprintOverlapsAny(footprints[k], others))
                    << letters.size() << " letters, seed " << seed << ", footprint " << k;
            }
        }
    }
}
