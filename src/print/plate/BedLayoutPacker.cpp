/*
 * Searches genetically for the order and turning of letters on the bed. The constructor turns each
 * chosen model's bounding box into a scored item and sets the population size and generation count
 * by the number of items. run seeds the population; each generation then breeds children with both
 * crossovers, mutates some of them, scores them on a BedSkyline, and keeps the best ranked.
 * getPlacements maps the winner's genes back to model indices and turn flags, and returns an empty
 * individual until run has produced a population.
 */
#include "print/plate/BedLayoutPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Share of the population bred by each crossover, and how many children each mutation touches.
int crossoverParents(int populationSize) { return populationSize / 2; }
// A population of 20 gives 10 parents per crossover, 4 swaps and 6 turns; a population of 40 gives
// 20, 8 and 12.
int swapMutations(int populationSize) { return populationSize / 5; }
int turnMutations(int populationSize) { return populationSize * 3 / 10; }

BedLayoutPacker::Item makeItem(const LetterModel& letter, int32_t modelIndex)
{
    const engine::AABB& box = letter.body.getAABB();
    BedLayoutPacker::Item item;
    item.modelIndex = modelIndex;
    // With an empty box, width and depth keep the Item's defaults.
    if (!box.isEmpty()) {
        item.width = box._max.x - box._min.x;
        item.depth = box._max.y - box._min.y;
    }
    // A flat footprint has no meaningful aspect; 1 keeps the score finite.
    item.aspect = item.width > 0.0f && item.depth > 0.0f ? std::max(item.width / item.depth, item.depth / item.width)
                                                          : 1.0f;
    item.area = item.width * item.depth;
    // Area weighs 0.9 and aspect 0.1: a 100 by 50 box has area 5000 and aspect 2, so its score is
    // 4500.2.
    item.score = static_cast<float>(0.9 * static_cast<double>(item.area) + (1.0 - 0.9) * static_cast<double>(item.aspect));
    return item;
}

// Best first: the lower top, then the fuller bed, then the fewer skyline pieces.
bool ranksBefore(const BedLayoutPacker::Individual& a, const BedLayoutPacker::Individual& b)
{
    // A layout with top 120 beats one with top 130 whatever their fill; fill only decides between
    // equal tops.
    if (a.topLevel != b.topLevel)
        return a.topLevel < b.topLevel;
    if (a.fillRatio != b.fillRatio)
        return a.fillRatio > b.fillRatio;
    return a.segmentCount < b.segmentCount;
}

void rankPopulation(std::vector<BedLayoutPacker::Individual>& population)
{
    // Stable, so that one seed gives one layout whatever the standard library.
    std::stable_sort(population.begin(), population.end(), ranksBefore);
}

} // namespace

BedLayoutPacker::BedLayoutPacker(const std::vector<LetterModel>& models, const std::vector<int32_t>& modelIndices,
                                 float plateWidth, float plateDepth, float marginX, float marginY,
                                 float sideAllowance)
    : _plateDepth(plateDepth), _marginX(marginX), _marginY(marginY),
      _stripWidth(plateWidth + marginX - sideAllowance)
{
    for (int32_t index : modelIndices)
        _items.push_back(makeItem(models.at(static_cast<size_t>(index)), index));
    const size_t n = _items.size();
    // Five items give 20 individuals over 20 generations, 15 items give 40 over 30, and 25 items
    // give 40 over 50.
    _populationSize = n <= 9 ? 20 : 40;
    _generations = n <= 9 ? 20 : (n <= 19 ? 30 : 50);
}

void BedLayoutPacker::run(std::mt19937& engine) { run(engine, _generations); }

void BedLayoutPacker::run(std::mt19937& engine, int generations)
{
    // Clearing makes each run start afresh; with no items the population stays empty.
    _population.clear();
    if (_items.empty())
        return;
    LayoutRandom random(engine);
    for (int j = 0; j < _populationSize; ++j)
        _population.push_back(makeIndividual(j, random));
    for (int g = 0; g < generations; ++g)
        evolve(random);
}

