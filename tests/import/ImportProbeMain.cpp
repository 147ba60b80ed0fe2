// Imports one file in a process of its own and reports the outcome on standard output, then its own peak
// memory, so that a test can limit the time of each import and measure its memory:
//   import_probe drawing|svg|stl|letters|build|fillet|text|cancel <path>
//   <outcome (ImportProbe.h)>
//   maxrss <kilobytes>
#include "ImportProbe.h"

#include "support/PeakMemory.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string outcome = importOutcome(argv[1], argv[2]);
    if (outcome.empty())
        return 2;
    std::printf("%s\nmaxrss %ld\n", outcome.c_str(), testsupport::peakMemoryKilobytes());
    return 0;
}
