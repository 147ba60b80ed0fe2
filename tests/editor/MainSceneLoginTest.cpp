// The editor's account controls against the loopback service: the login button, the top bar following the
// login events, a logout the service does not confirm, and the automatic login when the editor starts.
#include "EditorSceneTest.h"
#include "support/CloudTestService.h"
#include "support/SceneMessages.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/SecretStore.h"
#include "cloud/UserLogin.h"
#include "cloud/UserLoginDlg.h"
#include "engine/core/Director.h"

#include <QLabel>

#include <algorithm>

namespace {

// Runs the editor against a loopback cloud service with its own secret store. Messages the scene
// shows are recorded in `shownMessages`.
class MainSceneLoginTest : public scenetest::EditorSceneTest {
protected:
    // Every test starts logged out in the stored preferences, with automatic login allowed.
    void SetUp() override
    {
        AppDocument::getInstance()->autoLogin = true;
        preferences().setBoolForKey("UserLogin", false);
    }

    static engine::UserDefault& preferences() { return *engine::UserDefault::getInstance(); }
    std::string userNameText() const { return widget<QLabel>("Text_Username")->text().toStdString(); }
    bool loginHighlighted() const { return widget<QPushButton>("Button_Login")->isChecked(); }
    // The event data is a local copy; listeners can only read it during the dispatch call.
    static void dispatch(const char* eventName, cloud::LoginEventData data)
    {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName, &data);
    }
    // Stores the account as automatic login looks for it: the user name in the preferences and a
    // secret under that account's key in the loopback store.
    void storeAccount(const std::string& name)
    {
        preferences().setStringForKey("UserName", name);
        loopback.secrets->secrets[cloud::secretAccount(name)] = "secret1";
    }

    cloudtest::LoopbackCloud loopback;
    testsupport::SceneMessages messagesShown;
    std::vector<std::string>& shownMessages = messagesShown.shown;
};

} // namespace

TEST_F(MainSceneLoginTest, TheButtonOpensTheLoginDialogWhenLoggedOut)
{
    build();
    click("Button_Login");
    const QList<QWidget*> children = scene->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                            [](QWidget* child) { return dynamic_cast<UserLoginDlg*>(child) != nullptr; }));
    EXPECT_FALSE(loginHighlighted());
}

TEST_F(MainSceneLoginTest, LoginEventsSetTheTopBar)
{
    build();
    // A refused login leaves the name empty and the stored flag false. An accepted one shows the
    // welcome text with the name and sets both the button and the flag.
    dispatch(cloud::EVENT_USER_LOGIN, {false, "refused"});
    EXPECT_EQ(userNameText(), "");
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));
    dispatch(cloud::EVENT_USER_LOGIN, {true, "Ann"});
    EXPECT_EQ(userNameText(), getText("WELCOME") + ", Ann");
    EXPECT_TRUE(loginHighlighted());
    EXPECT_TRUE(preferences().getBoolForKey("UserLogin"));
}

TEST_F(MainSceneLoginTest, AnUnconfirmedLogoutStillEndsTheLoggedInState)
{
    preferences().setBoolForKey("UserLogin", true);
    preferences().setStringForKey("NickName", "Ann");
    build();
    // The nick name taken from the preferences at build is joined to the welcome text without a
    // space, unlike the one from a login event.
    EXPECT_EQ(userNameText(), getText("WELCOME") + ",Ann");
    fakecloud::Fault failure;
    failure.status = 500;
    failure.delayMs = 100;
    // The logout request fails with status 500 after a 100 ms delay. Right after the click the
    // state is therefore still logged in.
    loopback.service->setFault("/user/logout", failure);
    click("Button_Login");
    EXPECT_TRUE(loginHighlighted());
    EXPECT_NE(userNameText(), "");
    // Once the failure message arrives, the logged-in state is ended anyway: name cleared, button
    // off, flag and automatic login off, and no session cookie left. Exactly one logout request
    // was sent.
    ASSERT_TRUE(cloudtest::waitFor([&] { return !shownMessages.empty(); }));
    EXPECT_EQ(shownMessages[0], getText("TIP_TIP") + "|" + getText("server_failed") + "\nerror:500");
    EXPECT_EQ(userNameText(), "");
    EXPECT_FALSE(loginHighlighted());
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));
    EXPECT_FALSE(AppDocument::getInstance()->autoLogin);
    EXPECT_EQ(loopback.service->requestCount("/user/logout"), 1);
    EXPECT_EQ(cloud::sessionCookieCount(), 0);
}

TEST_F(MainSceneLoginTest, TheEditorLogsInAutomaticallyWithTheStoredAccount)
{
    storeAccount("ann@example.com");
    build();
    ASSERT_TRUE(cloudtest::waitFor([&] { return !userNameText().empty(); }));
    EXPECT_EQ(userNameText(), getText("WELCOME") + ", Ann");
    EXPECT_TRUE(loginHighlighted());
}

// A nick name with markup, a line break and a direction override is shown as text on one line.
TEST_F(MainSceneLoginTest, TheServicesNickNameIsShownAsPlainText)
{
    // The nick name holds markup, a line break and a U+202E direction override. The expected text
    // keeps the markup as literal characters but drops the line break and the override character.
    loopback.service->addAccount("eve@example.com", "secret1", "<img src=\"/dev/zero\">\nEve\u202e");
    storeAccount("eve@example.com");
    build();
    ASSERT_TRUE(cloudtest::waitFor([&] { return !userNameText().empty(); }));
    EXPECT_EQ(userNameText(), getText("WELCOME") + ", <img src=\"/dev/zero\">Eve");
    EXPECT_EQ(widget<QLabel>("Text_Username")->textFormat(), Qt::PlainText);
}

TEST_F(MainSceneLoginTest, NoAutomaticLoginWithoutAnAddressOrAfterALogout)
{
    // An address with nothing before the "@" starts no automatic login.
    storeAccount("@example.com");
    build();
    // Clearing autoLogin here leaves the state a logout leaves, so the second build with a valid
    // account must not log in either.
    AppDocument::getInstance()->autoLogin = false;
    storeAccount("ann@example.com");
    build();
    // Waits until no reply is pending before checking that the service received no request at all.
    ASSERT_TRUE(cloudtest::waitFor(cloudtest::noReplyInFlight)) << "a login sent at the start has been answered";
    EXPECT_TRUE(loopback.service->requests().empty());
    EXPECT_EQ(userNameText(), "");
}
