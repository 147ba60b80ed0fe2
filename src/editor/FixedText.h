#pragma once

#include <string>

namespace editor {

// The value with this many decimals ("%.3f"), with a decimal point whatever the process locale.
std::string fixedText(double value, int decimals);

} // namespace editor
