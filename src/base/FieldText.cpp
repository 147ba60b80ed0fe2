/*
 * Trims spaces from a field's text and reads the rest as one whole float, so inner spaces or
 * trailing letters give none.
 */
#include "base/FieldText.h"

#include "base/Numbers.h"

namespace base {

std::optional<float> parseFieldNumber(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ') + 1;
    const ParsedNumber<float> number = readWholeNumber<float>(std::string_view(text).substr(first, last - first));
    // A NotFinite result still carries the parsed infinity or NaN, which is returned as typed.
    if (number.ok() || number.error == NumberError::NotFinite)
        return number.value;
    return std::nullopt;
}

} // namespace base
