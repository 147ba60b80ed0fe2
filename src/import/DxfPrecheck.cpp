#include "import/DxfPrecheck.h"

#include "geometry/BSplineCurve.h"

#include <dl_codes.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

namespace {

// Longest line the reader takes, a carriage return included: it keeps a line in a buffer of DL_DXF_MAXLINE
// characters with its terminator, and a longer line makes it read on forever.
constexpr size_t kLongestLine = DL_DXF_MAXLINE - 1;

enum class LineRead { Line, TooLong, End };

// The next line without its line feed; TooLong as soon as it exceeds kLongestLine.
LineRead readLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return any ? LineRead::Line : LineRead::End;
        }
        any = true;
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == kLongestLine)
            return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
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

// Declared and actual item counts of the entity being read, by item group code.
class EntityCounts {
public:
    void start(std::string_view entity, int line)
    {
        _entity = entity;
        _line = line;
        _declared.clear();
        _actual.clear();
    }
    // A spline's degree above what is read.
    bool degreeTooHigh(long long code, std::string_view value) const
    {
        return _entity == "SPLINE" && code == 71 && leadingInteger(value) > BSplineCurve::kMaxDegree;
    }
    // False when the value of a count code is no usable number.
    bool add(long long code, std::string_view value)
    {
        if (const int itemCode = itemCodeOfCount(_entity, code); itemCode >= 0) {
            long long count = 0;
            if (!parseInteger(value, count) || count < 0)
                return false;
            _declared[itemCode] = count;
        } else {
            ++_actual[code];
        }
        return true;
    }
    bool consistent() const
    {
        for (const auto& [itemCode, count] : _declared) {
            const auto actual = _actual.find(itemCode);
            if (count != (actual == _actual.end() ? 0 : actual->second))
                return false;
        }
        return true;
    }
    int line() const { return _line; }

private:
    std::string _entity;
    int _line = 0;
    std::map<long long, long long> _declared;
    std::map<long long, long long> _actual;
};

DxfPrecheckResult fault(int line, std::string problem) { return {false, line, std::move(problem)}; }

// Consumes what is left of a line that was too long to keep.
void skipRestOfLine(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    for (int c = buffer->sbumpc(); c != '\n'; c = buffer->sbumpc()) {
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return;
        }
    }
}

} // namespace

DxfPairReader::Next DxfPairReader::fault(std::string problem)
{
    _problem = std::move(problem);
    return Next::Fault;
}

DxfPairReader::Next DxfPairReader::next()
{
    while (!_ended) {
        const LineRead codeRead = readLine(_in, _codeLine);
        if (codeRead == LineRead::End)
            return Next::End;
        ++_line;
        if (codeRead == LineRead::TooLong)
            return fault("line too long");
        if (!parseInteger(_codeLine, _code) || _code < 0)
            return fault("group code expected");
        const LineRead valueRead = readLine(_in, _value);
        if (valueRead == LineRead::End)
            return fault("group code without a value");
        ++_line;
        if (valueRead == LineRead::TooLong) {
            skipRestOfLine(_in);
            continue;
        }
        _ended = _code == 0 && trimmed(_value) == "EOF";
        return Next::Pair;
    }
    return Next::End;
}

DxfPrecheckResult precheckDxf(std::istream& in)
{
    DxfPairReader pairs(in);
    EntityCounts counts;
    for (;;) {
        const DxfPairReader::Next next = pairs.next();
        if (next == DxfPairReader::Next::End)
            break;
        if (next == DxfPairReader::Next::Fault)
            return fault(pairs.line(), pairs.problem());
        const long long code = pairs.code();
        const std::string& value = pairs.value();
        if (code != 0) {
            if (counts.degreeTooHigh(code, value))
                return fault(pairs.line(), "spline degree too high");
            if (!counts.add(code, value))
                return fault(pairs.line(), "item count expected");
            continue;
        }
        if (!counts.consistent())
            return fault(counts.line(), "item count differs from the items given");
        counts.start(trimmed(value), pairs.line());
    }
    if (!pairs.endOfFileRecord())
        return fault(0, "file ends without EOF");
    return {};
}

DxfReaderInput::int_type DxfReaderInput::underflow()
{
    if (_stopped || _pairs.next() != DxfPairReader::Next::Pair)
        return traits_type::eof();
    _buffer.assign(_pairs.codeLine()).append(1, '\n').append(_pairs.value()).append(1, '\n');
    setg(_buffer.data(), _buffer.data(), _buffer.data() + _buffer.size());
    return traits_type::to_int_type(_buffer.front());
}
