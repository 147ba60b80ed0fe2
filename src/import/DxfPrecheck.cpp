#include "import/DxfPrecheck.h"

#include <charconv>
#include <map>
#include <string_view>

namespace {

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

} // namespace

DxfPrecheckResult precheckDxf(std::istream& in)
{
    std::string codeLine;
    std::string value;
    std::string lastRecord;
    EntityCounts counts;
    int line = 0;
    while (std::getline(in, codeLine)) {
        ++line;
        long long code = 0;
        if (!parseInteger(codeLine, code) || code < 0)
            return fault(line, "group code expected");
        if (!std::getline(in, value))
            return fault(line, "group code without a value");
        ++line;
        if (code != 0) {
            if (!counts.add(code, value))
                return fault(line, "item count expected");
            continue;
        }
        if (!counts.consistent())
            return fault(counts.line(), "item count differs from the items given");
        lastRecord = trimmed(value);
        if (lastRecord == "EOF")
            break; // the reader stops here too
        counts.start(lastRecord, line);
    }
    if (lastRecord != "EOF")
        return fault(0, "file ends without EOF");
    return {};
}
