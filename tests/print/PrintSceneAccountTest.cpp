// The print workspace's account controls against the loopback service: the login button and welcome line
// through a login and a logout, the stored state at entry, printer registration followed by one printer
// list request, the cloud's page, and no login event reaching a workspace that has gone.
#include "support/CloudTestService.h"
#include "support/SceneMessages.h"
#include "support/ShellTestSupport.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/CloudTransport.h"
#include "cloud/PrinterAddDlg.h"
#include "cloud/SecretStore.h"
#include "cloud/UserLogin.h"
#include "cloud/UserLoginDlg.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/platform/LinkOpener.h"
#include "engine/ui/Layout.h"
#include "print/PrintScene.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Each test calls build() itself, so it can set stored preferences or service faults first and
// have the scene read them at entry.
class PrintSceneAccountTest : public cloudtest::CloudServiceTest {
protected:
    // autoLogin starts true so a logout can be seen clearing it, and UserLogin starts false so the
    // workspace enters logged out. The link opener records each address and returns true, which
    // stands for a browser that opened.
    void SetUp() override
    {
        AppDocument::getInstance()->autoLogin = true;
        preferences().setBoolForKey("UserLogin", false);
        engine::setLinkOpener([this](const std::string& url) { openedLinks.push_back(url); return true; });
    }
    // The scene is destroyed before deferred deletes and the autorelease pool run, and the link
    // opener is reset so no later test pushes into this fixture's vector.
    void TearDown() override
    {
        print.reset();
        shelltest::runDeferredDeletes();
        engine::AutoreleasePool::getInstance().clear();
        engine::setLinkOpener({});
    }

    void build()
    {
        print.reset(PrintScene::create());
        ASSERT_TRUE(print);
    }
    template <typename T>
    T* widget(const char* name) const
    {
        return engine::findWidget<T>(print.get(), name);
    }
    void click(const char* button) const { widget<QPushButton>(button)->click(); }
    std::string userNameText() const { return widget<QLabel>("Text_Username")->text().toStdString(); }
    bool loginHighlighted() const { return widget<QPushButton>("Button_Login")->isChecked(); }
    bool addEnabled() const { return widget<QPushButton>("Button_Add")->isEnabled(); }
    // Only GetPrinterList requests to /user/printer are counted, not every request to that path.
    int printerListRequests() const { return service->requestCount("/user/printer", "GetPrinterList"); }
    // The dialog of that type the workspace shows, if any.
    template <typename Dialog>
    Dialog* shownDialog() const
    {
        // Only direct children are searched, and the first child of the requested type is
        // returned.
        for (QWidget* child : print->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* dialog = dynamic_cast<Dialog*>(child))
                return dialog;
        return nullptr;
    }
    // Sets the field's text directly, without key events.
    static void type(QWidget* root, const char* field, const QString& text)
    {
        engine::findWidget<QLineEdit>(root, field)->setText(text);
    }
    // Opens the login dialog and logs in as Ann.
    void submitLogin()
    {
        click("Button_Login");
        UserLoginDlg* dialog = shownDialog<UserLoginDlg>();
        ASSERT_TRUE(dialog);
        type(dialog, "TextField_Name", "ann@example.com");
        type(dialog, "TextField_psw", "secret1");
        engine::findWidget<QPushButton>(dialog, "Button_Login")->click();
    }
    // Waits until the welcome line is no longer empty, which happens once the login reply has been
    // handled.
    void logInFromTheDialog()
    {
        submitLogin();
        ASSERT_TRUE(waitFor([&] { return !userNameText().empty(); }));
    }
    // Runs the loop until every request sent so far has been answered and its reply handled: a request
    // that should not have been sent is then counted by the service.
    static void settle() { ASSERT_TRUE(cloudtest::waitFor(cloudtest::noReplyInFlight)); }

    testsupport::SceneMessages messagesShown;
    // Declared after messagesShown, so the reference binds to a member that is already
    // initialised.
    std::vector<std::string>& shownMessages = messagesShown.shown;
    std::unique_ptr<PrintScene> print;
    std::vector<std::string> openedLinks;
};

} // namespace

