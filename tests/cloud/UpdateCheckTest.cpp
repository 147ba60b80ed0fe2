// The update check against the loopback service as the update host: both downloads, what a newer version
// leaves for the editor, and every way the check ends showing nothing.
#include "support/CloudTestService.h"

#include "app/AppDocument.h"
#include "cloud/UpdateCheck.h"

#include <string>

namespace {

constexpr const char* kAppInfoPath = "/app/public/Lumarix/appInfo.txt";
const std::string kIntro = "Lumarix 1.3\r\nVersion 1.3.0.0\r\nFaster letters\r\nNew fonts";

class UpdateCheckTest : public cloudtest::CloudServiceTest {
protected:
    void SetUp() override
    {
        preferences().setStringForKey("UPDATE_HOST", service->host());
        g_updateAvailable = false;
        g_updatePackageUrl.clear();
        g_updateIntroText.clear();
        g_updateIntroCut = false;
    }

    std::string url(const std::string& path) const { return "https://" + service->host() + path; }
    void serve(const std::string& path, const std::string& body)
    {
        service->addEndpoint(path, [body](const fakecloud::HttpRequest&) {
            return fakecloud::HttpResponse{200, QByteArray::fromStdString(body), "text/plain", {}};
        });
    }
    // An "appInfo.txt" naming a version, a package page and one introduction text for every language.
    void serveAppInfo(const std::string& version, const std::string& packageUrl, const std::string& introUrl)
    {
        serve(kAppInfoPath, "[general]\r\nversion=" + version + "\r\npackage=" + packageUrl + "\r\nCN.intro=" +
                                introUrl + "\r\nUS.intro=" + introUrl + "\r\n");
    }
    // Runs a check whose "appInfo.txt" is answered, until every request it made has its reply.
    void checkAndSettle()
    {
        checkUpdateOnline();
        ASSERT_TRUE(waitFor([&] { return service->requestCount(kAppInfoPath) == 1; }));
        ASSERT_TRUE(waitFor(cloudtest::noReplyInFlight));
    }
};

} // namespace

TEST_F(UpdateCheckTest, ANewerVersionIsAvailableOnceBothFilesAreIn)
{
    serveAppInfo("1.3.0.0", url("/app/pkg.html"), url("/app/intro.txt"));
    serve("/app/intro.txt", kIntro);
    EXPECT_EQ(checkUpdateOnline(), 0);
    EXPECT_FALSE(g_updateAvailable) << "nothing before the downloads";
    ASSERT_TRUE(waitFor([] { return g_updateAvailable; }));
    EXPECT_EQ(g_updatePackageUrl, url("/app/pkg.html"));
    EXPECT_EQ(g_updateIntroText, kIntro);
    ASSERT_EQ(service->requests().size(), 2u);
    EXPECT_EQ(service->requests()[0].method, "GET");
    EXPECT_EQ(service->requests()[0].path, kAppInfoPath);
    EXPECT_EQ(service->requests()[1].path, "/app/intro.txt");
}

// An introduction over the 64 KB the download takes is still offered, cut there and marked as cut; one of
// exactly 64 KB is whole.
TEST_F(UpdateCheckTest, AnIntroductionOverTheLimitIsOfferedCut)
{
    std::string lines;
    for (int i = 0; lines.size() < 1'000'000; ++i)
        lines += "line " + std::to_string(i) + " of the introduction\r\n";
    const std::string exact = "Lumarix 1.3\r\nVersion 1.3.0.0\r\n" + std::string(65536 - 30, 'x');
    ASSERT_EQ(exact.size(), 65536u);
    const struct {
        const char* name;
        std::string intro;
        bool cut;
    } cases[] = {
        {"1 MB of 20,000 lines", kIntro + "\r\n" + lines, true},
        {"exactly 64 KB", exact, false},
    };
    serveAppInfo("1.3.0.0", url("/app/pkg.html"), url("/app/intro.txt"));
    for (const auto& c : cases) {
        serve("/app/intro.txt", c.intro);
        g_updateAvailable = false;
        checkUpdateOnline();
        ASSERT_TRUE(waitFor([] { return g_updateAvailable; })) << c.name;
        EXPECT_EQ(g_updateIntroText, c.intro.substr(0, 65536)) << c.name;
        EXPECT_EQ(g_updateIntroCut, c.cut) << c.name;
        ASSERT_TRUE(waitFor(cloudtest::noReplyInFlight));
    }
}

TEST_F(UpdateCheckTest, EveryStartChecksAndKeepsItsTime)
{
    serveAppInfo("1.2.0.0", url("/app/pkg.html"), url("/app/intro.txt"));
    preferences().setStringForKey("LASTCHECKTIME", "999999999");
    checkAndSettle();
    const std::string stamp = preferences().getStringForKey("LASTCHECKTIME");
    EXPECT_EQ(stamp.size(), 8u);
    EXPECT_NE(stamp, "999999999");
    service->clearRequests();
    checkAndSettle();
}

TEST_F(UpdateCheckTest, NothingIsAvailableWhenTheCheckFindsNoUsableUpdate)
{
    const struct {
        const char* what;
        std::string version, packageUrl, introUrl;
    } cases[] = {
        {"same version", "1.2.0.0", url("/app/pkg.html"), url("/app/intro.txt")},
        {"http package page", "1.3.0.0", "http://" + service->host() + "/app/pkg.html", url("/app/intro.txt")},
        {"foreign package page", "1.3.0.0", "https://evil.example/pkg.html", url("/app/intro.txt")},
        {"foreign introduction", "1.3.0.0", url("/app/pkg.html"), "https://localhost:1/app/intro.txt"},
        {"missing introduction", "1.3.0.0", url("/app/pkg.html"), url("/app/none.txt")},
    };
    serve("/app/intro.txt", kIntro);
    for (const auto& c : cases) {
        service->clearRequests();
        serveAppInfo(c.version, c.packageUrl, c.introUrl);
        checkAndSettle();
        EXPECT_FALSE(g_updateAvailable) << c.what;
        EXPECT_EQ(service->requestCount("/app/intro.txt"), 0) << c.what;
    }
}

TEST_F(UpdateCheckTest, AFailedOrRefusedDownloadEndsTheCheckSilently)
{
    fakecloud::Fault missing;
    missing.status = 404;
    service->setFault(kAppInfoPath, missing);
    checkAndSettle();
    EXPECT_FALSE(g_updateAvailable);

    preferences().setStringForKey("UPDATE_HOST", "https://" + service->host());
    service->clearRequests();
    checkUpdateOnline();
    ASSERT_TRUE(waitFor(cloudtest::noReplyInFlight));
    EXPECT_TRUE(service->requests().empty()) << "an invalid host setting sends nothing";
}
