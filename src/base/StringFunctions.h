#pragma once

#include <ctime>
#include <string>
#include <vector>

// Removes leading and trailing spaces (only spaces; tabs stay) in place and returns the string.
std::string& trim(std::string& text);

// Appends the pieces between delimiter characters to `out` (not cleared). Neighbouring delimiters give
// empty pieces; the text after the last delimiter is always appended, even when empty.
void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);

// Byte-wise ASCII case conversion.
std::string toUpper(std::string text);
std::string toLower(std::string text);

// Lower-case text after the last "." of the last path component ("/" or "\" separated); "" when none.
std::string getFileExtension(const std::string& path);

// "MMDDhhmm" of the local time.
std::string getTimeStamp();
std::string formatTimeStamp(const std::tm& time);
