#include "editor/commands/FieldText.h"

#include <array>
#include <charconv>

namespace editor {

std::optional<float> parseFieldNumber(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ') + 1;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + last, value);
    if (error != std::errc() || end != text.data() + last)
        return std::nullopt;
    return value;
}

std::string formatFixed(double value, int decimals)
{
    std::array<char, 512> buffer{}; // room for the largest double in fixed notation
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    return std::string(buffer.data(), end);
}

} // namespace editor
