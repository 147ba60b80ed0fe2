#pragma once

#include "engine/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Ids of exact positions in one flat open-addressed table: no allocation per entry. Positions compare as
// floats do (-0 equals +0; a NaN position never finds an earlier one).
class PositionIndex {
public:
    explicit PositionIndex(size_t expectedCount);

    // The id stored for the position, or `id` after storing it for the position.
    int32_t findOrAdd(const engine::Vec3& position, int32_t id);
    size_t size() const { return m_count; }

private:
    struct Slot {
        engine::Vec3 position;
        int32_t id = -1;
    };

    static size_t hash(const engine::Vec3& position);
    void grow();
    Slot& slotFor(const engine::Vec3& position);

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};
