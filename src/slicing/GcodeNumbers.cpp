/*
 * Reads the numbers behind G-code letters. readNumber tries a fast path for plain decimals and
 * otherwise falls back to the library's leading-number reader. The letter readers take the number
 * right after a letter position, turn a bare letter into 0 and narrow to float where asked. They
 * report Absent, Found or Invalid, so callers can tell a missing word from a bad one.
 */
#include "slicing/GcodeNumbers.h"

#include "base/Numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^22 is the largest power in the table; more decimals than that go to the general conversion.
constexpr int kMaxExactPower = 22;
// 2^53: every integer up to it is an exact double.
constexpr uint64_t kMaxExactMantissa = uint64_t{1} << 53;
// 19 decimal digits fit in uint64_t without overflow, since 10^19 − 1 is below 2^64.
constexpr int kMaxMantissaDigits = 19;

// The plain decimals the slicer writes ("-12.345"), read without the general conversion: a mantissa and a
// power of ten that are both exact doubles give the correctly rounded quotient, the same value the general
// conversion gives. Nothing when the text needs the general conversion (exponents, long digit runs, no digit).
std::optional<double> readPlainDecimal(std::string_view text)
{
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; i < text.size() && base::isAsciiDigit(text[i]); ++i, ++digits)
        mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && base::isAsciiDigit(text[i]); ++i, ++digits, ++decimals)
            mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    const bool exponentFollows = i < text.size() && (text[i] == 'e' || text[i] == 'E');
    // The quotient is correctly rounded only when both operands are exact, hence the limits on
    // mantissa and decimals. A lone '-' or '.' has no digit and falls through. Example: "-12.345"
    // gives mantissa 12345 with 3 decimals, 12345 / 1e3 = 12.345, then -12.345.
    if (digits == 0 || digits > kMaxMantissaDigits || mantissa > kMaxExactMantissa || decimals > kMaxExactPower ||
        exponentFollows)
        return std::nullopt;
    const double value = static_cast<double>(mantissa) / kExactPowersOfTen[decimals];
    return negative ? -value : value;
}

ValueRead readAfterPosition(std::string_view text, size_t letterAt, double& value)
{
    // The npos of a failed find also lands here, so a missing letter is Absent.
    if (letterAt >= text.size())
        return ValueRead::Absent;
    const ValueRead read = readNumber(text.substr(letterAt + 1), value);
    // A letter with no number after it, such as an E at the end of a line, counts as Found with
    // value 0.
    if (read == ValueRead::Absent)
        value = 0.0;
    return read == ValueRead::Invalid ? ValueRead::Invalid : ValueRead::Found;
}

} // namespace

ValueRead readNumber(std::string_view text, double& value)
{
    std::string_view rest = text;
    while (!rest.empty() && base::isAsciiBlank(rest.front()))
        rest.remove_prefix(1);
    // Blanks and one '+' are dropped only for the fast path; the fallback reads the original text.
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    if (const std::optional<double> plain = readPlainDecimal(rest)) {
        value = *plain;
        return ValueRead::Found;
    }
    const base::ParsedNumber<double> number = base::readLeadingNumber<double>(text);
    if (number.ok()) {
        value = number.value;
        return ValueRead::Found;
    }
    // Only NoNumber maps to Absent; any other reader error is Invalid.
    return number.error == base::NumberError::NoNumber ? ValueRead::Absent : ValueRead::Invalid;
}

ValueRead readFloatAt(std::string_view text, size_t letterAt, float& value)
{
    double parsed = 0.0;
    const ValueRead read = readAfterPosition(text, letterAt, parsed);
    if (read != ValueRead::Found)
        return read;
    // A finite double beyond float range, such as 1e39, is Invalid rather than becoming infinity.
    if (std::fabs(parsed) > std::numeric_limits<float>::max())
        return ValueRead::Invalid;
    value = static_cast<float>(parsed);
    return read;
}

ValueRead readDoubleAt(std::string_view text, size_t letterAt, double& value)
{
    double parsed = 0.0;
    const ValueRead read = readAfterPosition(text, letterAt, parsed);
    if (read == ValueRead::Found)
        value = parsed;
    return read;
}

ValueRead readValueAfter(std::string_view text, char letter, float& value)
{
    return readFloatAt(text, text.find(letter), value);
}

ValueRead readEValue(std::string_view text, double& value) { return readDoubleAt(text, text.find('E'), value); }
