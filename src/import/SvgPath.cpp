/*
 * Parses SVG path data into curve segments and flattens segments into points for comparing
 * extents. parseSvgPath drives PathScanner, which reads command letters and number groups. It also
 * drives PathBuilder, which turns each command into absolute segments held in fixed-size records
 * until a move, a close or the end of the data stores them as one subpath. Every segment is
 * charged to the PointBudget as it is drawn, and flattenSvgPath charges every point again whenever
 * a path is flattened.
 */
#include "import/SvgPath.h"

#include "base/Numbers.h"
#include "geometry/OutlinePaths.h"
#include "geometry/PointBudget.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

using engine::Vec2;
using engine::Vec3;

// Reads the path data: a cursor over the text with commas counting as blanks.
class PathScanner {
public:
    explicit PathScanner(std::string_view text) : _text(text) {}

    void skipBlanks()
    {
        // Commas count as blanks, so "10,20" and "10 20" read alike.
        while (_pos < _text.size() && (base::isAsciiBlank(_text[_pos]) || _text[_pos] == ','))
            ++_pos;
    }
    bool atEnd()
    {
        skipBlanks();
        return _pos >= _text.size();
    }
    // Called only after atEnd has returned false, so _pos is within the text.
    char takeLetter() { return _text[_pos++]; }

    // `count` finite numbers, or nothing with the position unchanged.
    bool numbers(float* out, int count)
    {
        // The position is restored on failure so that the caller can stop repeating a command or
        // report the text from the command's start.
        const size_t start = _pos;
        for (int i = 0; i < count; ++i) {
            if (!number(out[i])) {
                _pos = start;
                return false;
            }
        }
        return true;
    }

    size_t position() const { return _pos; }
    void setPosition(size_t pos) { _pos = pos; }
    std::string_view rest() const { return _text.substr(_pos); }

private:
    bool number(float& value)
    {
        skipBlanks();
        size_t begin = _pos;
        // A lone '+' is skipped because from_chars refuses it: "+5" reads 5, while "+-5" keeps the
        // '+' and fails.
        if (begin < _text.size() && _text[begin] == '+' && begin + 1 < _text.size() && _text[begin + 1] != '-')
            ++begin;
        const char* first = _text.data() + begin;
        const char* last = _text.data() + _text.size();
        // from_chars reads in the C locale and stops at the first character that cannot continue
        // the number: "10-5" reads 10, then -5.
        const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
        if (error != std::errc() || !std::isfinite(value))
            return false;
        _pos = static_cast<size_t>(end - _text.data());
        return true;
    }

    std::string_view _text;
    size_t _pos = 0;
};

// How many numbers one instance of a command reads; 0 for close, nullopt for an unknown letter.
std::optional<int> numberCount(char upper)
{
    switch (upper) {
    // An arc takes rx, ry, rotation, the large-arc and sweep flags, and the end point, as in SVG.
    case 'M': case 'L': case 'T': return 2;
    case 'Z': return 0;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    default: return std::nullopt;
    }
}

// A segment as it is read, kept without a heap block of its own until its subpath is stored: a path of
// millions of segments that runs out of budget costs neither an allocation nor a copy for each of them.
struct ReadSegment {
    int32_t type;
    std::size_t count;
    std::array<Vec2, 5> points;
};

ReadSegment segment(int32_t type, std::initializer_list<Vec2> points)
{
    // `count` records how many of the five slots are used; an arc fills all five.
    ReadSegment read{type, points.size(), {}};
    std::copy(points.begin(), points.end(), read.points.begin());
    return read;
}

// The drawing state while one path's data is read.
class PathBuilder {
public:
    PathBuilder(SvgPath& path, PointBudget& budget) : _path(path), _budget(budget) {}

