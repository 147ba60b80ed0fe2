#include "geometry/PositionIndex.h"

#include <bit>

using engine::Vec3;

namespace {

size_t tableSizeFor(size_t count) { return std::bit_ceil(count * 2 + 16); }

} // namespace

PositionIndex::PositionIndex(size_t expectedCount)
    : m_slots(tableSizeFor(expectedCount)), m_mask(m_slots.size() - 1)
{
}

size_t PositionIndex::hash(const Vec3& position)
{
    // Adding zero turns -0 into +0, so that equal positions hash alike.
    const uint64_t x = std::bit_cast<uint32_t>(position.x + 0.0f);
    const uint64_t y = std::bit_cast<uint32_t>(position.y + 0.0f);
    const uint64_t z = std::bit_cast<uint32_t>(position.z + 0.0f);
    return mixCoordinateBits(x, y, z);
}

PositionIndex::Slot& PositionIndex::slotFor(const Vec3& position)
{
    for (size_t i = hash(position) & m_mask;; i = (i + 1) & m_mask) {
        Slot& slot = m_slots[i];
        if (slot.id < 0 || slot.position == position)
            return slot;
    }
}

int32_t PositionIndex::findOrAdd(const Vec3& position, int32_t id)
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

void PositionIndex::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old)
        if (slot.id >= 0)
            slotFor(slot.position) = slot;
}
