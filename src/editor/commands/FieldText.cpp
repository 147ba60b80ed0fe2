/*
 * Reads a field's number after trimming spaces at both ends; only spaces are trimmed, not tabs.
 */
#include "editor/commands/FieldText.h"

#include "base/Numbers.h"

namespace editor {

std::optional<float> parseFieldNumber(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    // A non-space character exists at this point, so find_last_not_of is never npos here: "  12 "
    // is cut to "12".
    const std::size_t last = text.find_last_not_of(' ') + 1;
    const base::ParsedNumber<float> number = base::readWholeNumber<float>(std::string_view(text).substr(first, last - first));
    // A value that readWholeNumber flags as not finite is still returned instead of being dropped.
    if (number.ok() || number.error == base::NumberError::NotFinite)
        return number.value;
    return std::nullopt;
}

} // namespace editor
