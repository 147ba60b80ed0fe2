// The update found at start reaches the editor against the loopback update host: the dialog appears centred
// on the first entry only, OK hands the package page to the browser, and a host that never answers keeps
// nothing waiting.
#include "EditorSceneTest.h"
#include "support/CloudTestService.h"

#include "app/AppDocument.h"
#include "cloud/UpdateCheck.h"
#include "cloud/UpdateDlg.h"
#include "engine/platform/LinkOpener.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace {

// The path the update check fetches first; the tests count requests to it and make it hang.
constexpr const char* kAppInfoPath = "/app/public/Lumarix/appInfo.txt";

// Each test points the update check at a loopback host, serves it an app info file, then builds
// and shows editors to see whether an update dialog appears.
class MainSceneUpdateTest : public scenetest::EditorSceneTest {
protected:
    void SetUp() override
    {
        // The update check reads its host from this key, so it asks the loopback service rather
        // than a real host.
        engine::UserDefault::getInstance()->setStringForKey("UPDATE_HOST", service().host());
        // Links are recorded in order instead of opened, and every one is reported as opened.
        engine::setLinkOpener([this](const std::string& url) { opened.push_back(url); return true; });
        // Both flags start cleared, so no update is pending and no dialog counts as already shown.
        g_updateAvailable = false;
        g_updateDialogShown = false;
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it is cleared before the fixture goes.
        engine::setLinkOpener({});
        g_updateAvailable = false;
        EditorSceneTest::TearDown();
    }

    fakecloud::FakeCloud& service() const { return *loopback.service; }
    std::string url(const std::string& path) const { return "https://" + service().host() + path; }
    void serve(const std::string& path, const std::string& body)
    {
        // The body is copied into the handler, and each request to the path gets a 200 text/plain
        // reply with it.
        service().addEndpoint(path, [body](const fakecloud::HttpRequest&) {
            return fakecloud::HttpResponse{200, QByteArray::fromStdString(body), "text/plain", {}};
        });
    }
    void serveUpdate(const std::string& version)
    {
        serve(kAppInfoPath, "[general]\nversion=" + version + "\npackage=" + url("/app/pkg.html") + "\nCN.intro=" +
                                url("/app/intro.txt") + "\nUS.intro=" + url("/app/intro.txt") + "\n");
        serve("/app/intro.txt", "Lumarix 1.3\r\nVersion 1.3.0.0\r\nFaster letters");
    }
    // Builds a new editor and enters it.
    void enterEditor()
    {
        build();
        scene->resize(1920, 1080);
        scene->show();
    }
    std::vector<UpdateDlg*> updateDialogs() const
    {
        // Dialogs closed with deleteLater are destroyed first, and hidden ones are skipped, so
        // only dialogs still on screen are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<UpdateDlg*> dialogs;
        for (QWidget* child : scene->findChildren<QWidget*>())
            if (auto* dialog = dynamic_cast<UpdateDlg*>(child); dialog && dialog->isVisible())
                dialogs.push_back(dialog);
        return dialogs;
    }

    cloudtest::LoopbackCloud loopback;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(MainSceneUpdateTest, ANewerVersionShowsTheDialogOnceAndOkOpensThePackagePage)
{
    serveUpdate("1.3.0.0");
    checkUpdateOnline();
    // The check runs before any editor exists; the flag marks a newer version found and waiting.
    ASSERT_TRUE(cloudtest::waitFor([] { return g_updateAvailable; }));
    enterEditor();
    ASSERT_EQ(updateDialogs().size(), 1u);
    UpdateDlg* dialog = updateDialogs().front();
    // Showing the dialog uses up the pending flag.
    EXPECT_FALSE(g_updateAvailable);
    // The inner widget's centre may sit at most 2 pixels, counted across x and y together, from
    // the dialog's centre.
    const QPoint offCentre = dialog->findChild<QWidget*>("UpdateDlg")->geometry().center() - dialog->rect().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << ", " << offCentre.y();

    engine::findWidget<QPushButton>(dialog, "ButtonOK")->click();
    EXPECT_EQ(opened, std::vector<std::string>{url("/app/pkg.html")});
    EXPECT_TRUE(updateDialogs().empty());

    // Entering the same editor again or building a new one shows nothing, because the dialog was
    // already shown in this run.
    scene->hide();
    scene->show();
    EXPECT_TRUE(updateDialogs().empty()) << "entered again";
    enterEditor();
    EXPECT_TRUE(updateDialogs().empty()) << "a new editor";
}

// However late the check ends: at once while the editor is on screen, else at its next visit; once a run.
TEST_F(MainSceneUpdateTest, AnUpdateFoundLaterShowsWhenTheEditorIsOnScreen)
{
    serveUpdate("1.3.0.0");
    enterEditor();
    checkUpdateOnline();
    // The check ends while the editor is on screen, so the test waits for the dialog itself rather
    // than the flag.
    ASSERT_TRUE(cloudtest::waitFor([&] { return updateDialogs().size() == 1; })) << "while the editor is shown";
    engine::findWidget<QPushButton>(updateDialogs().front(), "ButtonCancel")->click();
    EXPECT_TRUE(updateDialogs().empty());

    // Clearing the shown flag lets a second dialog appear within the same test.
    g_updateDialogShown = false;
    scene->hide();
    checkUpdateOnline();
    ASSERT_TRUE(cloudtest::waitFor([] { return g_updateAvailable; }));
    EXPECT_TRUE(updateDialogs().empty()) << "not while the editor is away";
    scene->show();
    ASSERT_EQ(updateDialogs().size(), 1u) << "at the next visit";
    engine::findWidget<QPushButton>(updateDialogs().front(), "ButtonCancel")->click();

    checkUpdateOnline();
    // The intro is fetched once per check that finds a newer version, so a third request means the
    // third check has found it again.
    ASSERT_TRUE(cloudtest::waitFor([&] { return service().requestCount("/app/intro.txt") == 3; }));
    ASSERT_TRUE(cloudtest::waitFor(cloudtest::noReplyInFlight)) << "the check has ended";
    // The second dialog set the shown flag again, so the third find shows nothing.
    EXPECT_TRUE(updateDialogs().empty()) << "once a run";
}

TEST_F(MainSceneUpdateTest, NoDialogWithoutANewerVersion)
{
    serveUpdate("1.2.0.0");
    checkUpdateOnline();
    ASSERT_TRUE(cloudtest::waitFor([&] { return service().requestCount(kAppInfoPath) == 1; }));
    ASSERT_TRUE(cloudtest::waitFor(cloudtest::noReplyInFlight)) << "the check has ended";
    enterEditor();
    EXPECT_TRUE(updateDialogs().empty());
    // The intro is never fetched when the served version is not newer.
    EXPECT_EQ(service().requestCount("/app/intro.txt"), 0);
}

TEST_F(MainSceneUpdateTest, AHungUpdateHostKeepsNothingWaiting)
{
    fakecloud::Fault hang;
    hang.hang = true;
    loopback.service->setFault(kAppInfoPath, hang);
    checkUpdateOnline();
    // One request shows the hung host has the request, and the check call above has already
    // returned.
    ASSERT_TRUE(cloudtest::waitFor([&] { return service().requestCount(kAppInfoPath) == 1; }));
    // The check has returned while its host still holds the request: the editor opens as usual.
    enterEditor();
    EXPECT_TRUE(scene->isVisible());
    EXPECT_TRUE(updateDialogs().empty());
    EXPECT_FALSE(g_updateAvailable);
}
