#pragma once

#include "geometry/LetterModel.h"

#include "engine/math/AABB.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The printer's bed as the word-by-word layout sees it, whole millimetres: the build width (x) and depth
// (y), and the room the print head needs around a letter along x and y.
struct PrintBed {
    int width = 600;
    int depth = 600;
    int marginX = 0;
    int marginY = 0;
};

// Colours of a letter's footprint box: normal, and overlapping another footprint.
inline constexpr engine::Color4B FOOTPRINT_COLOUR(60, 80, 150, 80);
inline constexpr engine::Color4B FOOTPRINT_OVERLAP_COLOUR(255, 0, 0, 100);

// What the layout keeps clear of the bed's sides, in total over both sides.
inline constexpr float LAYOUT_SIDE_ALLOWANCE = 16.0f;

// Language key of the message shown when a letter is larger than the bed.
inline constexpr const char* LETTER_TOO_LARGE_KEY = "WORDFORWORD_ERR";
// Language key of the message shown when the arranged letters do not all fit on the bed.
inline constexpr const char* LAYOUT_OFF_BED_KEY = "WORDFORWORD_OUT";

// A letter's footprint as first drawn: its body box grown by half of each margin (whole millimetres) on
// both sides.
engine::Rect letterFootprint(const LetterModel& letter, const PrintBed& bed);

// A letter's footprint after arranging: centred on its body box, the box's size plus the margins.
engine::Rect arrangedFootprint(const LetterModel& letter, const PrintBed& bed);

// The footprint between two opposite corners of a footprint box.
engine::Rect footprintBetween(const engine::Vec2& first, const engine::Vec2& second);

// Whether the footprint overlaps any of the others. Both sides are shrunk by 0.0005 mm first, so
// footprints that only touch do not overlap; a footprint whose corners coincide overlaps nothing.
bool footprintOverlapsAny(const engine::Rect& footprint, const std::vector<engine::Rect>& others);

// Where one letter of the task goes.
struct LetterPlacement {
    int32_t modelIndex = -1;
    // Turned by a quarter turn about z before it is moved.
    bool turned = false;
    // The lower left corner of its footprint, the layout's shift included.
    engine::Vec2 corner;
};

// The outcome of arranging a task's letters: the placements in packing order (the task's new order), or
// the language key of the reason nothing may move.
struct WordLayout {
    std::string errorKey;
    std::vector<LetterPlacement> placements;
    // The highest level the footprints reach before the shift, and the shift up along y.
    float topLevel = 0.0f;
    float shift = 0.0f;

    bool ok() const { return errorKey.empty(); }
};

// How far a layout is moved up along y: half the distance from its top to the bed's centre line when it
// ends below that line; nothing when it ends above it or when it reaches down to the bed's front edge.
float layoutShift(float topLevel, int bedDepth);

// Packs the footprints of the task's letters (model indices into `letters`) on the bed. Fails with
// LETTER_TOO_LARGE_KEY when a letter's body box is wider or deeper than the bed. An empty task gives an
// empty layout.
WordLayout arrangeModels(const std::vector<LetterModel>& letters, const std::vector<int32_t>& taskIndices,
                         const PrintBed& bed, std::mt19937& engine);

// Turns and moves the letters of a successful layout into place, gives the task the layout's order and
// makes taskBox the box of the placed letters. An empty layout changes nothing.
void applyWordLayout(const WordLayout& layout, const PrintBed& bed, std::vector<LetterModel>& letters,
                     std::vector<int32_t>& taskIndices, engine::AABB& taskBox);
