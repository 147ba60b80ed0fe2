/*
 * Small string helpers: trimming spaces, splitting on delimiter characters, ASCII case conversion,
 * file extensions and a compact local time stamp.
 */
#include "StringFunctions.h"

#include <cctype>
#include <cstdio>

std::string& trim(std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    const size_t last = text.find_last_not_of(' ');
    // For "  ab " first is 2 and last is 3, so the two characters "ab" stay.
    text = text.substr(first, last - first + 1);
    return text;
}

void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out)
{
    size_t start = 0;
    // Each later search starts past the previous delimiter, so "a,,b" split on "," gives "a", "",
    // "b"; an empty text gives one empty piece.
    for (size_t pos = text.find_first_of(delimiters); pos != std::string::npos;
         pos = text.find_first_of(delimiters, start)) {
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    out.push_back(text.substr(start));
}

std::string toUpper(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values,
    // which the C character functions do not accept.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string toLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string getFileExtension(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // A dot before the last separator belongs to a folder name, so "dir.d/file" has no extension.
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return {};
    return toLower(path.substr(dot + 1));
}

std::string formatTimeStamp(const std::tm& time)
{
    char text[32];
    // tm_mon counts from 0, hence the +1; each field is two zero-padded digits, giving eight
    // characters.
    std::snprintf(text, sizeof(text), "%02d%02d%02d%02d", time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min);
    return text;
}

std::string getTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&now, &local);
    return formatTimeStamp(local);
}
