/*
 * Checks typed job names and makes default ones. Both work in wide characters, so that cuts fall
 * between characters and control characters are found, and then convert back to UTF-8.
 */
#include "print/params/JobName.h"

#include "print/params/RandomSource.h"

#include "base/StringFunctions.h"
#include "base/TextConversion.h"

#include <algorithm>

namespace print {

namespace {

// A default name keeps this many characters of a stem of kLongStemBytes bytes or more.
constexpr std::size_t kLongStemBytes = 15;
constexpr std::size_t kLongStemCharacters = 12;

bool isControl(wchar_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

bool isDotName(const std::string& name) { return name == "." || name == ".."; }

} // namespace

JobNameCheck checkJobName(const std::string& typed)
{
    std::string text = typed;
    trim(text);
    if (text.empty())
        return {"", "PRINT_JOBNAME_EMPTY"};
    std::wstring wide = toWide(text);
    // Text whose round trip through wide characters comes back different is refused as not UTF-8.
    if (toUtf8(wide) != text)
        return {"", "PRINT_JOBNAME_CHARS"};
    if (wide.size() > kJobNameMaxCharacters) {
        wide.resize(kJobNameMaxCharacters);
        text = toUtf8(wide);
        // The cut can leave a trailing blank, so the name is trimmed again.
        trim(text);
    }
    const bool badCharacter =
        std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c == L'/' || c == L'\\' || isControl(c); });
    if (badCharacter || isDotName(text))
        return {"", "PRINT_JOBNAME_CHARS"};
    return {text, ""};
}

std::string defaultJobName(const std::string& projectPath, RandomSource& random)
{
    const std::size_t separator = projectPath.find_last_of("/\\");
    std::string stem = separator == std::string::npos ? projectPath : projectPath.substr(separator + 1);
    const std::size_t dot = stem.rfind('.');
    // A dot at the start is not taken as an extension: ".hidden" keeps its whole stem.
    if (dot != std::string::npos && dot > 0)
        stem.resize(dot);
    std::wstring wide = toWide(stem);
    std::erase_if(wide, isControl);
    stem = toUtf8(wide);
    trim(stem);
    // A stem of "." or ".." is dropped, so the name is the random digits alone.
    if (isDotName(stem))
        stem.clear();
    // For example, "Alphabet Sign Large" (19 bytes) becomes "Alphabet Sig" before the digits are
    // added.
    if (stem.size() >= kLongStemBytes) {
        wide = toWide(stem);
        wide.resize(kLongStemCharacters);
        stem = toUtf8(wide);
        trim(stem);
    }
    return stem + randomDigits(random);
}

} // namespace print
