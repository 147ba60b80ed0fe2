#pragma once

#include "geometry/MeshData.h"
#include "geometry/OutlinePaths.h"

#include <deque>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

// The offsets and flat rings of one letter, each worked out once: the parts of a letter offset the same
// contours by the same distances again and again (the top and the bottom of a letter without lean start
// from the same contours, a ring stack ends on the ring its caller made already). Results are found by
// the contours' points, not by the objects, and stay valid as long as the cache. One cache serves one
// thread; a build gives every character a builder and so a cache of its own.
class RingCache {
public:
    RingCache() = default;
    // Not copyable: the cache also knows its own contours by their addresses. A move keeps them.
    RingCache(const RingCache&) = delete;
    RingCache& operator=(const RingCache&) = delete;
    RingCache(RingCache&&) = default;
    RingCache& operator=(RingCache&&) = default;

    // As offsetContours: the contours offset by d mm, clean-up 0.05 mm.
    const Paths& offset(const Paths& contours, float d);
    // As clipperOffsetPaths with truncate(d * 1000) units and the given clean-up; empty for an unusable
    // distance or clean-up.
    const Paths& offset(const Paths& contours, float d, float cleanUpMm);
    // As offset, with d mm formed in double precision (sums such as pen width + 0.3): truncate(d * 1000) units,
    // clean-up 0.05 mm.
    const Paths& offsetExact(const Paths& contours, double d);
    // As clipperOffsetPaths by whole units.
    const Paths& offsetByUnits(const Paths& contours, ClipperLibX::cInt units, float cleanUpMm);
    // Works out offset(contours, d) for every distance not known yet, side by side on up to `threads`
    // threads (as base::runTasks counts them), so that the calls that follow find them; nothing where that
    // comes to one thread. When the build's work cannot pay them all, it ends before any runs.
    void prepareOffsets(const Paths& contours, const std::vector<float>& distances, unsigned threads);
    // As triangulateRing: the mesh gets a copy of the remembered triangulation and stays as it is on failure.
    bool flatRing(const Paths& a, const Paths& b, MeshData& mesh);
    // The cache's own copy of the contours: offsets of it are then found by its address, without going
    // through its points again. Valid as long as the cache.
    const Paths& remembered(const Paths& contours);
    // Forgets everything; references handed out before become invalid.
    void clear();

private:
    // Index of the remembered contours with the same points, remembering a copy when there is none.
    size_t contoursIndex(const Paths& contours);
    // Index of the remembered contours with the same points as the given ones, which are kept when new.
    size_t remember(Paths&& contours);
    // Index of remembered contours with the same points and hash; NOT_REMEMBERED when there are none.
    size_t findRemembered(const Paths& contours, size_t hash) const;
    // Keeps new contours under their hash and address.
    size_t add(Paths&& contours, size_t hash);
    // (contours, distance in units, clean-up in units) of an offset.
    using OffsetKey = std::tuple<size_t, float, ClipperLibX::cInt>;
    // Remembers the offset found for the key; the index of the result.
    size_t keepOffset(const OffsetKey& key, Paths&& result);

    struct FlatRing {
        bool built = false;
        MeshData mesh;
    };

    // Every contour set met, once per set of points; the deque keeps references valid as it grows.
    std::deque<Paths> m_contours;
    std::unordered_map<const Paths*, size_t> m_indexByAddress;
    std::unordered_multimap<size_t, size_t> m_indicesByHash;
    // Offsets to the index of their result.
    std::map<OffsetKey, size_t> m_offsets;
    std::map<std::pair<size_t, size_t>, FlatRing> m_flatRings;
};
