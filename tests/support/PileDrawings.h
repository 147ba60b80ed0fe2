#pragma once

// Outlines lying on one another and copies a little aside, the drawings whose union the clipping count must
// follow in every orientation and filling: blends of bars, bars a few micrometres apart, a text copied a
// little to the right again and again. Shared by the clipping count's tests and the import benchmark.
#include "geometry/OutlinePaths.h"
#include "support/GlyphOutlines.h"

#include <algorithm>
#include <cstdlib>

namespace pile {

using ClipperLibX::cInt;

// Thin bars `length` long and `width` wide lying along x, each starting `apart` units right of the last and
// all ending at one place: their long sides lie on one another.
inline Paths barsALittleApart(int count, cInt apart, cInt length = 70000, cInt width = 1000)
{
    Paths paths;
    for (cInt i = 0; i < count; ++i)
        paths.push_back({{apart * i, 0}, {length, 0}, {length, width}, {apart * i, width}});
    return paths;
}

// A blend of equal bars `width` wide standing at one place on one baseline, each `step` taller than the last.
inline Paths barsOfSteppedHeights(int count, cInt step = 500, cInt width = 20000, cInt first = 5000)
{
    Paths paths;
    for (cInt i = 0; i < count; ++i)
        paths.push_back({{0, 0}, {width, 0}, {width, first + step * i}, {0, first + step * i}});
    return paths;
}

// A blend of bars 20 mm wide on one baseline, each 0.5 mm right of and 0.1 mm taller than the last.
inline Paths barsOnABaseline(int count)
{
    Paths paths;
    for (cInt i = 0; i < count; ++i)
        paths.push_back({{500 * i, 0}, {500 * i + 20000, 0}, {500 * i + 20000, 5000 + 100 * i}, {500 * i, 5000 + 100 * i}});
    return paths;
}

// A square of 10 mm pasted in place `count` times.
inline Paths squaresInPlace(int count)
{
    return Paths(static_cast<size_t>(count), Path{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}});
}

// `copies` copies of the outlines, each `dx` units right of the last.
inline Paths shiftedCopies(const Paths& outlines, int copies, cInt dx)
{
    Paths paths;
    for (cInt copy = 0; copy < copies; ++copy)
        for (Path path : outlines) {
            for (IntPoint& point : path)
                point.X += dx * copy;
            paths.push_back(std::move(path));
        }
    return paths;
}

// A text of block letters given an extruded look: copies of its outlines (20 mm high, a point at least every
// 0.1 mm as a drawing program writes them), each 0.25 mm right of the last. Their edges cross one another
// thousands of times, and their horizontal strokes lie on one another.
inline Paths shiftedTextCopies(int copies, const char* text = "EXTRUDED SIGN LETTERS")
{
    const OutlineGroups letters = testsupport::glyphOutlines(testsupport::glyphFontPath(), text, 20.0f);
    Paths outlines;
    for (const Paths& character : letters)
        for (const Path& contour : character) {
            Path thinned;
            IntPoint last{contour.back().X + 1000, 0};
            for (const IntPoint& point : contour)
                if (std::abs(point.X - last.X) + std::abs(point.Y - last.Y) >= 100)
                    thinned.push_back(last = point);
            outlines.push_back(std::move(thinned));
        }
    return shiftedCopies(outlines, copies, 250);
}

// The outlines turned by `quarterTurns` times 90 degrees counter-clockwise about the origin, after a mirror
// image across the y axis when `mirrored`.
inline Paths turned(Paths paths, int quarterTurns, bool mirrored = false)
{
    for (Path& path : paths)
        for (IntPoint& point : path) {
            if (mirrored)
                point.X = -point.X;
            for (int turn = 0; turn < (quarterTurns % 4 + 4) % 4; ++turn)
                point = {-point.Y, point.X};
        }
    return paths;
}

// Every other outline drawn the other way round.
inline Paths reversedByTurns(Paths paths)
{
    for (size_t i = 1; i < paths.size(); i += 2)
        std::reverse(paths[i].begin(), paths[i].end());
    return paths;
}

} // namespace pile
