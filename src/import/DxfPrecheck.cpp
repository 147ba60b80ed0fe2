#include "import/DxfPrecheck.h"

#include "geometry/BSplineCurve.h"
#include "geometry/PointBudget.h"

#include <dl_codes.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>

namespace {

enum class LineRead { Line, TooLong, End };

// The next line without its line feed into `buffer` (kDxfLongestLine characters and a terminator); TooLong, with
// the rest of the line passed over, when it is longer.
LineRead readLine(std::istream& in, std::array<char, kDxfLongestLine + 1>& buffer, std::string& line)
{
    in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.fail() && in.gcount() == static_cast<std::streamsize>(kDxfLongestLine)) {
        in.clear(in.rdstate() & ~std::ios::failbit);
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        return LineRead::TooLong;
    }
    if (in.gcount() == 0 && in.eof())
        return LineRead::End;
    // The line feed counts as read but is not stored; the line itself may hold any byte.
    const std::streamsize stored = in.eof() ? in.gcount() : in.gcount() - 1;
    in.clear(in.rdstate() & ~std::ios::failbit);
    line.assign(buffer.data(), static_cast<std::size_t>(stored));
    return LineRead::Line;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool parseInteger(std::string_view text, long long& value)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The number at the start of the text as the reader takes it (blanks, a sign, digits; anything after is
// ignored), saturated far beyond any limit; 0 when there is none.
long long leadingInteger(std::string_view text)
{
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min(value * 10 + (c - '0'), 1'000'000'000'000LL);
    }
    return negative ? -value : value;
}

// The group code that declares how many items of another group code an entity holds; the reader sizes its
// arrays from the declared number.
int itemCodeOfCount(std::string_view entity, long long code)
{
    if (entity == "SPLINE")
        return code == 72 ? 40 : code == 73 ? 10 : code == 74 ? 11 : -1;
    if (entity == "LWPOLYLINE" && code == 90)
        return 10;
    if (entity == "LEADER" && code == 76)
        return 10;
    return -1;
}

// The item group codes whose counts an entity may declare.
constexpr std::array<int, 3> kItemCodes = {10, 11, 40};

} // namespace

// Declared and actual item counts of the entity being read, by item group code, checked as its pairs pass.
class DxfEntityCounts {
public:
    void start(std::string_view entity, int line)
    {
        _entity = entity;
        _line = line;
        _declared.fill(-1);
        _actual.fill(0);
    }
    // A spline's degree above what is read.
    bool degreeTooHigh(long long code, std::string_view value) const
    {
        return _entity == "SPLINE" && code == 71 && leadingInteger(value) > BSplineCurve::kMaxDegree;
    }
    // The fault of one pair of the entity, or nothing: a count code without a usable number, or more items
    // than the entity declared.
    const char* add(long long code, std::string_view value)
    {
        if (const int itemCode = itemCodeOfCount(_entity, code); itemCode >= 0) {
            long long count = 0;
            if (!parseInteger(value, count) || count < 0)
                return "item count expected";
            // The reader makes room for the declared items as soon as it reads the count.
            if (count > kMaxDrawingPoints)
                return "item count too large";
            _declared[slot(itemCode)] = count;
        } else if (const int item = slot(code); item >= 0) {
            ++_actual[item];
        } else {
            return nullptr;
        }
        return overDeclared() ? kCountsDiffer : nullptr;
    }
    // Whether every declared count was met, at the entity's end.
    bool consistent() const
    {
        for (std::size_t i = 0; i < kItemCodes.size(); ++i)
            if (_declared[i] >= 0 && _declared[i] != _actual[i])
                return false;
        return true;
    }
    int line() const { return _line; }

    static constexpr const char* kCountsDiffer = "item count differs from the items given";

private:
    static int slot(long long code)
    {
        const auto found = std::find(kItemCodes.begin(), kItemCodes.end(), code);
        return found == kItemCodes.end() ? -1 : static_cast<int>(found - kItemCodes.begin());
    }
    bool overDeclared() const
    {
        for (std::size_t i = 0; i < kItemCodes.size(); ++i)
            if (_declared[i] >= 0 && _actual[i] > _declared[i])
                return true;
        return false;
    }

    std::string _entity;
    int _line = 0;
    std::array<long long, kItemCodes.size()> _declared{-1, -1, -1};
    std::array<long long, kItemCodes.size()> _actual{};
};


DxfPairReader::Next DxfPairReader::fault(std::string problem)
{
    _problem = std::move(problem);
    return Next::Fault;
}

DxfPairReader::Next DxfPairReader::next()
{
    while (!_ended) {
        const LineRead codeRead = readLine(_in, _lineBuffer, _codeLine);
        if (codeRead == LineRead::End)
            return Next::End;
        ++_line;
        if (codeRead == LineRead::TooLong)
            return fault("line too long");
        if (!parseInteger(_codeLine, _code) || _code < 0)
            return fault("group code expected");
        const LineRead valueRead = readLine(_in, _lineBuffer, _value);
        if (valueRead == LineRead::End)
            return fault("group code without a value");
        ++_line;
        if (valueRead == LineRead::TooLong)
            continue;
        _ended = _code == 0 && trimmed(_value) == "EOF";
        return Next::Pair;
    }
    return Next::End;
}

bool DxfReaderInput::checkPair()
{
    const long long code = _pairs.code();
    const std::string& value = _pairs.value();
    if (code != 0) {
        if (_counts->degreeTooHigh(code, value))
            return fault(_pairs.line(), "spline degree too high");
        if (const char* problem = _counts->add(code, value))
            return fault(problem == DxfEntityCounts::kCountsDiffer ? _counts->line() : _pairs.line(), problem);
        return true;
    }
    if (!_counts->consistent())
        return fault(_counts->line(), DxfEntityCounts::kCountsDiffer);
    _counts->start(trimmed(value), _pairs.line());
    return true;
}

bool DxfReaderInput::fault(int line, std::string problem)
{
    _check = {false, line, std::move(problem)};
    return false;
}

DxfReaderInput::DxfReaderInput(std::istream& in) : _pairs(in), _counts(std::make_unique<DxfEntityCounts>()) {}

DxfReaderInput::~DxfReaderInput() = default;

DxfReaderInput::int_type DxfReaderInput::underflow()
{
    if (_stopped || !_check.ok)
        return traits_type::eof();
    const DxfPairReader::Next next = _pairs.next();
    if (next == DxfPairReader::Next::End) {
        if (!_pairs.endOfFileRecord())
            fault(0, "file ends without EOF");
        return traits_type::eof();
    }
    if (next == DxfPairReader::Next::Fault) {
        fault(_pairs.line(), _pairs.problem());
        return traits_type::eof();
    }
    if (!checkPair())
        return traits_type::eof();
    _buffer.assign(_pairs.codeLine()).append(1, '\n').append(_pairs.value()).append(1, '\n');
    setg(_buffer.data(), _buffer.data(), _buffer.data() + _buffer.size());
    return traits_type::to_int_type(_buffer.front());
}
