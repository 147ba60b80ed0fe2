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

void PositionIndex::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old)
        if (slot.id >= 0)
            slotFor(slot.position) = slot;
}
