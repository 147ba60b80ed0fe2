#pragma once

#include "geometry/OutlinePaths.h"

// Outlines pasted in place many times: the clipping module cuts and joins every edge against each of its
// copies, in time and memory growing with the cube of the copies (a few hundred copies of a four-point
// outline take half a minute and gigabytes). Copies that cannot change the union are left out before it.

// `paths` less the copies that cannot change their union under the filling: the same points in the same
// cyclic order, from any point. Under even-odd filling an outline run the other way round is a copy too,
// and copies cancel in pairs: an odd number of them leaves one, an even number none. Under the other
// fillings copies of one outline add its winding number again and again: once they outnumber the most
// that all the other outlines together can wind around a point (an outline of n edges winds at most n/2
// times), more of them fill no other point, so that many plus one are kept. The outlines kept stay in their
// order. The union is the same region as that of `paths`.
Paths withoutRepeatedOutlines(const Paths& paths, ClipperLibX::PolyFillType fillType);
