#pragma once

#include "Value.h"

#include <string>

namespace engine {

// Reads an XML property list (dict, array, string, integer, real, true, false, date, data as text).
// A malformed document gives a null Value: nothing partial is returned.
Value parsePlist(const std::string& xml);

} // namespace engine