    // False when the segment's points are not left in the budget.
    bool apply(char letter, float* v)
    {
        const bool relative = letter >= 'a' && letter <= 'z';
        // Lower-case letters are relative, so dx and dy add the current point to every coordinate
        // pair.
        const char upper = relative ? static_cast<char>(letter - 'a' + 'A') : letter;
        const float dx = relative ? _current.x : 0.0f;
        const float dy = relative ? _current.y : 0.0f;
        Vec2 newCubic, newQuad;
        bool keepsCubic = false, keepsQuad = false;
        switch (upper) {
        case 'M':
            storePending();
            // A move stores the subpath drawn so far and remembers its start for Z.
            _current = _start = Vec2(v[0] + dx, v[1] + dy);
            break;
        case 'L': line(Vec2(v[0] + dx, v[1] + dy)); break;
        case 'H': line(Vec2(v[0] + dx, _current.y)); break;
        case 'V': line(Vec2(_current.x, v[0] + dy)); break;
        case 'Z':
            // Z draws no closing segment; it stores the subpath and moves the current point back
            // to the start.
            storePending();
            _current = _start;
            break;
        case 'C':
        case 'S': {
            // S reflects the previous cubic's second control about the current point: current (10,
            // 0) and previous control (8, -2) give (12, 2).
            const Vec2 c1 = upper == 'C' ? Vec2(v[0] + dx, v[1] + dy) : _current * 2.0f - _prevCubic;
            const float* rest = upper == 'C' ? v + 2 : v;
            const Vec2 c2(rest[0] + dx, rest[1] + dy), end(rest[2] + dx, rest[3] + dy);
            draw(segment(SPLINE_BEZIER, {_current, c1, c2, end}), end);
            newCubic = c2;
            keepsCubic = true;
            break;
        }
        case 'Q':
        case 'T': {
            const Vec2 c1 = upper == 'Q' ? Vec2(v[0] + dx, v[1] + dy) : _current * 2.0f - _prevQuad;
            const float* rest = upper == 'Q' ? v + 2 : v;
            const Vec2 end(rest[0] + dx, rest[1] + dy);
            // A quadratic is stored as a three-point SPLINE_BEZIER, a cubic as a four-point one.
            draw(segment(SPLINE_BEZIER, {_current, c1, end}), end);
            newQuad = c1;
            keepsQuad = true;
            break;
        }
        case 'A': {
            const Vec2 end(v[5] + dx, v[6] + dy);
            // Radii, rotation and flags go in as written; only the end point is made absolute for
            // relative arcs.
            draw(segment(SPLINE_ARC, {_current, Vec2(v[0], v[1]), Vec2(v[2], 0.0f), Vec2(v[3], v[4]), end}), end);
            break;
        }
        default: break;
        }
        // After any other command, the previous control is the current point, so a following S or
        // T uses the current point as its first control.
        _prevCubic = keepsCubic ? newCubic : _current;
        _prevQuad = keepsQuad ? newQuad : _current;
        return !_budget.exhausted();
    }

    // A non-empty pending subpath becomes the path's next subpath.
    void storePending()
    {
        // An empty pending subpath, as in "M1 1 M2 2", stores nothing.
        if (!_pending.empty()) {
            std::vector<CSpline>& subpath = _path.subpaths.emplace_back();
            subpath.reserve(_pending.size());
            for (const ReadSegment& read : _pending) {
                CSpline& spline = subpath.emplace_back();
                spline.type = read.type;
                spline.points.reserve(read.count);
                for (std::size_t i = 0; i < read.count; ++i)
                    spline.points.emplace_back(read.points[i].x, read.points[i].y, 0.0f);
            }
        }
        _pending.clear();
    }

private:
    void line(const Vec2& end) { draw(segment(SPLINE_LINE, {_current, end}), end); }
    // Each segment's points are paid as it is read, so a path of millions of segments stops at the budget.
    void draw(const ReadSegment& read, const Vec2& end)
    {
        // A cubic costs 4 + 2 = 6; a refused segment is not kept and the current point does not
        // move, so apply returns false.
        if (!_budget.spend(read.count + kSvgSegmentPointCost))
            return;
        _pending.push_back(read);
        _current = end;
    }

