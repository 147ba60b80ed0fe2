/*
 * Builds and enlarges the table behind PositionIndex. The constructor sizes it from the expected
 * count, and grow doubles it and puts every filled slot back in, since a slot's place depends on
 * the mask.
 */
#include "geometry/PositionIndex.h"

#include "base/ThreadScratch.h"

#include <bit>

using engine::Vec3;

namespace {

// A power of two, so m_mask can pick a slot: an expected count of 10 gives bit_ceil(36) = 64
// slots.
size_t tableSizeFor(size_t count) { return std::bit_ceil(count * 2 + 16); }

} // namespace

PositionIndex::PositionIndex(size_t expectedCount) : m_slots(base::ThreadScratch<Slot>::take())
{
    m_slots.assign(tableSizeFor(expectedCount), Slot());
    m_mask = m_slots.size() - 1;
}

PositionIndex::~PositionIndex() { base::ThreadScratch<Slot>::giveBack(std::move(m_slots)); }

void PositionIndex::grow()
{
    std::vector<Slot> old = base::ThreadScratch<Slot>::take();
    old.assign(m_slots.size() * 2, Slot());
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old)
        if (slot.id >= 0)
            slotFor(slot.position) = slot;
    base::ThreadScratch<Slot>::giveBack(std::move(old));
}
