/*
 * Seeds the program's random source from the clock and formats one draw from 0 to 99 as two
 * digits: 7 gives "07".
 */
#include "print/params/RandomSource.h"

#include <chrono>
#include <cstdio>

namespace print {

ClockRandomSource::ClockRandomSource()
    : _engine(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()))
{
}

int ClockRandomSource::uniformInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_engine); }

std::string randomDigits(RandomSource& random)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", random.uniformInt(0, 99));
    return text;
}

} // namespace print
