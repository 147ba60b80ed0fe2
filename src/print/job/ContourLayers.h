#pragma once

#include "geometry/OutlineSet.h"

#include <atomic>
#include <vector>

class LetterModel;

namespace print {

struct PrintParams;

// One layer of a letter's contour file: its top and the outline records cut there. A record's kind is the
// flag of its loops (1 part of a ring region, 0 a plain line).
struct ContourLayer {
    float z = 0.0f; // the layer's top, mm
    // The layer repeats the loops of the one below (never set by this program).
    bool useLastLayer = false;
    std::vector<OutlineShape> shapes;

    // The loops the file carries for this layer: the paths that have points.
    int loopNum() const;
};

// The letter's contour layers at the given tops (µm), bottom first: its lowest outline record, made into
// its print region, at the first top, then the records cut at every further top (a cut that finds nothing
// adds no layer). None when the letter's lowest record starts above the bed or there is no top. Works on
// a copy of the letter's records. A set `cancelled` flag stops the cutting, leaving the layers so far.
std::vector<ContourLayer> buildContourLayers(const LetterModel& letter, const std::vector<int>& topsUm,
                                             const std::atomic<bool>* cancelled = nullptr);

// A letter turned upside down on the plate: every z becomes firstTop + bodyTop - z, and the order is
// reversed so that the layers rise again.
void turnLayersOver(std::vector<ContourLayer>& layers, float firstTopMm, float bodyTopMm);

// In contour mode with a brim, the brim tab loops of each record of the first layer, added to it as plain
// records.
void addBrimTabs(ContourLayer& first, const PrintParams& params);

} // namespace print
