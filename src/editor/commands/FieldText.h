#pragma once

#include <optional>
#include <string>

// Numbers in the editor's text fields, read and written in the C locale whatever the user's locale.
namespace editor {

// The number in a field's text (surrounding blanks allowed); none for an empty or malformed text.
std::optional<float> parseFieldNumber(const std::string& text);
// The value with `decimals` digits after the point, as "%.Nf" writes it in the C locale.
std::string formatFixed(double value, int decimals);

} // namespace editor
