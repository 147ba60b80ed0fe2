#pragma once

#include "slicing/SlicerReasons.h"

#include <stdexcept>
#include <string>

namespace rarorara {

// Anything that stops a slicing run: bad arguments, unreadable input, a job that cannot be printed, a
// failed write. Its text starts with the reason's code (slicing/SlicerReasons.h): "<code>: <reason>".
class SlicerError : public std::runtime_error {
public:
    // Bad arguments, settings or input files.
    explicit SlicerError(const std::string& reason) : SlicerError(slicerreason::kBadInput, reason) {}
    SlicerError(const char* code, const std::string& reason) : std::runtime_error(std::string(code) + ": " + reason) {}
};

} // namespace rarorara
