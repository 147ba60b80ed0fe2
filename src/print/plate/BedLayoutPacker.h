#pragma once

#include "print/plate/BedLayoutGenes.h"
#include "print/plate/BedSkyline.h"

#include "geometry/LetterModel.h"

#include "engine/math/Vec2.h"

#include <cstdint>
#include <random>
#include <vector>

// Lays the footprints of a task's letters out on the bed for printing one letter after another: a
// genetic search over the order in which footprints are placed and which of them are turned by 90
// degrees, keeping the filled part of the bed as low as possible. Each order becomes positions through
// a skyline placement. A footprint is a letter's body box grown by the extruder margins. Construct, run
// once, read the placements.
class BedLayoutPacker {
public:
    // One footprint to place, for one model index of the input list. Millimetres.
    struct Item {
        float width = 0.0f;
        float depth = 0.0f;
        float aspect = 0.0f;
        float area = 0.0f;
        int32_t modelIndex = -1;
        // Mostly area; the seed layout places large footprints first.
        float score = 0.0f;
    };

    // A candidate layout and, after evaluation, where its footprints went and how well it fills the bed.
    struct Individual {
        // Item numbers in placement order, negative for a turned item (model indices in getPlacements).
        LayoutGenes genes;
        // Per gene, whether its footprint is turned; filled by getPlacements only.
        std::vector<bool> turned;
        float fillRatio = 0.0f;
        // The highest level the footprints reach.
        float topLevel = 0.0f;
        int segmentCount = 0;
        // Per gene, the lower left corner of its footprint.
        std::vector<engine::Vec2> placements;
    };

    using Segment = SkylineSegment;

    // Items for the listed models' body boxes. The bed is plateWidth by plateDepth around the origin; the
    // strip used is plateWidth + marginX - sideAllowance wide; each footprint is the box grown by marginX
    // along x and marginY along y.
    BedLayoutPacker(const std::vector<LetterModel>& models, const std::vector<int32_t>& modelIndices,
                    float plateWidth, float plateDepth, float marginX, float marginY, float sideAllowance);

    const std::vector<Item>& items() const { return _items; }
    int populationSize() const { return _populationSize; }
    int generations() const { return _generations; }
    float stripWidth() const { return _stripWidth; }

    // Builds the first population and evolves it over generations() generations; nothing without items.
    void run(std::mt19937& engine);
    void run(std::mt19937& engine, int generations);

    // The best layout found, its genes replaced by model indices and the turned flags filled; an empty
    // layout before run or without items.
    Individual getPlacements() const;

private:
    Individual makeIndividual(int index, LayoutRandom& random) const;
    void evolve(LayoutRandom& random);
    void breed(const std::vector<int32_t>& parents, bool prefix, std::vector<Individual>& children,
               LayoutRandom& random) const;
    void evaluate(Individual& individual) const;

    std::vector<Item> _items;
    float _plateDepth;
    float _marginX;
    float _marginY;
    float _stripWidth;
    int _populationSize;
    int _generations;
    std::vector<Individual> _population;
};
