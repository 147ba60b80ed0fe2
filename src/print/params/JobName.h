#pragma once

#include <cstddef>
#include <string>

namespace print {

class RandomSource;

// A job name is one file-name component: the job's files are named after it and removed by that name.
inline constexpr std::size_t kJobNameMaxCharacters = 16;

// A typed job name, trimmed of blanks and cut to 16 characters (never inside a character). `problemKey`
// names what is wrong (a language key) when the text cannot name the job: empty, "/" or "\", "." or "..",
// a control character or text that is not UTF-8.
struct JobNameCheck {
    std::string name;
    std::string problemKey;
    bool ok() const { return problemKey.empty(); }
};
JobNameCheck checkJobName(const std::string& typed);

// The project file's stem (its first 12 characters when it has 15 bytes or more, control characters
// dropped) followed by two random digits.
std::string defaultJobName(const std::string& projectPath, RandomSource& random);

} // namespace print
