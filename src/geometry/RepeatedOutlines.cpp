#include "geometry/RepeatedOutlines.h"

#include <algorithm>
#include <numeric>

namespace {

bool pointBefore(const IntPoint& a, const IntPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }

bool pathBefore(const Path& a, const Path& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), pointBefore);
}

// The outline from its smallest point, so that copies starting elsewhere compare equal. An outline through
// its smallest point more than once keeps its start: its copies are then found only when they start alike.
Path fromSmallestPoint(const Path& path)
{
    const auto least = std::min_element(path.begin(), path.end(), pointBefore);
    if (least == path.end() || std::count(path.begin(), path.end(), *least) > 1)
        return path;
    Path rotated(path.size());
    std::rotate_copy(path.begin(), least, path.end(), rotated.begin());
    return rotated;
}

// What copies of an outline have in common: its points from the smallest, and under even-odd filling the
// smaller of its two ways round.
Path copyKey(const Path& path, bool eitherWay)
{
    Path key = fromSmallestPoint(path);
    if (!eitherWay)
        return key;
    Path reversed = fromSmallestPoint(Path(path.rbegin(), path.rend()));
    return pathBefore(reversed, key) ? reversed : key;
}

// The most times an outline of `points` points winds around any point.
long long mostWinding(size_t points) { return static_cast<long long>(points / 2); }

} // namespace

Paths withoutRepeatedOutlines(const Paths& paths, ClipperLibX::PolyFillType fillType)
{
    const bool evenOdd = fillType == ClipperLibX::pftEvenOdd;
    if (paths.size() < 2)
        return paths;
    std::vector<Path> keys;
    keys.reserve(paths.size());
    long long allWinding = 0;
    for (const Path& path : paths) {
        keys.push_back(copyKey(path, evenOdd));
        allWinding += mostWinding(path.size());
    }
    std::vector<size_t> order(paths.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pathBefore(keys[a], keys[b]); });

    std::vector<bool> kept(paths.size(), true);
    bool anyLeftOut = false;
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && keys[order[to]] == keys[order[from]])
            ++to;
        const long long copies = static_cast<long long>(to - from);
        const long long others = allWinding - copies * mostWinding(keys[order[from]].size());
        const long long keep = evenOdd ? copies % 2 : std::min(copies, others + 1);
        // The first copies in the outlines' order are kept.
        for (size_t k = from + static_cast<size_t>(keep); k < to; ++k) {
            kept[order[k]] = false;
            anyLeftOut = true;
        }
        from = to;
    }
    if (!anyLeftOut)
        return paths;
    Paths out;
    for (size_t i = 0; i < paths.size(); ++i)
        if (kept[i])
            out.push_back(paths[i]);
    return out;
}
