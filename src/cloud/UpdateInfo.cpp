/*
 * Turns the update host's "appInfo.txt" into tokens and then into a version and two https
 * addresses. It also compares dotted versions by number, checks that an address lies on the update
 * host, and splits the introduction text into its three parts. Each function works only on the
 * strings it is given; `parseAppInfo` is built on `tokenizeAppInfo`, and the others are called on
 * their own.
 */
#include "UpdateInfo.h"

#include "base/StringFunctions.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace cloud {

namespace {

// A file with fewer tokens is rejected before tokens 0 to 2 are indexed.
constexpr std::size_t kMinimumTokens = 5;
constexpr std::size_t kFirstIntroToken = 3;
constexpr const char* kHeaderToken = "[general]";
constexpr const char* kUrlStart = "https:";

bool isSeparator(char c) { return c == '\r' || c == '\n' || c == ' ' || c == ','; }

// The token from its first "https:" on; none when it holds none.
std::optional<std::string> urlIn(const std::string& token)
{
    const std::size_t start = token.find(kUrlStart);
    if (start == std::string::npos)
        return std::nullopt;
    return token.substr(start);
}

// The number the leading digits of a version part make, as digits without leading zeros ("" for 0), so
// that parts of any length compare exactly.
std::string leadingNumber(const std::string& part)
{
    // `digitsEnd` stops at the first non-digit, and leading zeros are skipped: "007rc" gives "7"
    // and "000" gives "".
    const auto digitsEnd = std::find_if(part.begin(), part.end(), [](char c) { return !std::isdigit(uint8_t(c)); });
    const auto significant = std::find_if(part.begin(), digitsEnd, [](char c) { return c != '0'; });
    return std::string(significant, digitsEnd);
}

bool numberLess(const std::string& a, const std::string& b)
{
    // The strings have no leading zeros, so more digits means a larger number, and equal lengths
    // compare by character: "9" is less than "10" by length, "12" less than "19" by character.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

std::optional<std::vector<std::string>> tokenizeAppInfo(const std::string& data)
{
    std::vector<std::string> tokens;
    std::string current;
    // It starts false, so a separator at the very start pushes an empty first token.
    bool afterSeparator = false;
    for (const char c : data) {
        if (!isSeparator(c)) {
            // The check comes before the append, so a 511-character token is accepted and a 512th
            // character rejects the file.
            if (current.size() == APP_INFO_TOKEN_LIMIT)
                return std::nullopt;
            current += c;
            afterSeparator = false;
            continue;
        }
        // Within a run of separators only the first one ends a token.
        if (!afterSeparator)
            tokens.push_back(std::move(current));
        current.clear();
        afterSeparator = true;
    }
    // Text after the last separator is dropped here.
    return tokens;
}

std::optional<AppInfo> parseAppInfo(const std::string& data, engine::LanguageType language)
{
    const std::optional<std::vector<std::string>> tokens = tokenizeAppInfo(data);
    if (!tokens || tokens->size() < kMinimumTokens || (*tokens)[0] != kHeaderToken)
        return std::nullopt;
    AppInfo info;
    const std::string& versionToken = (*tokens)[1];
    const std::size_t equals = versionToken.find('=');
    // A token without "=" is taken whole; "version=1.2.3" gives "1.2.3".
    info.version = equals == std::string::npos ? versionToken : versionToken.substr(equals + 1);
    const std::optional<std::string> packageUrl = urlIn((*tokens)[2]);
    if (!packageUrl)
        return std::nullopt;
    info.packageUrl = *packageUrl;
    const char* introKey = language == engine::LanguageType::CHINESE ? "CN.intro" : "US.intro";
    const auto holdsKey = [introKey](const std::string& token) { return token.find(introKey) != std::string::npos; };
    // The search starts at token 3, so the header, version and package tokens are never read as
    // the introduction.
    const auto introToken = std::find_if(tokens->begin() + kFirstIntroToken, tokens->end(), holdsKey);
    if (introToken == tokens->end())
        return std::nullopt;
    const std::optional<std::string> introUrl = urlIn(*introToken);
    if (!introUrl)
        return std::nullopt;
    info.introUrl = *introUrl;
    return info;
}

bool isNewerVersion(const std::string& remote, const std::string& local)
{
    std::vector<std::string> remoteParts;
    std::vector<std::string> localParts;
    split(remote, ".", remoteParts);
    split(local, ".", localParts);
    // Versions with different part counts are never newer: "1.3" against "1.2.0" gives false.
    if (remoteParts.size() != localParts.size())
        return false;
    for (std::size_t i = 0; i < remoteParts.size(); ++i) {
        const std::string remoteNumber = leadingNumber(remoteParts[i]);
        const std::string localNumber = leadingNumber(localParts[i]);
        // The first differing part decides: for "1.10.0" against "1.9.5", "10" beats "9" by
        // length, so the remote is newer.
        if (remoteNumber != localNumber)
            return numberLess(localNumber, remoteNumber);
    }
    return false;
}

bool isOnUpdateHost(const std::string& url, const std::string& host)
{
    // Both sides are lowercased, so case in the scheme or host does not matter; the trailing "/"
    // keeps a host that only begins with the update host's name from matching.
    const std::string prefix = "https://" + toLower(host) + "/";
    if (toLower(url.substr(0, prefix.size())) != prefix)
        return false;
    // Past the prefix, the whole address must still parse as a valid URL under strict rules.
    return QUrl(QString::fromStdString(url), QUrl::StrictMode).isValid();
}

UpdateIntro splitUpdateIntro(const std::string& text)
{
    UpdateIntro intro;
    const std::size_t firstBreak = text.find("\r\n");
    intro.title = text.substr(0, firstBreak);
    if (firstBreak == std::string::npos)
        return intro;
    const std::size_t secondBreak = text.find("\r\n", firstBreak + 2);
    // The version is the text between the two breaks, or everything after the first break when
    // there is no second.
    intro.version = text.substr(firstBreak + 2, secondBreak == std::string::npos ? std::string::npos
                                                                                 : secondBreak - firstBreak - 2);
    if (secondBreak != std::string::npos)
        intro.details = text.substr(secondBreak + 2);
    return intro;
}

} // namespace cloud
