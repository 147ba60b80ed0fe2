#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Where the test programs' application sends an exception that escaped an event handler, given its
// description. Empty (as between tests): the running test fails.
inline std::function<void(const std::string& what)>& escapedExceptionReport()
{
    static std::function<void(const std::string& what)> report;
    return report;
}

} // namespace testsupport
