/*
 * A per-character cache of contour offsets and ring triangulations: each offset is kept for the
 * rest of the character, while a kept ring band is handed out once and then dropped. clear()
 * empties both caches.
 */
#include "geometry/builder/CharacterMemo.h"

#include "geometry/builder/ContourOffset.h"

#include <algorithm>

Paths CharacterMemo::offset(const Paths& contours, float d) { return remember(contours, d, false); }

Paths CharacterMemo::offsetExact(const Paths& contours, double d) { return remember(contours, d, true); }

Paths CharacterMemo::remember(const Paths& contours, double distance, bool exact)
{
    const auto known = std::find_if(m_offsets.begin(), m_offsets.end(), [&](const Offset& entry) {
        // An entry matches only on the same distance, the same exact flag and equal source
        // contours; the search is linear.
        return entry.distance == distance && entry.exact == exact && entry.source == contours;
    });
    if (known != m_offsets.end())
        return known->result;
    Paths result =
        exact ? offsetContoursExact(contours, distance) : offsetContours(contours, static_cast<float>(distance));
    m_offsets.push_back({contours, distance, exact, result});
    return result;
}

bool CharacterMemo::triangulateRing(const Paths& a, const Paths& b, MeshData& mesh, bool keep)
{
    const auto kept =
        std::find_if(m_rings.begin(), m_rings.end(), [&](const Ring& entry) { return entry.a == a && entry.b == b; });
    if (kept != m_rings.end()) {
        // The kept band is moved out and its entry erased, so only the first repeat of a kept band
        // is served from the cache; a later one is triangulated again.
        mesh = std::move(kept->mesh);
        m_rings.erase(kept);
        return true;
    }
    // The global free function is called here, not this member; on failure nothing is kept.
    if (!::triangulateRing(a, b, mesh))
        return false;
    if (keep)
        m_rings.push_back({a, b, mesh});
    return true;
}

void CharacterMemo::clear()
{
    m_offsets.clear();
    m_rings.clear();
}
