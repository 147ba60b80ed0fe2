#pragma once

// The peak resident memory of this process's own image, in kilobytes, for probes that report what one
// piece of work cost. getrusage's maxrss is no use there: a process started by exec from a fork keeps the
// peak of the process it was forked from, so a probe started by a large test would report the test's size.
#include <fstream>
#include <string>

namespace testsupport {

inline long peakMemoryKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    return 0;
}

} // namespace testsupport
