#pragma once

#include <optional>
#include <string>

// Numbers in text fields, read in the C locale whatever the user's locale.
namespace base {

// The number in a field's text (surrounding spaces allowed); none for an empty, malformed or out-of-range
// text. An infinity or NaN is taken as typed.
std::optional<float> parseFieldNumber(const std::string& text);

} // namespace base
