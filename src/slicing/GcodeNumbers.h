#pragma once

#include <cstddef>
#include <string_view>

enum class ValueRead { Absent, Found, Invalid };

// The number at the start of `text` (after blanks and one '+'), always in the C locale. Absent when no number
// starts there; Invalid when it is not finite.
ValueRead readNumber(std::string_view text, double& value);
// The number behind the letter at `letterAt` of `text` (npos or past the end: no letter), as a float. Absent
// (value untouched) without the letter; a letter without a number reads 0; Invalid when the number is not a
// finite float.
ValueRead readFloatAt(std::string_view text, size_t letterAt, float& value);
// The same as a double.
ValueRead readDoubleAt(std::string_view text, size_t letterAt, double& value);
// The number behind the first `letter` of `text`, as a float (see readFloatAt).
ValueRead readValueAfter(std::string_view text, char letter, float& value);
// The same for E, as a double.
ValueRead readEValue(std::string_view text, double& value);
