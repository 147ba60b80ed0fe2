#pragma once

#include "geometry/OutlinePaths.h"

// Contours that touch at a point, as a font draws a stroke's corner on another stroke's edge: the filled
// shape is one, but its boundary pinches there, and walls built along it would join the two contours. Such
// contours are parted by an inset far below what a printer resolves; contours that do not touch are left
// as they are.

// How far the filled area is inset where its contours touch, in outline units.
inline constexpr ClipperLibX::cInt kTouchPartingUnits = 10;

// Whether a corner of one contour lies exactly on an edge or a corner of another, or on an edge or a corner
// of its own that does not end at it; with `within` above 0, whether it comes that close (in units) to one,
// as the tip of a spike narrower than that comes to the edge that leads to it. The search is charged to the
// build's work in force; false when that runs out (the build then stops).
bool contoursTouch(const Paths& contours, ClipperLibX::cInt within = 0);

// The filled area of the contours (outer contours counter-clockwise, holes clockwise) inset by
// kTouchPartingUnits with mitred corners, charged to the build's work as other offsets are; false with an empty
// output on coordinates out of range or when the work in force cannot pay it.
bool partTouchingContours(const Paths& contours, Paths& parted);
