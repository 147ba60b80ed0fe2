#pragma once

#include <string>

// Conversions between the program's UTF-8 strings and wide forms. Decoding is lenient and never throws:
// malformed, overlong or surrogate input becomes U+FFFD, so a bad name from a file or the network cannot
// end the program.

// UTF-8 to wide characters (one wchar_t per code point).
std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);

// Narrow paths for C library calls; paths are UTF-8 on this system, so this is the identity.
std::string utf8ToAnsi(const std::string& utf8);