    SvgPath& _path;
    PointBudget& _budget;
    std::deque<ReadSegment> _pending;
    Vec2 _current, _start, _prevCubic, _prevQuad;
};

} // namespace

int32_t fillRuleNamed(std::string_view name, int32_t otherwise)
{
    if (name == "evenodd")
        return 0;
    if (name == "nonzero")
        return 1;
    if (name == "positive")
        return 2;
    if (name == "negative")
        return 3;
    return otherwise;
}

std::string getStyleValue(std::string_view style, std::string_view key)
{
    // The first occurrence of the key anywhere in the style is used, up to the next ';', with
    // colons and blanks removed: "fill-rule: evenodd; x" gives "evenodd".
    const size_t found = style.find(key);
    if (found == std::string_view::npos)
        return {};
    std::string_view after = style.substr(found + key.size());
    after = after.substr(0, after.find(';'));
    std::string value;
    for (char c : after)
        if (c != ':' && !base::isAsciiBlank(c))
            value += c;
    return value;
}

bool parseSvgPath(std::string_view style, std::string_view data, SvgPath& path, const SvgPathReading& reading,
                  PointBudget& budget)
{
    path = SvgPath();
    // The style's rule wins, otherwise the reading's default.
    path.fillRule = fillRuleNamed(getStyleValue(style, "fill-rule"), reading.fillRule);
    PathScanner scanner(data);
    PathBuilder builder(path, budget);
    float values[7];
    while (!scanner.atEnd()) {
        const size_t commandStart = scanner.position();
        char letter = scanner.takeLetter();
        // Clearing bit 0x20 upper-cases an ASCII letter; a stray digit maps to no command and
        // fails.
        const std::optional<int> count = numberCount(static_cast<char>(letter & ~0x20));
        if (!count || !scanner.numbers(values, *count)) {
            // Rewinding to the command's start makes the report show the whole unreadable command.
            scanner.setPosition(commandStart);
            std::fprintf(stderr, "parse failed at \"%s\"\n", std::string(scanner.rest()).c_str());
            builder.storePending();
            return false;
        }
        if (!builder.apply(letter, values))
            return false;
        // Further number groups repeat the command; after a move they are lines (or further moves).
        if (reading.pairsAfterMoveAreLines && (letter == 'M' || letter == 'm'))
            letter = letter == 'M' ? 'L' : 'l';
        // A close reads no numbers; without the count check, numbers(values, 0) would always
        // succeed and loop forever.
        while (*count > 0 && scanner.numbers(values, *count))
            if (!builder.apply(letter, values))
                return false;
    }
    builder.storePending();
    return true;
}

std::vector<engine::Vec2> flattenSvgPath(const SvgPath& path, PointBudget& budget)
{
    std::vector<Vec2> points;
    for (const auto& subpath : path.subpaths) {
        for (const CSpline& spline : subpath) {
            // Arcs are sampled, and their budget is paid by sampleArcSegment.
            if (spline.type == SPLINE_ARC) {
                if (!sampleArcSegment(spline.points, 0.5f, kMaxCurvePoints, budget, points))
                    return {};
                continue;
            }
            // Every point is paid for, control points included.
            if (!budget.spend(spline.points.size()))
                return {};
            for (size_t i = 0; i < spline.points.size(); ++i) {
                const Vec2 point(spline.points[i].x, spline.points[i].y);
                // Consecutive segments share end points, so a repeated one is dropped: (0,0)-(5,0)
                // followed by (5,0)-(5,5) gives three points.
                if (i == 0 && !points.empty() && points.back() == point)
                    continue;
                points.push_back(point);
            }
        }
    }
    return points;
}

engine::Vec4 svgPathRect(const SvgPath& path, PointBudget& budget)
{
    // Running out of budget gives no points, and so a rect of zeros.
    return getPointsBounds(flattenSvgPath(path, budget));
}

engine::OBB2D svgPathOBB(const SvgPath& path, PointBudget& budget)
{
    return engine::OBB2D(flattenSvgPath(path, budget));
}
