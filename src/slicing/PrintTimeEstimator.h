#pragma once

#include "slicing/GcodeMove.h"

#include <array>
#include <vector>

// One planned move of the look-ahead planner.
struct PlannerBlock {
    bool recalculate = false;
    float accelerateUntil = 0.0f;
    float decelerateAfter = 0.0f;
    float initialRate = 0.0f;
    float finalRate = 0.0f;
    float entrySpeed = 0.0f;
    float maxEntrySpeed = 0.0f;
    float nominalLength = 0.0f;  // 1 when the block reaches its nominal speed from the minimum planner speed
    float nominalSpeed = 0.0f;
    float largestAxisDelta = 0.0f;
    float length = 0.0f;
    float acceleration = 0.0f;
    std::array<float, 4> deltas{};
    std::array<float, 4> absDeltas{};
};

// Computes the block's trapezoid from entry and exit speeds given as fractions of its nominal speed.
void calculateTrapezoid(PlannerBlock& block, float entryFactor, float exitFactor);

// Replays the moves of one extruder the way printer firmware plans them (trapezoidal profiles, junction limits
// from per-axis jerk, backward and forward passes) to estimate their time.
class PrintTimeEstimator {
public:
    PrintTimeEstimator();

    void reserve(size_t moves) { _blocks.reserve(moves); }
    void addMove(const GcodeMove& move);
    // Planned time in seconds.
    float totalTime();

    void reversePass();
    void forwardPass();
    void recalculateTrapezoids();

    const std::vector<PlannerBlock>& blocks() const { return _blocks; }

private:
    std::array<float, 4> _previousSpeed{};
    std::array<float, 4> _previousPosition{};
    float _previousNominalSpeed = 0.0f;
    std::vector<PlannerBlock> _blocks;
};
