/*
 * Formats a double in fixed notation through std::to_chars, which never uses the locale.
 */
#include "editor/FixedText.h"

#include <charconv>

namespace editor {

std::string fixedText(double value, int decimals)
{
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

} // namespace editor
