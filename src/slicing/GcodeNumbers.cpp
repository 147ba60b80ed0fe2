#include "slicing/GcodeNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

ValueRead readAfterLetter(std::string_view text, char letter, double& value)
{
    const size_t at = text.find(letter);
    if (at == std::string_view::npos)
        return ValueRead::Absent;
    const ValueRead read = readNumber(text.substr(at + 1), value);
    if (read == ValueRead::Absent)
        value = 0.0;
    return read == ValueRead::Invalid ? ValueRead::Invalid : ValueRead::Found;
}

} // namespace

ValueRead readNumber(std::string_view text, double& value)
{
    size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start < text.size() && text[start] == '+')
        ++start;
    double parsed = 0.0;
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
    if (error == std::errc::result_out_of_range)
        return ValueRead::Invalid;
    if (error != std::errc() || end == first)
        return ValueRead::Absent;
    if (!std::isfinite(parsed))
        return ValueRead::Invalid;
    value = parsed;
    return ValueRead::Found;
}

ValueRead readValueAfter(std::string_view text, char letter, float& value)
{
    double parsed = 0.0;
    const ValueRead read = readAfterLetter(text, letter, parsed);
    if (read != ValueRead::Found)
        return read;
    if (std::fabs(parsed) > std::numeric_limits<float>::max())
        return ValueRead::Invalid;
    value = static_cast<float>(parsed);
    return read;
}

ValueRead readEValue(std::string_view text, double& value)
{
    double parsed = 0.0;
    const ValueRead read = readAfterLetter(text, 'E', parsed);
    if (read == ValueRead::Found)
        value = parsed;
    return read;
}
