#include "import/NCFileLoader.h"

#include "base/CancellableFile.h"
#include "base/Numbers.h"
#include "import/ArcPoints.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// The blanks between the words of a program line.
bool isWordGap(char c) { return c == ' ' || c == '\t' || c == '\r'; }

const NcWord* findWord(const std::vector<NcWord>& words, char letter)
{
    for (const NcWord& word : words)
        if (word.letter == letter)
            return &word;
    return nullptr;
}

// Longest number an address word may carry; a longer one reads as no number.
constexpr std::size_t kLongestNcNumber = 4096;

bool isNumberCharacter(int c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

// Reads a program line by line without keeping a line: leading blanks, comments and block numbers are passed
// over as they come, and each address word is paid from the budget as it is read, so a line of millions of
// words costs no more than the budget's worth of them.
class NcLineReader {
public:
    enum class Read { Line, End, OverBudget };

    NcLineReader(std::streambuf& in, PointBudget& budget) : _in(in), _skipper(&in), _budget(budget) {}

    // The address words of the next line: a letter, optional blanks and its number ("X -5"). Reading a line's
    // words stops at a character that starts none; the rest of the line is passed over.
    Read next(std::vector<NcWord>& words)
    {
        words.clear();
        if (peek() == kEnd)
            return Read::End;
        while (peek() == ' ' || peek() == '\t')
            bump();
        if (peek() == '#')
            return skipLine();
        if (peek() == 'N') { // a block number, separated from the command by blanks
            while (peek() != ' ' && peek() != '\t' && peek() != '\n' && peek() != kEnd)
                bump();
            if (peek() != ' ' && peek() != '\t')
                return skipLine();
        }
        for (;;) {
            const int c = peek();
            if (c == '\n' || c == kEnd)
                return skipLine();
            if (isWordGap(static_cast<char>(c))) {
                bump();
                continue;
            }
            if (!std::isalpha(c))
                return skipLine(); // what follows is no address word
            NcWord word{static_cast<char>(bump()), std::nullopt};
            while (peek() == ' ' || peek() == '\t' || peek() == '\r') // "X -5" is "X-5"
                bump();
            const bool numberRead = readNumber(word);
            if (!_budget.spend(1))
                return Read::OverBudget;
            if (!findWord(words, word.letter)) // a line is read by the first word of each letter
                words.push_back(word);
            if (!numberRead)
                return skipLine();
        }
    }

private:
    static constexpr int kEnd = std::char_traits<char>::eof();

    int peek() { return _pendingAt < _pending.size() ? static_cast<unsigned char>(_pending[_pendingAt]) : _in.sgetc(); }
    int bump() { return _pendingAt < _pending.size() ? static_cast<unsigned char>(_pending[_pendingAt++]) : _in.sbumpc(); }

    // Passes over the rest of the line: the characters given back (parts of a number, never a line feed), then
    // the stream a block at a time, so a file without line feeds (a device of zeros) costs little more than its
    // reading.
    Read skipLine()
    {
        _pendingAt = _pending.size();
        _skipper.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        return Read::Line;
    }

    // The number after a word's letter, if one follows; the characters it leaves of those taken are read again
    // ("5e" is 5 and a word E). False, the word without a number, for a number too long to read.
    bool readNumber(NcWord& word)
    {
        std::size_t length = 0;
        while (length <= kLongestNcNumber && isNumberCharacter(peek()))
            _token[length++] = static_cast<char>(bump());
        if (length > kLongestNcNumber)
            return false;
        const std::string_view token(_token.data(), length);
        std::size_t used = 0;
        double value = 0.0;
        if (parseNcNumber(token, used, value))
            word.value = value;
        if (used < length) { // rare: an unfinished exponent, a stray sign or point
            _pending = std::string(token.substr(used)) + _pending.substr(_pendingAt);
            _pendingAt = 0;
        }
        return true;
    }

    std::streambuf& _in;
    std::istream _skipper; // reads nothing but the rest of a line to skip
    PointBudget& _budget;
    // Characters taken from the stream and given back, read before the stream from _pendingAt on.
    std::string _pending;
    std::size_t _pendingAt = 0;
    std::array<char, kLongestNcNumber + 1> _token{};
};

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
    base::CancellableFile file(path, cancelFlag(), kMaxFileBytes);
    if (!file.isOpen())
        return fail(Failure::CannotRead);
    NcLineReader reader(file, pointBudget());
    std::vector<NcWord> words;
    int lineNumber = 0;
    for (NcLineReader::Read read; (read = reader.next(words)) != NcLineReader::Read::End;) {
        ++lineNumber;
        const Failure failure = read == NcLineReader::Read::OverBudget ? Failure::TooComplex : readLine(words);
        if (failure != Failure::None) {
            polylines.clear();
            return fail(failure, failure == Failure::Corrupt ? lineNumber : 0);
        }
    }
    if (file.calledOff() || file.overLimit() || file.failed()) {
        polylines.clear();
        if (file.failed())
            return fail(Failure::CannotRead);
        return refuse(file.calledOff() ? BudgetLimit::Cancelled : BudgetLimit::FileBytes);
    }
    if (!polylines.empty() && polylines.back().empty())
        polylines.pop_back();
    return true;
}

LoaderBase::Failure NCFileLoader::readLine(const std::vector<NcWord>& words)
{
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
