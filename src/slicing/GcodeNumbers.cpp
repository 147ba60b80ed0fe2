#include "slicing/GcodeNumbers.h"

#include "base/Numbers.h"

#include <cmath>
#include <limits>

namespace {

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
    const base::ParsedNumber<double> number = base::readLeadingNumber<double>(text);
    if (number.ok()) {
        value = number.value;
        return ValueRead::Found;
    }
    return number.error == base::NumberError::NoNumber ? ValueRead::Absent : ValueRead::Invalid;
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
