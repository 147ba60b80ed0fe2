#include "import/NCFileLoader.h"

#include "base/Numbers.h"
#include "import/ArcPoints.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// The blanks between the words of a program line.
bool isWordGap(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One address word of a program line: its letter and, when one follows, its number.
struct NcWord {
    char letter = 0;
    std::optional<double> value;
};

// The address words of a line, each paid with one point of the budget as it is read; false when they are not
// left, so a line of millions of words is given up after the budget's worth of them.
bool splitWords(std::string_view text, PointBudget& budget, std::vector<NcWord>& words)
{
    size_t pos = 0;
    while (pos < text.size()) {
        if (isWordGap(text[pos])) {
            ++pos;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(text[pos])))
            break; // what follows is no address word
        NcWord word{text[pos++], std::nullopt};
        while (pos < text.size() && isWordGap(text[pos])) // "X -5" is "X-5"
            ++pos;
        double value = 0.0;
        if (parseNcNumber(text, pos, value))
            word.value = value;
        if (!budget.spend(1))
            return false;
        words.push_back(word);
    }
    return true;
}

const NcWord* findWord(const std::vector<NcWord>& words, char letter)
{
    for (const NcWord& word : words)
        if (word.letter == letter)
            return &word;
    return nullptr;
}

// The integer of a command word, or -1 when it has none.
int commandNumber(const NcWord& word)
{
    if (!word.value || *word.value != std::floor(*word.value))
        return -1;
    return clampedCount(*word.value, -1, 1000);
}

// Arguments of a motion line; a missing axis keeps the current value.
struct NcMotion {
    engine::Vec2 target;
    std::optional<double> i, j, r;
};

// False when a coordinate word has no number or one no drawing may hold.
bool readMotion(const std::vector<NcWord>& words, engine::Vec2 current, NcMotion& motion)
{
    auto read = [&](char letter, std::optional<double>& out) {
        const NcWord* word = findWord(words, letter);
        if (!word)
            return true;
        if (!word->value || !LoaderBase::isUsableCoordinate(*word->value))
            return false;
        out = *word->value;
        return true;
    };
    std::optional<double> x, y;
    if (!read('X', x) || !read('Y', y) || !read('I', motion.i) || !read('J', motion.j) || !read('R', motion.r))
        return false;
    motion.target = {x ? static_cast<float>(*x) : current.x, y ? static_cast<float>(*y) : current.y};
    return true;
}

// Centre of an arc from start to end given by its radius: a positive radius takes the shorter way.
bool centreFromRadius(engine::Vec2 start, engine::Vec2 end, double radius, bool counterClockwise, double& cx,
                      double& cy)
{
    const double vx = double(end.x) - start.x;
    const double vy = double(end.y) - start.y;
    const double chord = std::hypot(vx, vy);
    if (chord == 0.0 || radius == 0.0)
        return false;
    const double h = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4.0));
    const double side = (counterClockwise == (radius > 0.0)) ? 1.0 : -1.0; // left of the chord for +1
    cx = (double(start.x) + end.x) / 2.0 - vy / chord * h * side;
    cy = (double(start.y) + end.y) / 2.0 + vx / chord * h * side;
    return true;
}

// Chord points of an arc from start to end (end included, start not), by the drawing readers' chord rule;
// false when they are not left in the budget.
bool arcPoints(engine::Vec2 start, const NcMotion& motion, bool counterClockwise, PointBudget& budget,
               std::vector<engine::Vec2>& points)
{
    double cx = double(start.x) + motion.i.value_or(0.0);
    double cy = double(start.y) + motion.j.value_or(0.0);
    points = {motion.target};
    if (motion.r && !centreFromRadius(start, motion.target, *motion.r, counterClockwise, cx, cy))
        return budget.spend(1);
    const double radius = std::hypot(start.x - cx, start.y - cy);
    if (radius == 0.0)
        return budget.spend(1);
    const double from = std::atan2(start.y - cy, start.x - cx);
    double sweep = std::atan2(motion.target.y - cy, motion.target.x - cx) - from;
    if (counterClockwise && sweep <= 0.0)
        sweep += 2.0 * std::numbers::pi;
    if (!counterClockwise && sweep >= 0.0)
        sweep -= 2.0 * std::numbers::pi;
    points.clear();
    if (!arcpoints::appendArc(points, budget, cx, cy, radius, from, sweep, 1))
        return false;
    points.back() = motion.target;
    return true;
}

bool isUsablePoint(engine::Vec2 point)
{
    return LoaderBase::isUsableCoordinate(point.x) && LoaderBase::isUsableCoordinate(point.y);
}

} // namespace

