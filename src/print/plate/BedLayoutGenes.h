#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// A layout order: each gene is an item number, negated when that item is placed turned by 90 degrees.
using LayoutGenes = std::vector<int32_t>;

// Uniform draws for the bed layout search. Each draw takes 15 bits of the engine's output, so u lies in
// [0, 1] (both ends included) and a seed gives the same draws with every standard library.
class LayoutRandom {
public:
    explicit LayoutRandom(std::mt19937& engine) : _engine(engine) {}

    double next() { return static_cast<double>(_engine() >> 17) / 32767.0; }
    // next() * scale + offset truncated toward zero, for the search's whole-number picks.
    int32_t pick(double scale, double offset) { return static_cast<int32_t>(next() * scale + offset); }

private:
    std::mt19937& _engine;
};

// The program's engine for the layout search, seeded from the clock (tests seed their own).
inline std::mt19937 clockSeededEngine()
{
    return std::mt19937(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

// 0 ... count-1 shuffled: entry i swaps with a pick from i ... count-1.
std::vector<int32_t> randomPermutation(int32_t count, LayoutRandom& random);

// Two children from the first genes of one parent (the same random cut for both), completed by the other
// parent's genes whose items they still lack, in that parent's order.
std::pair<LayoutGenes, LayoutGenes> prefixCrossover(const LayoutGenes& a, const LayoutGenes& b, LayoutRandom& random);

// Two children from a random run of one parent's genes, completed by all the other parent's missing items;
// an empty run gives a copy of the other parent.
std::pair<LayoutGenes, LayoutGenes> segmentCrossover(const LayoutGenes& a, const LayoutGenes& b,
                                                     LayoutRandom& random);

// Swaps a gene of the first half with one of the second half; fewer than two genes stay as they are.
void swapMutation(LayoutGenes& genes, LayoutRandom& random);

// Turns every item from a random position to the end by negating its gene.
void turnMutation(LayoutGenes& genes, LayoutRandom& random);
