/*
 * Writes doubles in fixed notation and reads numbers with std::from_chars, which ignores the
 * locale. Both public readers pass their text to readAt, which maps from_chars's error codes onto
 * NumberError and sets the value for each case. readWholeNumber then also rejects anything left
 * after the number. The templates are defined here and instantiated for float, double, int and
 * long long.
 */
#include "base/Numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace base {
namespace {

// from_chars at the start of the text; `end` is where the number stopped.
template <typename T>
ParsedNumber<T> readAt(std::string_view text, const char*& end)
{
    ParsedNumber<T> parsed;
    const char* first = text.data();
    const auto [stop, error] = std::from_chars(first, first + text.size(), parsed.value);
    end = stop;
    if (error == std::errc::result_out_of_range) {
        parsed.error = NumberError::OutOfRange;
        if constexpr (std::is_integral_v<T>)
            parsed.value = text.front() == '-' ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        else
            parsed.value = T(0);
    } else if (error != std::errc() || stop == first) {
        parsed.error = NumberError::NoNumber;
        parsed.value = T(0);
    } else if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan", so a finiteness check is what marks them; their
        // value is kept.
        parsed.error = std::isfinite(parsed.value) ? NumberError::None : NumberError::NotFinite;
    } else {
        parsed.error = NumberError::None;
    }
    return parsed;
}

} // namespace

std::string formatFixed(double value, int decimals)
{
    // The largest double has 309 integer digits, which leaves room in 512 for the sign, the point
    // and many decimals; a request that does not fit makes to_chars fail.
    std::array<char, 512> buffer{}; // room for the largest double in fixed notation
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    return std::string(buffer.data(), end);
}

template <typename T>
ParsedNumber<T> readLeadingNumber(std::string_view text, std::string_view blanks)
{
    const std::size_t start = text.find_first_not_of(blanks);
    std::string_view rest = start == std::string_view::npos ? std::string_view() : text.substr(start);
    // from_chars takes no leading '+', so one is removed here; a second '+' or a blank after it
    // gives NoNumber.
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    if (rest.empty())
        return {};
    const char* end = nullptr;
    return readAt<T>(rest, end);
}

template <typename T>
ParsedNumber<T> readWholeNumber(std::string_view text)
{
    if (text.empty())
        return {};
    const char* end = nullptr;
    ParsedNumber<T> parsed = readAt<T>(text, end);
    // A text with no number stays NoNumber; otherwise any leftover characters turn the result into
    // TrailingText, even an out-of-range or infinite one: "12abc" gives TrailingText with value 0.
    if (parsed.error != NumberError::NoNumber && end != text.data() + text.size()) {
        parsed.error = NumberError::TrailingText;
        parsed.value = T(0);
    }
    return parsed;
}

// These explicit instantiations are the only ones, since the templates are defined in this file
// alone; other types are not linked.
template ParsedNumber<float> readLeadingNumber<float>(std::string_view, std::string_view);
template ParsedNumber<double> readLeadingNumber<double>(std::string_view, std::string_view);
template ParsedNumber<int> readLeadingNumber<int>(std::string_view, std::string_view);
template ParsedNumber<long long> readLeadingNumber<long long>(std::string_view, std::string_view);
template ParsedNumber<float> readWholeNumber<float>(std::string_view);
template ParsedNumber<double> readWholeNumber<double>(std::string_view);
template ParsedNumber<int> readWholeNumber<int>(std::string_view);
template ParsedNumber<long long> readWholeNumber<long long>(std::string_view);

} // namespace base