TEST_F(PrintSceneAccountTest, LoggedOutTheLoginAndCloudButtonsWorkAndRegistrationWaits)
{
    build();
    EXPECT_TRUE(widget<QPushButton>("Button_Login")->isEnabled());
    EXPECT_FALSE(loginHighlighted());
    EXPECT_EQ(userNameText(), "");
    EXPECT_FALSE(addEnabled());
    EXPECT_TRUE(widget<QPushButton>("Button_Cloud")->isEnabled());
    // Waits out any reply in flight, so a request sent while logged out would show up in
    // requests().
    settle();
    EXPECT_TRUE(service->requests().empty()) << "nothing is asked of the service while logged out";

    click("Button_Cloud");
    EXPECT_EQ(openedLinks, std::vector<std::string>{"https://" + service->host() + "/main.html"});
}

// With no browser to start, the cloud's page is not lost: a message shows its address to copy.
TEST_F(PrintSceneAccountTest, TheCloudButtonWithoutABrowserShowsTheAddress)
{
    build();
    engine::setLinkOpener([](const std::string&) { return false; });
    click("Button_Cloud");
    const std::string address = "https://" + service->host() + "/main.html";
    EXPECT_EQ(shownMessages, std::vector<std::string>{getText("TIP_TIP") + "|" + getText("LINK_OPEN_FAIL") + "\n" + address});
}

TEST_F(PrintSceneAccountTest, ALoginShowsTheWelcomeWithoutABlankAndALogoutClearsIt)
{
    build();
    logInFromTheDialog();
    // The nickname comes from the service's login reply and follows the comma directly, with no
    // space.
    EXPECT_EQ(userNameText(), getText("WELCOME") + ",Ann");
    EXPECT_TRUE(loginHighlighted());
    EXPECT_TRUE(addEnabled());
    EXPECT_TRUE(preferences().getBoolForKey("UserLogin"));
    EXPECT_EQ(preferences().getStringForKey("UserName"), "ann@example.com");
    EXPECT_EQ(preferences().getStringForKey("NickName"), "Ann");
    // The password goes to the secret store under the account key and never into the preferences.
    EXPECT_EQ(secrets->secrets[cloud::secretAccount("ann@example.com")], "secret1");
    EXPECT_FALSE(preferences().hasKey("Password"));
    ASSERT_TRUE(waitFor([&] { return printerListRequests() == 1; }));
    // Waiting out every reply first means a second list request, had one been sent, would already
    // be counted.
    settle();
    EXPECT_EQ(printerListRequests(), 1) << "one list for one login";

    click("Button_Login");
    EXPECT_EQ(shownDialog<UserLoginDlg>(), nullptr) << "logged in, the button logs out at once";
    ASSERT_TRUE(waitFor([&] { return userNameText().empty(); }));
    EXPECT_FALSE(loginHighlighted());
    EXPECT_FALSE(addEnabled());
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));
    EXPECT_FALSE(AppDocument::getInstance()->autoLogin);
    EXPECT_EQ(cloud::sessionCookieCount(), 0);
    EXPECT_TRUE(shownMessages.empty());
    ASSERT_TRUE(waitFor([&] { return printerListRequests() == 2; })) << "the list is asked for again, and refused";
    EXPECT_EQ(service->requestCount("/user/logout"), 1);
}

