/*
 * Estimates move time by replaying moves the way firmware plans them. addMove turns each move
 * after the first into a block with a nominal speed, an acceleration, a junction-limited entry
 * speed and a first trapezoid. totalTime then runs the reverse pass, the forward pass and a
 * trapezoid recalculation, in that order, on the stored blocks. It then sums each block's
 * accelerate, cruise and decelerate times. totalTime changes the blocks in place.
 */
#include "slicing/PrintTimeEstimator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks that no move has been seen yet; only x is checked.
constexpr float kNoPosition = std::numeric_limits<float>::max();
constexpr float kMinimumPlannerSpeed = 2.0f;
constexpr float kAcceleration = 2000.0f;
constexpr float kZAcceleration = 200.0f;
constexpr float kEAcceleration = 4000.0f;
// Per-axis speed caps in x, y, z, e order, in the same per-second units as feed / 60.
constexpr std::array<float, 4> kAxisSpeedCaps = {18000.0f, 18000.0f, 6000.0f, 12000.0f};
constexpr float kXyJerk = 20.0f;
constexpr float kZJerk = 10.0f;
constexpr float kEJerk = 30.0f;

// Speed a block may start or end at with no junction: half the xy jerk, lowered to half the z jerk
// when z moves faster than that, or to half the e jerk likewise, and never above feed. For
// example, a z speed of 8 gives 5.
float safeSpeed(const std::array<float, 4>& speed, float feed)
{
    float safe = kXyJerk / 2.0f;
    if (std::fabs(speed[2]) > kZJerk / 2.0f)
        safe = kZJerk / 2.0f;
    if (std::fabs(speed[3]) > kEJerk / 2.0f)
        safe = std::min(safe, kEJerk / 2.0f);
    return std::min(safe, feed);
}

// Starts from the xy acceleration. If the z share of the length would push z past its limit, the
// whole block uses the z acceleration. For example, a z delta of 1 over a length of 2 gives 1000 >
// 200, so a = 200.
float acceleration(const std::array<float, 4>& absDeltas, float length)
{
    float a = kAcceleration;
    if (absDeltas[2] / length * kAcceleration > kZAcceleration)
        a = kZAcceleration;
    if (absDeltas[3] / length * a > kEAcceleration)
        a = kEAcceleration;
    return a;
}

// Each phase follows v² = u² + 2ad, so its time is (v − u) / a. Cruise time is the plateau
// distance over the nominal speed. Deceleration is timed backwards from the final rate.
float blockTime(const PlannerBlock& block)
{
    const float a = block.acceleration;
    const float accelerating =
        (std::sqrt(block.initialRate * block.initialRate + 2.0f * a * block.accelerateUntil) - block.initialRate) / a;
    const float cruising = (block.decelerateAfter - block.accelerateUntil) / block.nominalSpeed;
    const float decelerating = (std::sqrt(block.finalRate * block.finalRate +
                                          2.0f * a * (block.length - block.decelerateAfter)) -
                                block.finalRate) /
                               a;
    return accelerating + cruising + decelerating;
}

} // namespace

// Finds the distance to accelerate from the entry speed to nominal and the distance to decelerate
// from nominal to the exit speed. Zero acceleration makes both distances zero.
void calculateTrapezoid(PlannerBlock& block, float entryFactor, float exitFactor)
{
    const float nominal = block.nominalSpeed;
    const float a = block.acceleration;
    block.initialRate = nominal * entryFactor;
    block.finalRate = nominal * exitFactor;
    const float initial2 = block.initialRate * block.initialRate;
    const float final2 = block.finalRate * block.finalRate;
    const float nominal2 = nominal * nominal;
    float accelerateDistance = a != 0.0f ? (nominal2 - initial2) / (2.0f * a) : 0.0f;
    const float decelerateDistance = a != 0.0f ? (final2 - nominal2) / (-2.0f * a) : 0.0f;
    float plateau = block.length - accelerateDistance - decelerateDistance;
    // If the block is too short to reach nominal, acceleration ends where the two curves meet. For
    // example, nominal 100, a 2000, entry and exit 0, length 2 gives 2.5 + 2.5 > 2, so
    // accelerateUntil becomes 8000 / 8000 = 1.
    if (plateau < 0.0f) {
        accelerateDistance = a != 0.0f ? (2.0f * a * block.length - initial2 + final2) / (4.0f * a) : 0.0f;
        accelerateDistance = std::clamp(accelerateDistance, 0.0f, block.length);
        plateau = 0.0f;
    }
    block.accelerateUntil = accelerateDistance;
    block.decelerateAfter = accelerateDistance + plateau;
}

