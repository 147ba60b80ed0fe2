/*
 * Reads a whole text as a float or an int, setting the value only when the read succeeds, and
 * splits text at a separator.
 */
#include "TextNumbers.h"

#include "base/Numbers.h"

namespace rarorara {

bool parseFloat(std::string_view text, float& value)
{
    const base::ParsedNumber<float> number = base::readWholeNumber<float>(text);
    if (number.ok())
        value = number.value;
    return number.ok();
}

bool parseInt(std::string_view text, int& value)
{
    const base::ParsedNumber<int> number = base::readWholeNumber<int>(text);
    if (number.ok())
        value = number.value;
    return number.ok();
}

std::vector<std::string_view> splitText(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // n separators give n + 1 parts: "a,,b" gives "a", "", "b", and an empty text gives one empty
    // part.
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace rarorara