// A random order with random turns; the first individual instead places the largest scores first.
BedLayoutPacker::Individual BedLayoutPacker::makeIndividual(int index, LayoutRandom& random) const
{
    std::vector<int32_t> order = randomPermutation(static_cast<int32_t>(_items.size()), random);
    if (index == 0) {
        // The sort is by truncated score, so 4500.2 and 4500.9 tie; being stable, it leaves tied
        // items in their random order.
        std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
            return std::trunc(_items[static_cast<size_t>(a)].score) > std::trunc(_items[static_cast<size_t>(b)].score);
        });
    }
    Individual individual;
    for (int32_t item : order) {
        // Item 0 has no negative form, so the first model of the list is never turned.
        individual.genes.push_back(random.next() < 0.5 ? -item : item);
    }
    evaluate(individual);
    return individual;
}

void BedLayoutPacker::evolve(LayoutRandom& random)
{
    const int parentCount = crossoverParents(_populationSize);
    std::vector<Individual> children;
    children.reserve(static_cast<size_t>(_populationSize));
    // Each call pairs parentCount shuffled positions and yields parentCount children, so both
    // calls together give populationSize children. Only positions below parentCount breed, and
    // after the first generation these are the best ranked half.
    breed(randomPermutation(parentCount, random), true, children, random);
    breed(randomPermutation(parentCount, random), false, children, random);
    // Picks range over all children, and a child may be mutated more than once.
    const int lastChild = static_cast<int>(children.size()) - 1;
    for (int k = 0; k < swapMutations(_populationSize); ++k)
        swapMutation(children[static_cast<size_t>(random.pick(lastChild, 0))].genes, random);
    for (int k = 0; k < turnMutations(_populationSize); ++k)
        turnMutation(children[static_cast<size_t>(random.pick(lastChild, 0))].genes, random);
    for (Individual& child : children) {
        evaluate(child);
        _population.push_back(std::move(child));
    }
    // Parents and children compete together, and cutting back to size keeps the best; the stable
    // sort keeps earlier entries first on ties.
    rankPopulation(_population);
    _population.resize(static_cast<size_t>(_populationSize));
}

// Two children from each pair of parents taken from the shuffled population positions.
void BedLayoutPacker::breed(const std::vector<int32_t>& parents, bool prefix, std::vector<Individual>& children,
                            LayoutRandom& random) const
{
    // An odd count leaves the last position unpaired.
    for (size_t i = 0; i + 1 < parents.size(); i += 2) {
        const LayoutGenes& a = _population[static_cast<size_t>(parents[i])].genes;
        const LayoutGenes& b = _population[static_cast<size_t>(parents[i + 1])].genes;
        auto [first, second] = prefix ? prefixCrossover(a, b, random) : segmentCrossover(a, b, random);
        children.emplace_back().genes = std::move(first);
        children.emplace_back().genes = std::move(second);
    }
}

void BedLayoutPacker::evaluate(Individual& individual) const
{
    BedSkyline skyline(_stripWidth, _plateDepth, static_cast<int>(_items.size()) + 1);
    individual.placements.clear();
    for (int32_t gene : individual.genes) {
        const Item& item = _items[static_cast<size_t>(std::abs(gene))];
        const bool turned = gene < 0;
        // Turning swaps the box's sides before the margins are added, so marginX is always added
        // along x.
        const float width = _marginX + (turned ? item.depth : item.width);
        const float depth = _marginY + (turned ? item.width : item.depth);
        individual.placements.push_back(skyline.place(width, depth));
    }
    // Must run before the top level, fill ratio and segment count are read.
    skyline.finish();
    individual.topLevel = skyline.topLevel();
    individual.fillRatio = skyline.fillRatio();
    individual.segmentCount = skyline.segmentCount();
}

BedLayoutPacker::Individual BedLayoutPacker::getPlacements() const
{
    if (_population.empty())
        return {};
    Individual best = _population.front();
    best.turned.assign(best.genes.size(), false);
    for (size_t k = 0; k < best.genes.size(); ++k) {
        const int32_t gene = best.genes[k];
        best.turned[k] = gene < 0;
        // Genes become model indices and the sign moves into turned, so position k still matches
        // placements[k].
        best.genes[k] = _items[static_cast<size_t>(std::abs(gene))].modelIndex;
    }
    return best;
}
