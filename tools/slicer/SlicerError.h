#pragma once

#include <stdexcept>

namespace rarorara {

// Anything that stops a slicing run: bad arguments, unreadable input, a failed write.
class SlicerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace rarorara
