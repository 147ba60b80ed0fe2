/*
 * Reads and writes the numbers in the editor's fields with std::from_chars and std::to_chars,
 * which ignore the locale; text with no number at its start reads as 0, and a failed format gives
 * an empty string.
 */
#include "editor/NumberText.h"

#include <array>
#include <charconv>

namespace editor {

double parseLeadingNumber(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t'))
        ++first;
    // std::from_chars does not accept a leading '+', so it is skipped here first: " +2.5" reads as
    // 2.5.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() ? value : 0.0;
}

std::string formatFixed(double value, int decimals)
{
    std::array<char, 512> buffer{}; // room for any double in fixed notation
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer.data(), result.ptr) : std::string();
}

} // namespace editor
