#pragma once

#include <string_view>
#include <vector>

namespace rarorara {

// The whole text as a finite number in the C locale ("1.2e-05" included); false otherwise.
bool parseFloat(std::string_view text, float& value);
bool parseInt(std::string_view text, int& value);

// Splits at every `separator`; empty parts are kept.
std::vector<std::string_view> splitText(std::string_view text, char separator);

} // namespace rarorara
