#pragma once

#include "engine/math/Vec2.h"

#include <vector>

// A horizontal piece of the skyline: where the next footprint would sit and how far right it may reach.
struct SkylineSegment {
    float level = 0.0f;
    // How far to the right of startX a footprint may extend at this level.
    float usableWidth = 0.0f;
    float width = 0.0f;
    float startX = 0.0f;
    // The level again, carried along for nothing but inspection.
    float baseLevel = 0.0f;
};

// Fills a strip of the bed upward with footprints, each on the lowest segment of the skyline with room
// for it (leftmost first). The strip runs from x = -stripWidth/2 to stripWidth/2 and up from
// y = -plateDepth/2. Millimetres.
class BedSkyline {
public:
    // Ends closer than this count as touching.
    static constexpr float TOUCH_TOLERANCE = 0.001f;

    // maxRaises bounds how often one footprint may raise the lowest segment in search of room before it
    // goes on top; a skyline of n footprints has at most n + 1 segments, so n + 1 raises mostly suffice.
    BedSkyline(float stripWidth, float plateDepth, int maxRaises);

    // Places a footprint of the given width (x) and depth (y) clear of all placed before and returns its
    // lower left corner. One that finds no room goes on top of all placed before.
    engine::Vec2 place(float footprintWidth, float footprintDepth);
    // Ends the layout: the top level, the fill ratio and the segment count become valid.
    void finish();

    // The highest level reached.
    float topLevel() const { return _topLevel; }
    // Share of the strip below the top level that footprints fill.
    float fillRatio() const { return _fillRatio; }
    int segmentCount() const { return static_cast<int>(_segments.size()); }
    const std::vector<SkylineSegment>& segments() const { return _segments; }

private:
    bool raise(SkylineSegment& segment);
    engine::Vec2 stackOnTop(float footprintDepth);
    void clipUsableWidths(float left, float top, float& rightBound);
    void sortSegments();
    void mergeSegments();
    float wasteBelow(float top) const;

    float _stripWidth;
    float _plateDepth;
    int _maxRaises;
    std::vector<SkylineSegment> _segments;
    // Scratch of mergeSegments: which segments were joined into another.
    std::vector<bool> _absorbed;
    float _topLevel = 0.0f;
    float _fillRatio = 0.0f;
};
