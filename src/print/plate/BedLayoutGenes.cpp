/*
 * Implements the genetic operators of the bed layout search on signed item orders. Both crossovers
 * keep a run of one parent and complete it with the other parent's missing items through
 * completeChild, so each child holds each item once. The mutations swap positions or flip signs in
 * place. Every position comes from LayoutRandom::pick, whose truncated draws set each range.
 */
#include "print/plate/BedLayoutGenes.h"

#include <cstdlib>

namespace {

int32_t geneCount(const LayoutGenes& genes) { return static_cast<int32_t>(genes.size()); }

// The genes of `run` followed by those of `order` whose items are not in `run`, signs kept.
LayoutGenes completeChild(LayoutGenes run, const LayoutGenes& order)
{
    // This is indexed by item number, so item numbers must be below the order's length; a gene's
    // sign is ignored when marking.
    std::vector<bool> present(order.size(), false);
    for (int32_t gene : run)
        present[static_cast<size_t>(std::abs(gene))] = true;
    for (int32_t gene : order)
        if (!present[static_cast<size_t>(std::abs(gene))])
            run.push_back(gene);
    return run;
}

LayoutGenes slice(const LayoutGenes& genes, int32_t begin, int32_t end)
{
    if (end <= begin)
        return {};
    return LayoutGenes(genes.begin() + begin, genes.begin() + end);
}

} // namespace

std::vector<int32_t> randomPermutation(int32_t count, LayoutRandom& random)
{
    std::vector<int32_t> numbers(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        numbers[static_cast<size_t>(i)] = i;
    for (int32_t i = 0; i < count; ++i)
        std::swap(numbers[static_cast<size_t>(i)], numbers[static_cast<size_t>(random.pick(count - i - 1, i))]);
    return numbers;
}

std::pair<LayoutGenes, LayoutGenes> prefixCrossover(const LayoutGenes& a, const LayoutGenes& b, LayoutRandom& random)
{
    const int32_t n = geneCount(a);
    // The cut runs from 1 to n. With 5 genes, each child keeps 1 to 4 genes of its first parent,
    // and all 5 only on a draw of 1.
    const int32_t cut = random.pick(n - 1, 1);
    return {completeChild(slice(a, 0, cut), b), completeChild(slice(b, 0, cut), a)};
}

std::pair<LayoutGenes, LayoutGenes> segmentCrossover(const LayoutGenes& a, const LayoutGenes& b,
                                                     LayoutRandom& random)
{
    const int32_t half = geneCount(a) / 2;
    const int32_t span = half - 1;
    const int32_t start = random.pick(span, 1);
    // With 8 genes half is 4, so start falls from 1 to 4 and end from 4 to 7. A start of 4 with an
    // end of 4 gives an empty run.
    const int32_t end = random.pick(span, half);
    return {completeChild(slice(a, start, end), b), completeChild(slice(b, start, end), a)};
}

void swapMutation(LayoutGenes& genes, LayoutRandom& random)
{
    if (genes.size() < 2)
        return;
    const int32_t half = geneCount(genes) / 2;
    const int32_t first = random.pick(half - 1, 0);
    // The first index comes from the first half and the second from the second half, so the two
    // never coincide.
    const int32_t second = random.pick(half - 1, half);
    std::swap(genes[static_cast<size_t>(first)], genes[static_cast<size_t>(second)]);
}

void turnMutation(LayoutGenes& genes, LayoutRandom& random)
{
    const int32_t n = geneCount(genes);
    // A gene of 0 stays 0 when negated.
    for (int32_t i = random.pick(n - 1, 0); i < n; ++i)
        genes[static_cast<size_t>(i)] = -genes[static_cast<size_t>(i)];
}