PrintTimeEstimator::PrintTimeEstimator()
{
    // With no position set, the first addMove only records where the moves start.
    _previousPosition[0] = kNoPosition;
}

void PrintTimeEstimator::addMove(const GcodeMove& move)
{
    const std::array<float, 4> position = {move.position.x, move.position.y, move.position.z,
                                           static_cast<float>(move.e)};
    if (_previousPosition[0] == kNoPosition) {
        _previousPosition = position;
        return;
    }
    PlannerBlock block;
    for (int axis = 0; axis < 4; ++axis) {
        block.deltas[axis] = position[axis] - _previousPosition[axis];
        block.absDeltas[axis] = std::fabs(block.deltas[axis]);
    }
    // A move that changes no axis adds no block and leaves the previous speed and position
    // unchanged.
    if (block.absDeltas == std::array<float, 4>{})
        return;
    // Turns feed per minute into per second, with a floor at the minimum planner speed.
    float feed = std::max(move.feed / 60.0f, kMinimumPlannerSpeed);
    float length = std::sqrt(block.deltas[0] * block.deltas[0] + block.deltas[1] * block.deltas[1] +
                             block.deltas[2] * block.deltas[2]);
    // An extrude-only move is measured by its filament distance.
    if (length == 0.0f)
        length = block.absDeltas[3];

    std::array<float, 4> speed;
    // All axes are scaled by one factor, so the axis furthest over its cap ends at the cap. For
    // example, an x speed of 24000 gives a factor of 0.75.
    float speedFactor = 1.0f;
    for (int axis = 0; axis < 4; ++axis) {
        speed[axis] = block.deltas[axis] * feed / length;
        if (std::fabs(speed[axis]) > kAxisSpeedCaps[axis])
            speedFactor = std::min(speedFactor, kAxisSpeedCaps[axis] / std::fabs(speed[axis]));
    }
    if (speedFactor < 1.0f) {
        for (float& axisSpeed : speed)
            axisSpeed *= speedFactor;
        feed *= speedFactor;
    }

    const float a = acceleration(block.absDeltas, length);
    const float safe = safeSpeed(speed, feed);
    float junctionLimit = safe;
    // At a junction, the change in xy velocity is checked against the xy jerk, and the z and e
    // changes against their own jerks. The smallest ratio scales feed, and the result never
    // exceeds the previous block's nominal speed. For example, an xy change of 40 gives 0.5 ×
    // feed.
    if (!_blocks.empty() && _previousNominalSpeed > 0.0001f) {
        const float dvx = speed[0] - _previousSpeed[0];
        const float dvy = speed[1] - _previousSpeed[1];
        const float jerk = std::sqrt(dvx * dvx + dvy * dvy);
        float factor = jerk > kXyJerk ? kXyJerk / jerk : 1.0f;
        const float dvz = std::fabs(speed[2] - _previousSpeed[2]);
        if (dvz > kZJerk)
            factor = std::min(factor, kZJerk / dvz);
        const float dve = std::fabs(speed[3] - _previousSpeed[3]);
        if (dve > kEJerk)
            factor = std::min(factor, kEJerk / dve);
        junctionLimit = std::min(_previousNominalSpeed, factor * feed);
    }
    // The fastest speed this block can reach from the minimum planner speed over its length.
    const float allowableSpeed = std::sqrt(kMinimumPlannerSpeed * kMinimumPlannerSpeed + 2.0f * a * length);

    block.recalculate = true;
    block.nominalSpeed = feed;
    block.entrySpeed = std::min(junctionLimit, allowableSpeed);
    block.maxEntrySpeed = junctionLimit;
    block.nominalLength = allowableSpeed >= feed ? 1.0f : 0.0f;
    block.length = length;
    block.acceleration = a;
    block.largestAxisDelta = *std::max_element(block.absDeltas.begin(), block.absDeltas.end());

    _previousSpeed = speed;
    _previousPosition = position;
    _previousNominalSpeed = feed;

    // The first trapezoid enters at the entry speed and exits at the safe speed; the passes in
    // totalTime redo it.
    calculateTrapezoid(block, block.entrySpeed / feed, safe / feed);
    _blocks.push_back(block);
}