bool parseNcNumber(std::string_view text, size_t& pos, double& value)
{
    size_t at = pos;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const size_t numberStart = at;
    int digits = 0;
    for (; at < text.size() && base::isAsciiDigit(text[at]); ++at)
        ++digits;
    if (at < text.size() && text[at] == '.')
        for (++at; at < text.size() && base::isAsciiDigit(text[at]); ++at)
            ++digits;
    if (digits == 0)
        return false;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponentAt = at + 1;
        const bool minus = exponentAt < text.size() && text[exponentAt] == '-';
        if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-'))
            ++exponentAt;
        if (exponentAt < text.size() && base::isAsciiDigit(text[exponentAt])) {
            while (exponentAt < text.size() && base::isAsciiDigit(text[exponentAt]))
                ++exponentAt;
            at = exponentAt;
            negativeExponent = minus;
        }
    }
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(text.data() + numberStart, text.data() + at, magnitude);
    if (error == std::errc::result_out_of_range)
        magnitude = negativeExponent ? 0.0 : HUGE_VAL; // a huge value is rejected by the caller
    else if (error != std::errc() || end != text.data() + at)
        return false;
    value = negative ? -magnitude : magnitude;
    pos = at;
    return true;
}

bool NCFileLoader::load(std::string path)
{
    polylines.clear();
    clearFailure();
    restartPointBudget();
    _enabled = false;
    _drawn = false;
    _current = {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(Failure::CannotRead);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (const Failure failure = readLine(line); failure != Failure::None) {
            polylines.clear();
            return fail(failure, failure == Failure::Corrupt ? lineNumber : 0);
        }
    }
    if (in.bad()) {
        polylines.clear();
        return fail(Failure::CannotRead);
    }
    if (!polylines.empty() && polylines.back().empty())
        polylines.pop_back();
    return true;
}

LoaderBase::Failure NCFileLoader::readLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#')
        return Failure::None;
    line.remove_prefix(start);
    if (line.front() == 'N') { // a block number, separated from the command by blanks
        const size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos)
            return Failure::None;
        line.remove_prefix(blank);
    }
    std::vector<NcWord> words;
    if (!splitWords(line, pointBudget(), words))
        return Failure::TooComplex;
    if (words.empty())
        return Failure::None;
    const int number = commandNumber(words.front());
    if (words.front().letter == 'T') {
        if (number == 2) {
            if (!pointBudget().spend(kShapePointCost))
                return Failure::TooComplex;
            polylines.emplace_back();
            _enabled = true;
        }
        return Failure::None;
    }
    if (words.front().letter != 'G' || number < 0 || number > 3 || !_enabled)
        return Failure::None;
    NcMotion motion;
    if (!readMotion(words, _current, motion))
        return Failure::Corrupt;
    if (number < 2) { // its point is paid by the line's words
        if (number == 0)
            return moveRapid(motion.target) ? Failure::None : Failure::TooComplex;
        moveCut(motion.target);
        return Failure::None;
    }
    std::vector<engine::Vec2> points;
    if (!arcPoints(_current, motion, number == 3, pointBudget(), points))
        return Failure::TooComplex;
    for (const engine::Vec2& point : points) {
        if (!isUsablePoint(point)) // an arc may leave the drawing's range between its ends
            return Failure::Corrupt;
        appendCutPoint(point);
    }
    _current = motion.target;
    return Failure::None;
}

bool NCFileLoader::moveRapid(engine::Vec2 target)
{
    _current = target;
    auto& polyline = polylines.back();
    if (_drawn && !polyline.empty() && polyline.back() == target) {
        if (!pointBudget().spend(kShapePointCost))
            return false;
        polylines.emplace_back();
        _drawn = false;
    } else {
        polyline.push_back(target);
    }
    return true;
}

void NCFileLoader::moveCut(engine::Vec2 target)
{
    _current = target;
    appendCutPoint(target);
}

void NCFileLoader::appendCutPoint(engine::Vec2 point)
{
    auto& polyline = polylines.back();
    if (!polyline.empty() && polyline.back() == point)
        return;
    polyline.push_back(point);
    _drawn = true;
}

bool NCFileLoader::getOutlines(OutlineGroups& groups)
{
    groups.clear();
    if (!drawingHasExtent())
        return fail(Failure::NothingToImport);
    centrePolylines();
    Paths group;
    for (const auto& polyline : polylines) {
        Path path;
        if (!polylineToPath(polyline, path))
            return fail(Failure::Corrupt);
        group.push_back(std::move(path));
    }
    groups.push_back(std::move(group));
    return true;
}