TEST_F(PrintSceneAccountTest, AStoredLoginShowsAtEntryAndAnUnconfirmedLogoutStillEndsIt)
{
    // Stored before build(), so the scene starts logged in from the preferences alone, with no
    // login request.
    preferences().setBoolForKey("UserLogin", true);
    preferences().setStringForKey("NickName", "Ann");
    build();
    EXPECT_EQ(userNameText(), getText("WELCOME") + ",Ann");
    EXPECT_TRUE(loginHighlighted());
    EXPECT_TRUE(addEnabled());

    // The service rejects the logout, yet the local session must still end.
    fakecloud::Fault failure;
    failure.status = 500;
    service->setFault("/user/logout", failure);
    click("Button_Login");
    ASSERT_TRUE(waitFor([&] { return !shownMessages.empty(); }));
    EXPECT_EQ(shownMessages,
              std::vector<std::string>{getText("TIP_TIP") + "|" + getText("server_failed") + "\nerror:500"});
    EXPECT_EQ(userNameText(), "");
    EXPECT_FALSE(addEnabled());
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));
    EXPECT_EQ(cloud::sessionCookieCount(), 0);
    // The logout alone leads to one list request, and settling shows that no further one follows.
    ASSERT_TRUE(waitFor([&] { return printerListRequests() == 1; })) << "the printer panel empties its list";
    settle();
    EXPECT_EQ(printerListRequests(), 1);
    EXPECT_EQ(shownMessages.size(), 1u) << "the failure is told once";
}

// A login whose session the service no longer knows when the printers are asked for (its cookie gone) ends
// with the user told and logged out, not with the welcome line over an empty printer list.
TEST_F(PrintSceneAccountTest, ALostSessionIsToldAndLogsOut)
{
    fakecloud::Fault sessionGone;
    // A cookie whose expiry has already passed makes the client drop the session cookie, so the
    // printer list request that follows carries no session.
    sessionGone.setCookies = {"sid=gone; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"};
    service->setFault("/user/login", sessionGone);
    build();
    submitLogin();
    ASSERT_TRUE(waitFor([&] { return !shownMessages.empty(); }));
    settle();
    EXPECT_EQ(shownMessages, std::vector<std::string>{getText("TIP_TIP") + "|" + getText("SESSION_LOST")});
    EXPECT_EQ(userNameText(), "");
    EXPECT_FALSE(loginHighlighted());
    EXPECT_FALSE(addEnabled());
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));
}

TEST_F(PrintSceneAccountTest, ARegistrationIsFollowedByExactlyOnePrinterListRequest)
{
    // Registers the factory code with the service so its AddPrinter call accepts it.
    service->addFactoryCode("AB12CD");
    build();
    logInFromTheDialog();
    ASSERT_TRUE(waitFor([&] { return printerListRequests() == 1; }));
    // From here on, the counts cover only what the registration sends.
    service->clearRequests();

    click("Button_Add");
    // A QPointer becomes null once the dialog is deleted, which lets the wait below detect that
    // the dialog has closed.
    QPointer<PrinterAddDlg> dialog = shownDialog<PrinterAddDlg>();
    ASSERT_TRUE(dialog);
    // A lowercase code and a padded name, which the printer list later shows upper-cased and
    // trimmed.
    type(dialog, "TextField_RegName", "ab12cd");
    type(dialog, "TextField_Name", "  Shop 1 ");
    engine::findWidget<QPushButton>(dialog, "Button_OK")->click();
    ASSERT_TRUE(waitFor([&] {
        // Runs deferred deletes, so a dialog closed with deleteLater is actually destroyed before
        // dialog.isNull() is checked.
        shelltest::runDeferredDeletes();
        return dialog.isNull();
    }));
    ASSERT_TRUE(waitFor([&] { return printerListRequests() == 1; }));
    settle();
    EXPECT_EQ(printerListRequests(), 1);
    EXPECT_EQ(service->requestCount("/user/printer", "AddPrinter"), 1);
    const std::vector<fakecloud::FakePrinter> printers = service->printers("ann@example.com");
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(printers[0].registrationCode, "AB12CD");
    EXPECT_EQ(printers[0].name, "Shop 1");
}

TEST_F(PrintSceneAccountTest, AWorkspaceThatHasGoneHearsNoLoginEvent)
{
    build();
    // The scene is gone before the event is sent; a listener left behind would set UserLogin from
    // the event's data.
    print.reset();
    cloud::LoginEventData data{true, "Ann"};
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(cloud::EVENT_USER_LOGIN, &data);
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));
}