float PrintTimeEstimator::totalTime()
{
    reversePass();
    forwardPass();
    recalculateTrapezoids();
    float seconds = 0.0f;
    for (const PlannerBlock& block : _blocks)
        seconds += blockTime(block);
    return seconds;
}

void PrintTimeEstimator::reversePass()
{
    if (_blocks.size() < 3)
        return;
    // Skips the first and the last block. A block may enter faster when it can still slow to the
    // next block's entry over its length; otherwise it takes its maximum entry speed.
    for (size_t i = _blocks.size() - 2; i >= 1; --i) {
        PlannerBlock& block = _blocks[i];
        const PlannerBlock& next = _blocks[i + 1];
        if (block.entrySpeed == block.maxEntrySpeed)
            continue;
        if (block.nominalLength == 0.0f && block.maxEntrySpeed > next.entrySpeed)
            block.entrySpeed = std::min(block.maxEntrySpeed,
                                        std::sqrt(next.entrySpeed * next.entrySpeed +
                                                  2.0f * block.acceleration * block.length));
        else
            block.entrySpeed = block.maxEntrySpeed;
        block.recalculate = true;
    }
}

void PrintTimeEstimator::forwardPass()
{
    for (size_t i = 1; i < _blocks.size(); ++i) {
        const PlannerBlock& previous = _blocks[i - 1];
        PlannerBlock& block = _blocks[i];
        // When the previous block cannot reach nominal speed and entered slower, this block's
        // entry is capped at what the previous block can accelerate to over its length.
        if (previous.nominalLength != 0.0f || previous.entrySpeed >= block.entrySpeed)
            continue;
        const float candidate =
            std::min(block.entrySpeed, std::sqrt(previous.entrySpeed * previous.entrySpeed +
                                                 2.0f * previous.acceleration * previous.length));
        if (candidate != block.entrySpeed) {
            block.entrySpeed = candidate;
            block.recalculate = true;
        }
    }
}

void PrintTimeEstimator::recalculateTrapezoids()
{
    if (_blocks.empty())
        return;
    // A block is redone when it or the next block changed, and it exits at the next block's entry
    // speed.
    for (size_t i = 0; i + 1 < _blocks.size(); ++i) {
        PlannerBlock& block = _blocks[i];
        const PlannerBlock& next = _blocks[i + 1];
        if (!block.recalculate && !next.recalculate)
            continue;
        calculateTrapezoid(block, block.entrySpeed / block.nominalSpeed, next.entrySpeed / block.nominalSpeed);
        block.recalculate = false;
    }
    PlannerBlock& last = _blocks.back();
    // The last block ends at the minimum planner speed.
    calculateTrapezoid(last, last.entrySpeed / last.nominalSpeed, kMinimumPlannerSpeed / last.nominalSpeed);
    last.recalculate = false;
}
