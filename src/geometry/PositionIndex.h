#pragma once

#include "engine/math/Vec3.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Hash of three coordinates given by their bit patterns.
inline size_t mixCoordinateBits(uint64_t x, uint64_t y, uint64_t z)
{
    const uint64_t h = (x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^ (z * 0x165667B19E3779F9ULL);
    return static_cast<size_t>(h ^ (h >> 29));
}

// Ids of exact positions in one flat open-addressed table: no allocation per entry, and the table's memory
// is reused by the thread's next index. Positions compare as floats do (-0 equals +0; a NaN position never
// finds an earlier one).
class PositionIndex {
public:
    explicit PositionIndex(size_t expectedCount);
    ~PositionIndex();
    PositionIndex(const PositionIndex&) = delete;
    PositionIndex& operator=(const PositionIndex&) = delete;

    // The id stored for the position, or `id` after storing it for the position.
    int32_t findOrAdd(const engine::Vec3& position, int32_t id)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        Slot& slot = slotFor(position);
        if (slot.id >= 0)
            return slot.id;
        slot = {position, id};
        ++m_count;
        return id;
    }
    size_t size() const { return m_count; }

private:
    struct Slot {
        engine::Vec3 position;
        int32_t id = -1;
    };

    static size_t hash(const engine::Vec3& position)
    {
        // Adding zero turns -0 into +0, so that equal positions hash alike.
        return mixCoordinateBits(std::bit_cast<uint32_t>(position.x + 0.0f), std::bit_cast<uint32_t>(position.y + 0.0f),
                                 std::bit_cast<uint32_t>(position.z + 0.0f));
    }

    void grow();

    Slot& slotFor(const engine::Vec3& position)
    {
        for (size_t i = hash(position) & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.id < 0 || slot.position == position)
                return slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};
