#pragma once

#include <string>

// Numbers typed into and shown in the editor's fields, always in the C locale.
namespace editor {

// The number at the start of a text, after blanks; 0 when there is none (as the C library's atof).
double parseLeadingNumber(const std::string& text);
// "%.Nf" of a value.
std::string formatFixed(double value, int decimals);

} // namespace editor
