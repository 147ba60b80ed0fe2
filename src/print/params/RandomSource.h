#pragma once

#include <random>
#include <string>

namespace print {

// Where the random digits of task suffixes and job names come from: the clock-seeded source in the
// program, a fixed one in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from low to high, both included.
    virtual int uniformInt(int low, int high) = 0;
};

class ClockRandomSource final : public RandomSource {
public:
    ClockRandomSource();
    int uniformInt(int low, int high) override;

private:
    std::mt19937 _engine;
};

// Two random digits, 00 to 99: a task's suffix and the end of a default job name.
std::string randomDigits(RandomSource& random);

} // namespace print
