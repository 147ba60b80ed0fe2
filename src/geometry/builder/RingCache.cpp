/*
 * Stores each distinct contour set once, under an index, together with offsets and flat-ring
 * triangulations worked out from those sets. contoursIndex looks a set up first by address, which
 * only hits for the cache's own copies, and then by a hash of its points checked for equality; a
 * set that is new is copied in. Offsets are keyed by source index, distance in units and clean-up
 * in units. Their results are stored as contour sets too, so an offset of a returned offset is
 * found by its address. prepareOffsets fills in missing keys in parallel so that later offset
 * calls find them.
 */
#include "geometry/builder/RingCache.h"

#include "base/TaskPool.h"
#include "geometry/BuildWork.h"
#include "geometry/builder/ContourOffset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Mixes each path's point count and then its coordinates by xor-then-multiply, so equal point sets
// hash equally; the count keeps [a][b,c] apart from [a,b][c].
size_t contoursHash(const Paths& contours)
{
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
    for (const Path& path : contours) {
        mix(path.size());
        for (const IntPoint& point : path) {
            mix(static_cast<uint64_t>(point.X));
            mix(static_cast<uint64_t>(point.Y));
        }
    }
    return static_cast<size_t>(hash);
}

constexpr size_t NOT_REMEMBERED = static_cast<size_t>(-1);

} // namespace

const Paths& RingCache::offset(const Paths& contours, float d) { return offset(contours, d, CLEAN_UP_MM); }

const Paths& RingCache::offset(const Paths& contours, float d, float cleanUpMm)
{
    ClipperLibX::cInt units = 0;
    // An unusable distance still returns a remembered empty set, so every returned reference
    // points into m_contours and lives as long as the cache.
    if (!mmToUnits(d, units))
        return m_contours[remember(Paths())];
    return offsetByUnits(contours, units, cleanUpMm);
}

const Paths& RingCache::offsetByUnits(const Paths& contours, ClipperLibX::cInt units, float cleanUpMm)
{
    ClipperLibX::cInt cleanUpUnits = 0;
    if (!mmToUnits(cleanUpMm, cleanUpUnits))
        return m_contours[remember(Paths())];
    // The key holds the unit count as a float, the same form prepareOffsets uses, so results it
    // prepared are found here.
    const float distance = static_cast<float>(units);
    const OffsetKey key{contoursIndex(contours), distance, cleanUpUnits};
    const auto known = m_offsets.find(key);
    if (known != m_offsets.end())
        return m_contours[known->second];
    Paths out;
    clipperOffsetPaths(contours, out, distance, cleanUpMm);
    // The result is remembered by its points, so an offset equal to a set already known shares
    // that set's index.
    return m_contours[keepOffset(key, std::move(out))];
}

void RingCache::prepareOffsets(const Paths& contours, const std::vector<float>& distances, unsigned threads)
{
    ClipperLibX::cInt cleanUpUnits = 0;
    if (!mmToUnits(CLEAN_UP_MM, cleanUpUnits))
        return;
    const size_t source = contoursIndex(contours);
    std::vector<float> missing;
    long long work = 0;
    for (const float d : distances) {
        ClipperLibX::cInt units = 0;
        if (!mmToUnits(d, units))
            continue;
        const auto distance = static_cast<float>(units);
        // Only distinct unknown distances are queued: two distances rounding to the same units
        // give one entry.
        if (!m_offsets.contains(OffsetKey{source, distance, cleanUpUnits}) &&
            std::find(missing.begin(), missing.end(), distance) == missing.end()) {
            missing.push_back(distance);
            work += offsetWork(m_contours[source], distance);
        }
    }
    // Each offset is paid as it runs; offsets the build cannot pay all end it before the first runs.
    if (!buildWorkLeft(work) || missing.size() < 2 || (threads == 0 ? base::machineThreadCount() : threads) <= 1)
        return;
    // Each task writes only its own slot, and the maps and deque are touched only after runTasks,
    // back on this thread.
    std::vector<Paths> results(missing.size());
    // No set is added while the tasks run, and the deque never moves existing elements, so this
    // reference stays valid.
    const Paths& remembered = m_contours[source];
    base::runTasks(missing.size(), threads, [&](size_t i) {
        clipperOffsetPaths(remembered, results[i], missing[i], CLEAN_UP_MM);
    });
    for (size_t i = 0; i < missing.size(); ++i)
        keepOffset(OffsetKey{source, missing[i], cleanUpUnits}, std::move(results[i]));
}

size_t RingCache::keepOffset(const OffsetKey& key, Paths&& result)
{
    const size_t index = remember(std::move(result));
    m_offsets.emplace(key, index);
    return index;
}

const Paths& RingCache::offsetExact(const Paths& contours, double d)
{
    // Out of range or not a number: the offset would refuse it; the bound only keeps the cast defined.
    if (!(std::fabs(d) <= 2.0 * static_cast<double>(MAX_OUTLINE_MM)))
        return m_contours[remember(Paths())];
    // Truncation goes toward zero: 0.3049 mm gives 304 units and -0.0015 mm gives -1.
    return offsetByUnits(contours, static_cast<ClipperLibX::cInt>(std::trunc(d * 1000.0)), CLEAN_UP_MM);
}

bool RingCache::flatRing(const Paths& a, const Paths& b, MeshData& mesh)
{
    const auto key = std::make_pair(contoursIndex(a), contoursIndex(b));
    auto found = m_flatRings.find(key);
    if (found == m_flatRings.end()) {
        found = m_flatRings.emplace(key, FlatRing()).first;
        // A failed triangulation is remembered too, with built left false, so later calls fail
        // without trying again.
        found->second.built = triangulateRing(a, b, found->second.mesh);
    }
    if (!found->second.built)
        return false;
    mesh = found->second.mesh;
    return true;
}

const Paths& RingCache::remembered(const Paths& contours) { return m_contours[contoursIndex(contours)]; }

void RingCache::clear()
{
    m_contours.clear();
    m_indexByAddress.clear();
    m_indicesByHash.clear();
    m_offsets.clear();
    m_flatRings.clear();
}

size_t RingCache::contoursIndex(const Paths& contours)
{
    const auto known = m_indexByAddress.find(&contours);
    if (known != m_indexByAddress.end())
        return known->second;
    const size_t hash = contoursHash(contours);
    const size_t index = findRemembered(contours, hash);
    // When the set is new, a copy of the caller's set is stored.
    return index != NOT_REMEMBERED ? index : add(Paths(contours), hash);
}

size_t RingCache::remember(Paths&& contours)
{
    const size_t hash = contoursHash(contours);
    const size_t index = findRemembered(contours, hash);
    return index != NOT_REMEMBERED ? index : add(std::move(contours), hash);
}

size_t RingCache::add(Paths&& contours, size_t hash)
{
    m_contours.push_back(std::move(contours));
    const size_t added = m_contours.size() - 1;
    // push_back on a deque never moves existing elements, so stored addresses stay valid until
    // clear.
    m_indexByAddress.emplace(&m_contours.back(), added);
    m_indicesByHash.emplace(hash, added);
    return added;
}

size_t RingCache::findRemembered(const Paths& contours, size_t hash) const
{
    const auto [first, last] = m_indicesByHash.equal_range(hash);
    // Different sets can share a hash, so the points themselves decide the match.
    for (auto it = first; it != last; ++it)
        if (m_contours[it->second] == contours)
            return it->second;
    return NOT_REMEMBERED;
}
