/*
 * Builds a task's name from the counter, zero-padded to two digits: 7 gives "Task07".
 */
#include "print/params/PrintTask.h"

#include <cstdio>

namespace print {

std::string taskName(int counter)
{
    char text[32];
    std::snprintf(text, sizeof text, "Task%02d", counter);
    return text;
}

} // namespace print
