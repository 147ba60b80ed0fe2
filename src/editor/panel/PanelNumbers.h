#pragma once

#include <string>

// Numbers of the panel's text fields, read and written in the C locale whatever the process locale is.
namespace editor {

// The decimal number at the start of the text (blanks and one '+' skipped), 0 when none starts there.
double decimalOf(const std::string& text);
// The whole number at the start of the text, "0.5" reading 0, 0 when none starts there.
int wholeOf(const std::string& text);

} // namespace editor
