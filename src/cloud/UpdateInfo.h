#pragma once

#include "engine/core/Application.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cloud {

// Longest token "appInfo.txt" may hold; a longer one rejects the whole file.
constexpr std::size_t APP_INFO_TOKEN_LIMIT = 511;

// The tokens of "appInfo.txt": the bytes split at CR, LF, blank and comma. A run of separators ends one
// token, a separator at the very start gives an empty first token, and text after the last separator is
// no token (the file ends with a line break). None when a run between separators is longer than the limit.
std::optional<std::vector<std::string>> tokenizeAppInfo(const std::string& data);

// What "appInfo.txt" announces: the newest version, the page of its package and the address of the
// introduction text in the user's language.
struct AppInfo {
    std::string version;
    std::string packageUrl;
    std::string introUrl;
};

// Reads "appInfo.txt": at least five tokens, the first exactly "[general]"; the version after the first
// "=" of token 2; the package page from the first "https:" of token 3; the introduction text from the
// first "https:" of the first token from the fourth on that holds "CN.intro" (Chinese) or "US.intro" (any
// other language). None when the file is not of that form.
std::optional<AppInfo> parseAppInfo(const std::string& data, engine::LanguageType language);

// Whether dotted version `remote` is newer than `local`: both need the same number of parts, compared
// left to right as the numbers their leading digits make (none counts as 0).
bool isNewerVersion(const std::string& remote, const std::string& local);

// Whether `url` is an https address on the update host itself ("https://" + host + "/...").
bool isOnUpdateHost(const std::string& url, const std::string& host);

// The introduction text's parts: the title line, the version line, and the rest, split at CR LF; the
// parts after a missing line break stay empty.
struct UpdateIntro {
    std::string title;
    std::string version;
    std::string details;
};
UpdateIntro splitUpdateIntro(const std::string& text);

} // namespace cloud
