// "appInfo.txt" read without a network: its tokens, the file's form, the language's introduction text, the
// version comparison, the update host's own addresses and the parts of the introduction text.
#include "cloud/UpdateInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace cloud;
using engine::LanguageType;
using Tokens = std::vector<std::string>;

namespace {

const std::string kFile = "[general]\r\nversion=1.2.1.0\r\npackage=https://up.example/pkg.html\r\n"
                          "CN.intro=https://up.example/cn.txt\r\nUS.intro=https://up.example/us.txt\r\n";

} // namespace

TEST(AppInfoTokens, SplitAtLineBreaksBlanksAndCommas)
{
    const std::string longest(APP_INFO_TOKEN_LIMIT, 'x');
    const struct {
        std::string data;
        std::optional<Tokens> expected;
    } cases[] = {
        {"a\r\nb c,d\n", Tokens{"a", "b", "c", "d"}},
        {"a,, \r\n\nb\n", Tokens{"a", "b"}},
        {"a\nb\nlast", Tokens{"a", "b"}},
        {"\na\n", Tokens{"", "a"}},
        {" \r\na\n", Tokens{"", "a"}},
        {"", Tokens{}},
        {longest + "\n", Tokens{longest}},
        {"a\n" + longest + "y\n", std::nullopt},
        {"a\n" + longest + "y", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenizeAppInfo(c.data), c.expected) << c.data.substr(0, 40);
}

TEST(AppInfoFile, OnlyAFileOfTheGivenFormIsRecognised)
{
    const std::optional<AppInfo> info = parseAppInfo(kFile, LanguageType::ENGLISH);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->version, "1.2.1.0");
    EXPECT_EQ(info->packageUrl, "https://up.example/pkg.html");
    EXPECT_EQ(info->introUrl, "https://up.example/us.txt");
    EXPECT_EQ(parseAppInfo("[general]\n1.3\nhttps://up.example/p\nx\nUS.intro:https://up.example/u\n",
                           LanguageType::ENGLISH)->version, "1.3");

    const std::string unrecognised[] = {
        " " + kFile,
        "\r\n" + kFile,
        "\xEF\xBB\xBF" + kFile,
        "[General]" + kFile.substr(9),
        "[general]\nversion=1.3\nhttps://up.example/p\nUS.intro=https://up.example/u\n",  // four tokens
        "[general]\nversion=1.3\npackage=http://up.example/p\nx\nUS.intro=https://up.example/u\n",
        "[general]\nversion=1.3\nhttps://up.example/p\nx\nUS.intro=http://up.example/u\n",
        "[general]\nversion=1.3\nhttps://up.example/p\nx\nUS.intro=https://up.example/" + std::string(600, 'u') + "\n",
    };
    for (const std::string& data : unrecognised)
        EXPECT_FALSE(parseAppInfo(data, LanguageType::ENGLISH)) << data.substr(0, 60);
}

TEST(AppInfoFile, TheLastLineWithoutALineBreakIsLost)
{
    const std::string cut = "[general]\nv=1.3\nhttps://up.example/p\nCN.intro=https://up.example/c\nx\n"
                            "US.intro=https://up.example/u";
    EXPECT_FALSE(parseAppInfo(cut, LanguageType::ENGLISH));
    EXPECT_TRUE(parseAppInfo(cut, LanguageType::CHINESE));
    EXPECT_EQ(parseAppInfo(cut + "\n", LanguageType::ENGLISH)->introUrl, "https://up.example/u");
}

TEST(AppInfoFile, ChineseSystemsTakeTheChineseIntroductionOthersTheEnglishOne)
{
    const struct {
        LanguageType language;
        const char* introUrl;
    } cases[] = {
        {LanguageType::CHINESE, "https://up.example/cn.txt"},
        {LanguageType::ENGLISH, "https://up.example/us.txt"},
        {LanguageType::JAPANESE, "https://up.example/us.txt"},
        {LanguageType::OTHER, "https://up.example/us.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseAppInfo(kFile, c.language)->introUrl, c.introUrl) << int(c.language);
    // Token 3 is the package page even when it names an introduction.
    EXPECT_FALSE(parseAppInfo("[general]\nv=2\nCN.intro=https://up.example/c\nx\ny\n", LanguageType::CHINESE));
}

TEST(UpdateVersion, NewerOnlyWithTheSameNumberOfPartsAndALargerFirstDifference)
{
    const struct {
        const char* remote;
        const char* local;
        bool newer;
    } cases[] = {
        {"1.2.0.0", "1.2.0.0", false}, {"1.2.0.10", "1.2.0.9", true},  {"1.2.0.9", "1.2.0.10", false},
        {"1.3", "1.2.0.0", false},     {"1.3.0.0", "1.2.9.9", true},   {"2.0.0.0", "10.0.0.0", false},
        {"1.2.0.1b", "1.2.0.0", true}, {"1.2.0.x", "1.2.0.0", false},  {"01.2.0.1", "1.2.0.0", true},
        {"", "", false},               {"1.2.0.99999999999999999999", "1.2.0.99999999999999999998", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersion(c.remote, c.local), c.newer) << c.remote << " vs " << c.local;
}

TEST(UpdateHostAddress, OnlyHttpsOnTheHostItself)
{
    const struct {
        const char* url;
        bool onHost;
    } cases[] = {
        {"https://127.0.0.1:8443/app/pkg.html", true},
        {"https://127.0.0.1:8443/", true},
        {"http://127.0.0.1:8443/app/pkg.html", false},
        {"https://127.0.0.1:8444/app/pkg.html", false},
        {"https://127.0.0.1:8443.evil.example/app", false},
        {"https://127.0.0.1:8443@evil.example/app", false},
        {"https://127.0.0.1:8443", false},
        {"https://evil.example/127.0.0.1:8443/", false},
        {"https://127.0.0.1:8443/%zz", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOnUpdateHost(c.url, "127.0.0.1:8443"), c.onHost) << c.url;
}

TEST(UpdateIntroText, TitleVersionAndTheRestAsDetails)
{
    const struct {
        const char* text;
        UpdateIntro expected;
    } cases[] = {
        {"A\r\nB\r\nC\r\nD", {"A", "B", "C\r\nD"}},
        {"A\r\nB", {"A", "B", ""}},
        {"A\r\nB\r\n", {"A", "B", ""}},
        {"A\nB", {"A\nB", "", ""}},
        {"", {"", "", ""}},
    };
    for (const auto& c : cases) {
        const UpdateIntro intro = splitUpdateIntro(c.text);
        EXPECT_EQ(intro.title, c.expected.title) << c.text;
        EXPECT_EQ(intro.version, c.expected.version) << c.text;
        EXPECT_EQ(intro.details, c.expected.details) << c.text;
    }
}
