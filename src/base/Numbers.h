#pragma once

#include <string>
#include <string_view>

// Numbers in text, written and read in the C locale whatever the user's locale: fixed decimals out,
// std::from_chars in, and a clear reason when a text holds no usable number.
namespace base {

// Why a text gave no usable number.
enum class NumberError {
    None,
    NoNumber, // no number starts where one was expected (an empty text included)
    TrailingText, // a whole-text read found more after the number
    OutOfRange, // too large or too small for the type
    NotFinite, // an infinity or NaN
};

template <typename T>
struct ParsedNumber {
    T value{};
    NumberError error = NumberError::NoNumber;

    bool ok() const { return error == NumberError::None; }
};

// Blanks that may stand before a number.
inline constexpr std::string_view kAllBlanks = " \t\n\v\f\r";

// '0' to '9', and the characters of kAllBlanks, whatever the C locale says.
inline constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline constexpr bool isAsciiBlank(char c) { return kAllBlanks.find(c) != std::string_view::npos; }

// The value with `decimals` digits after the point, as "%.Nf" writes it in the C locale ("0" when it does not
// fit the buffer).
std::string formatFixed(double value, int decimals);

// The number at the start of the text, after any of `blanks` and one '+'; what follows it is not looked at.
// An integer out of range reads as the limit on its side, a floating number out of range as 0; an infinity
// or NaN keeps its value. For float, double, int and long long.
template <typename T>
ParsedNumber<T> readLeadingNumber(std::string_view text, std::string_view blanks = kAllBlanks);

// The whole text as one number, with no blank or '+' before it and nothing after it; otherwise as
// readLeadingNumber.
template <typename T>
ParsedNumber<T> readWholeNumber(std::string_view text);

} // namespace base
