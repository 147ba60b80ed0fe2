#include "editor/panel/PanelNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace editor {
namespace {

// The text after leading blanks and one '+'.
std::string_view numberStart(const std::string& text)
{
    std::string_view rest(text);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    return rest;
}

} // namespace

double decimalOf(const std::string& text)
{
    const std::string_view rest = numberStart(text);
    double value = 0.0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

int wholeOf(const std::string& text)
{
    const std::string_view rest = numberStart(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error == std::errc::result_out_of_range)
        return rest.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (error != std::errc())
        return 0;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace editor
