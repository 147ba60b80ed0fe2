#pragma once

#include "engine/math/OBB2D.h"
#include "engine/math/Vec4.h"
#include "geometry/CSpline.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PointBudget;

// One path element of a drawing page: its subpaths as curve segments in page units (points, y down) and its
// fill rule (0 even-odd, 1 non-zero, 2 positive, 3 negative).
struct SvgPath {
    std::vector<std::vector<CSpline>> subpaths;
    int32_t fillRule = 0;
};

// The value of `key` in a "style" attribute ("fill-rule: evenodd; ..."); empty when the key is absent.
std::string getStyleValue(std::string_view style, std::string_view key);

// What a segment read costs of the drawing's budget besides its points: it is kept until its subpath is
// stored, in a record several times a point's size.
inline constexpr std::size_t kSvgSegmentPointCost = 2;

// How path data is read. By default as SVG reads it: number pairs after a move are lines, and a path whose
// style names no rule fills non-zero. The pages a CorelDRAW import paints write every command out and name
// their rule; they are read as they always were, pairs after a move being further moves and even-odd the rule.
struct SvgPathReading {
    bool pairsAfterMoveAreLines = true;
    int32_t fillRule = 1; // when the style names none
};

// The fill rule a name gives ("evenodd", "nonzero", "positive", "negative"), else `otherwise`.
int32_t fillRuleNamed(std::string_view name, int32_t otherwise);

// Parses the style and path data into `path` (replaced). Straight segments, quadratic and cubic Beziers and
// elliptic arcs; Z, a move after drawn segments and the end of the data each end a subpath. On text it cannot
// read, it reports "parse failed at" with the rest on standard error, keeps what it read before and returns
// false. Numbers are read in the C locale; non-finite and out-of-range numbers are not accepted. Every
// segment's points are spent from `budget` as it is read; when they are not left, reading stops with false.
bool parseSvgPath(std::string_view style, std::string_view data, SvgPath& path, const SvgPathReading& reading,
                  PointBudget& budget);

// Points for comparing extents: every segment's points (control points included), elliptic arcs sampled
// (at most 100,000 points an arc). Every point is spent from `budget` first; none when it runs out.
std::vector<engine::Vec2> flattenSvgPath(const SvgPath& path, PointBudget& budget);
// (min x, min y, max x, max y) of the points; zeros when there are none.
engine::Vec4 svgPathRect(const SvgPath& path, PointBudget& budget);
engine::OBB2D svgPathOBB(const SvgPath& path, PointBudget& budget);
