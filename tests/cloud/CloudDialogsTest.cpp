// The login and printer registration dialogs against the loopback service: form checks, one request at a
// time, what a login keeps, what closing drops, and the registration table. The update dialog's texts and
// buttons.
#include "support/CloudTestService.h"
#include "support/FormInput.h"
#include "support/LoginEvents.h"
#include "support/ScreenChecks.h"
#include "support/ShellTestSupport.h"

#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "cloud/PrinterAddDlg.h"
#include "cloud/RecordBounds.h"
#include "cloud/UpdateCheck.h"
#include "cloud/UpdateDlg.h"
#include "cloud/UserLoginDlg.h"
#include "engine/platform/LinkOpener.h"
#include "engine/ui/Layout.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

using namespace cloud;

namespace {

// Opens dialogs over the loopback service fixture inside a fake scene window. Its helpers type
// into and click named widgets, read the tip, wait for replies and test whether a dialog has
// deleted itself; events records what login announces.
class CloudDialogTest : public cloudtest::CloudServiceTest {
protected:
    void TearDown() override
    {
        // Tests that replace the link opener get the default back, so no later test inherits a
        // recorder that points at a test's local vector.
        engine::setLinkOpener({});
        CloudServiceTest::TearDown();
    }

    template <typename Dialog>
    QPointer<Dialog> open(Dialog* dialog)
    {
        EXPECT_TRUE(dialog);
        // Parenting to the scene window makes the window own the dialog and places its geometry
        // inside it, which the layout checks rely on.
        dialog->setParent(scene.window.get());
        dialog->show();
        // A QPointer becomes null when the dialog is destroyed, which closed() relies on.
        return dialog;
    }
    static void type(QWidget* root, const char* field, const QString& text) { testsupport::typeInto(root, field, text); }
    static void click(QWidget* root, const char* button) { testsupport::clickButton(root, button); }
    static std::string tip(QWidget* root) { return engine::findWidget<QLabel>(root, "Text_Tip")->text().toStdString(); }
    // Runs the loop until every request sent so far has been answered and its reply handled.
    static void settle() { ASSERT_TRUE(cloudtest::waitFor(cloudtest::noReplyInFlight)); }
    template <typename Dialog>
    static bool closed(const QPointer<Dialog>& dialog)
    {
        // A dialog that closes is only destroyed once deferred deletions run, so they are run
        // before the pointer is read.
        shelltest::runDeferredDeletes();
        return dialog.isNull();
    }

    shelltest::FakeScene scene;
    cloudtest::LoginEvents events;
};

class UserLoginDlgTest : public CloudDialogTest {
protected:
    void SetUp() override
    {
        CloudDialogTest::SetUp();
        // The name is stored before the dialog is created, so the name field opens with it.
        preferences().setStringForKey("UserName", "ann@example.com");
        dialog = open(UserLoginDlg::create());
    }
    void logIn(const QString& name, const QString& password)
    {
        type(dialog, "TextField_Name", name);
        type(dialog, "TextField_psw", password);
        click(dialog, "Button_Login");
    }

    QPointer<UserLoginDlg> dialog;
};

} // namespace

TEST_F(UserLoginDlgTest, FieldsOpenWithTheStoredNameAndAnEmptyMaskedPassword)
{
    EXPECT_EQ(engine::findWidget<QLineEdit>(dialog, "TextField_Name")->text(), "ann@example.com");
    auto* password = engine::findWidget<QLineEdit>(dialog, "TextField_psw");
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Typing seventeen characters leaves sixteen, the password field's maximum length.
    type(dialog, "TextField_psw", "12345678901234567");
    EXPECT_EQ(password->text(), "1234567890123456");
    EXPECT_EQ(engine::findWidget<QLabel>(dialog, "Text_Title")->text().toStdString(), getText("LOGIN_DLG_TITLE"));
}

TEST_F(UserLoginDlgTest, TheFormIsCheckedBeforeAnythingIsSent)
{
    const struct {
        const char* name;
        const char* password;
        const char* tipKey;
    } cases[] = {
        {"@example.com", "secret1", "msg_email_err"},
        {"ann", "secret1", "msg_email_err"},
        {"ann@example.com", "12345", "msg_psw_err1"},
    };
    for (const auto& c : cases) {
        // Each case must stop at the tip without sending a request: a name with nothing before the
        // @, a name without an @, and a five-character password.
        logIn(c.name, c.password);
        EXPECT_EQ(tip(dialog), getText(c.tipKey)) << c.name;
    }
    // settle lets any stray request arrive before the service's log is checked.
    settle();
    EXPECT_TRUE(service->requests().empty());
}

TEST_F(UserLoginDlgTest, ASuccessfulLoginKeepsTheAccountButNeverThePasswordInTheSettings)
{
    fakecloud::Fault slow;
    // The 200 ms delay keeps the first request in flight, so the disabled button and a second
    // click can be checked; a count of one request shows the second click sent nothing.
    slow.delayMs = 200;
    service->setFault("/user/login", slow);
    logIn("ann@example.com", "secret1");
    EXPECT_FALSE(engine::findWidget<QPushButton>(dialog, "Button_Login")->isEnabled());
    click(dialog, "Button_Login");
    ASSERT_TRUE(waitFor([&] { return closed(dialog); }));
    settle();
    EXPECT_EQ(service->requestCount("/user/login"), 1);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_TRUE(events.events[0].data.ok);
    EXPECT_EQ(preferences().getStringForKey("UserName"), "ann@example.com");
    EXPECT_EQ(preferences().getStringForKey("NickName"), "Ann");
    EXPECT_FALSE(preferences().hasKey("Password"));
    // The password lives in the secret store under secretAccount of the name, and the flushed
    // settings file is read raw to make sure it holds no copy.
    EXPECT_EQ(secrets->secrets.at(secretAccount("ann@example.com")), "secret1");
    preferences().flush();
    QFile settings(QString::fromStdString(folder.file("preferences.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("secret1"));

    // The next start logs in with what was kept.
    cloud::clearSession();
    // With the session cleared and UserLogin false, autoLogin must log in from the stored name and
    // secret alone and set UserLogin again.
    preferences().setBoolForKey("UserLogin", false);
    events.events.clear();
    UserLogin().autoLogin();
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    EXPECT_TRUE(events.events[0].data.ok);
    EXPECT_TRUE(preferences().getBoolForKey("UserLogin"));
}

// A nick name of 3 MB is kept and announced cleaned and bounded like a name, by the dialog's login and by
// the automatic one: the settings file stays small.
TEST_F(UserLoginDlgTest, AHugeNickNameLeavesTheSettingsSmall)
{
    const std::string huge = "Eve\xE2\x80\xAE\n" + std::string(3'000'000, 'e');
    // Expected result: the first three letters, then 60 of the 'e's and a three-byte marker. The
    // bytes and newline right after the three letters are removed, and the 3,000,000 'e's are cut.
    const std::string kept = "Eve" + std::string(60, 'e') + "\xE2\x80\xA6";
    service->addAccount("eve@example.com", "secret1", huge);
    // Flushes before measuring, so the size is that of the file with the nick name written.
    const auto settingsBytes = [&] {
        preferences().flush();
        return QFile(QString::fromStdString(folder.file("preferences.ini"))).size();
    };
    logIn("eve@example.com", "secret1");
    ASSERT_TRUE(waitFor([&] { return closed(dialog); }));
    settle();
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].data.text, kept);
    EXPECT_EQ(preferences().getStringForKey("NickName"), kept);
    EXPECT_LT(settingsBytes(), 10'000);

    cloud::clearSession();
    preferences().setBoolForKey("UserLogin", false);
    // Clearing the nick name first means the value checked below comes from the automatic login's
    // own cleaning.
    preferences().setStringForKey("NickName", "");
    events.events.clear();
    UserLogin().autoLogin();
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    EXPECT_EQ(events.events[0].data.text, kept);
    EXPECT_EQ(preferences().getStringForKey("NickName"), kept);
    EXPECT_LT(settingsBytes(), 10'000);
}

// Broken and hostile answers: the button shows the wait, and each answer ends with the button usable again
// and a tip saying why, in plain text.
TEST_F(UserLoginDlgTest, FailuresShowTheirTextAsPlainText)
{
    // Five-second deadlines keep the slow cases, one byte a second and a 200 MB body, from
    // stalling the test; both must end with the same text as an HTTP 500.
    cloud::setRequestDeadlines(std::chrono::seconds(5), std::chrono::seconds(5));
    // Builds a fault with only a status or a body, and no delay or dripping.
    const auto fault = [](std::optional<int> status, std::optional<QByteArray> body) {
        return fakecloud::Fault{status, std::move(body), {}, 0, false};
    };
    fakecloud::Fault drip;
    drip.dripMs = 1000;
    fakecloud::Fault huge;
    huge.hugeBodyBytes = 200'000'000;
    huge.hugeBodyUndeclared = true;
    // Without a fault the service refuses the wrong password itself. A Message that is a language
    // key is shown translated, and any other is shown as sent. An ErrorCode given as a string
    // counts as a failure, as does a body that is not JSON or nests 100,000 arrays deep.
    const struct {
        const char* name;
        std::optional<fakecloud::Fault> fault;
        std::string expected;
    } cases[] = {
        {"wrong password", std::nullopt, getText("server_user_err1")},
        {"HTTP 500", fault(500, std::nullopt), getText("server_user_err6")},
        {"a message of its own", fault(std::nullopt, R"({"ErrorCode":403,"Message":"<b>Locked</b>"})"),
         "<b>Locked</b>"},
        {"ErrorCode a string", fault(std::nullopt, R"({"ErrorCode":"200","Message":"server_failed"})"),
         getText("server_failed")},
        {"not JSON", fault(std::nullopt, "<html>"), getText("server_failed")},
        {"nested too deep", fault(std::nullopt, fakecloud::nestedArrays(100'000)), getText("server_failed")},
        {"one byte a second", drip, getText("server_user_err6")},
        {"200 MB", huge, getText("server_user_err6")},
    };
    auto* button = engine::findWidget<QPushButton>(dialog, "Button_Login");
    for (const auto& c : cases) {
        service->clearFaults();
        if (c.fault)
            service->setFault("/user/login", *c.fault);
        const int before = service->requestCount("/user/login");
        logIn("ann@example.com", "wrong-password");
        EXPECT_FALSE(button->isEnabled()) << c.name << ": busy while it waits";
        // Waiting for this case's request to reach the service first means the wait on the button
        // below sees this reply, not an earlier state.
        ASSERT_TRUE(waitFor([&] { return service->requestCount("/user/login") == before + 1; }));
        ASSERT_TRUE(waitFor([&] { return button->isEnabled(); })) << c.name;
        EXPECT_EQ(tip(dialog), c.expected) << c.name;
        EXPECT_FALSE(closed(dialog));
    }
    // Plain text format makes markup such as <b>Locked</b> show as written instead of being
    // rendered.
    EXPECT_EQ(engine::findWidget<QLabel>(dialog, "Text_Tip")->textFormat(), Qt::PlainText);
    // No failed login left a secret behind.
    EXPECT_TRUE(secrets->secrets.empty());
}

TEST_F(UserLoginDlgTest, AServiceWithABadCertificateIsNamedAsSuch)
{
    // The service's certificate comes from an authority the client does not know, so the
    // connection fails before any request is read, and the tip must say the certificate was the
    // cause.
    fakecloud::FakeCloud untrusted(fakecloud::TestCertificates::instance().serverFromUnknownCa());
    preferences().setStringForKey("CLOUD_HOST", untrusted.host());
    logIn("ann@example.com", "secret1");
    ASSERT_TRUE(waitFor([&] { return engine::findWidget<QPushButton>(dialog, "Button_Login")->isEnabled(); }));
    EXPECT_EQ(tip(dialog), getText("server_cert_err"));
    EXPECT_TRUE(untrusted.requests().empty());
}

// A message of the service's own loses direction controls and zero-width characters and is bounded: however
// long, and whatever its lines, the dialog and its tip's place stay where they are, inside the window (the
// text scrolls in that place).
TEST_F(UserLoginDlgTest, HostileMessagesAreCleanedAndStayInsideTheDialog)
{
    std::string lines;
    // Each \\n is a JSON escape, so after parsing the message holds 20,000 real lines.
    for (int i = 0; i < 20000; ++i)
        lines += "line " + std::to_string(i) + "\\n";
    const struct {
        const char* name;
        std::string message;  // JSON text
        std::string shown;
    } cases[] = {
        {"direction controls", "Account locked \\u202eevil\\u202c", "Account locked evil"},
        {"zero-width characters", "Lo\\u200bcked\\u200c\\u200d\\ufeff", "Locked"},
        {"1 MB", std::string(1'000'000, 'x'), ""},
        {"20,000 lines", lines, "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\xE2\x80\xA6"},
    };
    auto* button = engine::findWidget<QPushButton>(dialog, "Button_Login");
    auto* tipLabel = engine::findWidget<QLabel>(dialog, "Text_Tip");
    auto* tipPlace = engine::findWidget<QScrollArea>(dialog, "Text_Tip_Scroll");
    // Geometries are taken before any reply, so each case is compared with the untouched layout.
    const QRect tipBefore = tipPlace->geometry();
    const QRect dialogBefore = dialog->geometry();
    for (const auto& c : cases) {
        service->setFault("/user/login", fakecloud::Fault{std::nullopt,
                                                          QByteArray::fromStdString(R"({"ErrorCode":403,"Message":")" +
                                                                                    c.message + "\"}"),
                                                          {}, 0, false});
        const int before = service->requestCount("/user/login");
        logIn("ann@example.com", "secret1");
        ASSERT_TRUE(waitFor([&] { return service->requestCount("/user/login") == before + 1; }));
        ASSERT_TRUE(waitFor([&] { return button->isEnabled(); })) << c.name;
        const QString shown = tipLabel->text();
        // The 1 MB case has no expected text; only the bounds below apply to it.
        if (!c.shown.empty()) {
            EXPECT_EQ(shown.toStdString(), c.shown) << c.name;
        }
        EXPECT_LE(shown.size(), qsizetype(MAX_MESSAGE_CHARACTERS)) << c.name;
        EXPECT_LE(shown.count('\n'), qsizetype(MAX_MESSAGE_LINES) - 1) << c.name;
        // Lets pending layout run, so any resize caused by the new text would show in the
        // geometries.
        QCoreApplication::processEvents();
        EXPECT_EQ(tipPlace->geometry(), tipBefore) << c.name;
        EXPECT_EQ(dialog->geometry(), dialogBefore) << c.name;
        // The tip's place must end above the login button.
        EXPECT_LE(tipPlace->geometry().bottom(), button->geometry().top()) << c.name;
        EXPECT_TRUE(scene.window->rect().contains(dialog->geometry())) << c.name;
    }
}

// The certificate message is read whole from its first line, in every language on the small screen.
TEST_F(UserLoginDlgTest, TheCertificateMessageFitsItsTipOnASmallScreen)
{
    // The scale holds for this scope, so every language is laid out at it.
    const testsupport::ScreenSizeScale small(testsupport::kScreenSizes[0]);
    for (int language : {0, 1, 2}) {
        loadLanguageTable(LanguageTable::fileForLanguage(language));
        QPointer<UserLoginDlg> fitted = open(UserLoginDlg::create());
        auto* tipLabel = engine::findWidget<QLabel>(fitted, "Text_Tip");
        // The certificate text is set directly, since only its fit is checked here.
        tipLabel->setText(QString::fromStdString(getText("server_cert_err")));
        EXPECT_FALSE(testsupport::labelClipped(tipLabel)) << language;
        EXPECT_TRUE(tipLabel->alignment() & Qt::AlignTop) << "an overflow never hides the first line";
        // This extra dialog is deleted directly, as no button ever closes it.
        delete fitted.data();
    }
    // Language 0 is loaded again so later tests see the texts they expect.
    loadLanguageTable(LanguageTable::fileForLanguage(0));
}

TEST_F(UserLoginDlgTest, AnAutomaticLoginReplyDoesNotCloseOrStoreTheDialog)
{
    // The stored name has a secret, while the fields hold another name and a password.
    secrets->secrets[secretAccount("ann@example.com")] = "secret1";
    type(dialog, "TextField_Name", "bob@example.com");
    type(dialog, "TextField_psw", "typed-but-not-sent");
    UserLogin().autoLogin();
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    settle();
    // The reply belongs to the automatic login, so the dialog stays open, the stored name stays,
    // and the typed password is not kept.
    EXPECT_FALSE(closed(dialog));
    EXPECT_EQ(preferences().getStringForKey("UserName"), "ann@example.com");
    EXPECT_EQ(secrets->secrets.size(), 1u);
}

TEST_F(UserLoginDlgTest, ClosingDropsOnlyItsOwnRequest)
{
    fakecloud::Fault slow;
    slow.delayMs = 200;
    service->setFault("/user/login", slow);
    bool sharedAnswered = false;
    // A request on the shared queue goes to the same path as the dialog's. Closing the dialog must
    // cancel only the dialog's own, so this one is still answered and no login event or secret
    // comes from the dialog's.
    sharedRequests().post(PATH_LOGIN, QByteArray::fromStdString(loginBody("ann@example.com", "secret1")),
                          [&](const CloudReply&) { sharedAnswered = true; });
    logIn("ann@example.com", "secret1");
    click(dialog, "ButtonClose");
    EXPECT_TRUE(closed(dialog));
    ASSERT_TRUE(waitFor([&] { return sharedAnswered; }));
    settle();
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(secrets->secrets.empty());
}

TEST_F(UserLoginDlgTest, RegisterOpensTheServicePage)
{
    std::vector<std::string> opened;
    // The link opener is replaced so nothing is launched, and the URL is recorded instead.
    engine::setLinkOpener([&](const std::string& url) { opened.push_back(url); return true; });
    click(dialog, "Button_Reg");
    EXPECT_EQ(opened, std::vector<std::string>{"https://" + service->host() + "/register.html"});
    EXPECT_FALSE(closed(dialog));
}

namespace {

class PrinterAddDlgTest : public CloudDialogTest {
protected:
    void SetUp() override
    {
        CloudDialogTest::SetUp();
        // The printer requests need a logged-in account; clearing the log afterwards leaves the
        // login out of the counts.
        UserLogin().login("ann@example.com", "secret1");
        ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
        service->addFactoryCode("AB12CD");
        service->clearRequests();
        dialog = open(PrinterAddDlg::create());
        // The dialog hands its result as a void pointer to a std::string, which is copied here.
        dialog->callback = [this](QWidget*, void* data) { results.push_back(*static_cast<std::string*>(data)); };
    }
    void add(const QString& code, const QString& name)
    {
        type(dialog, "TextField_RegName", code);
        type(dialog, "TextField_Name", name);
        click(dialog, "Button_OK");
    }

    QPointer<PrinterAddDlg> dialog;
    std::vector<std::string> results;
};

} // namespace

TEST(PrinterRegistrationForm, CodeFirstThenName)
{
    // The code is upper-cased and the name trimmed. The code is checked first, so the case with
    // both wrong reports printer_add_err1, and a code with a non-ASCII byte fails it too while
    // keeping that byte.
    const struct {
        const char* name;
        const char* code;
        const char* expectedName;
        const char* expectedCode;
        const char* errorKey;
    } cases[] = {
        {"Shop 1", "ab12cd", "Shop 1", "AB12CD", ""},
        {"  Shop 1 ", "AB12CD", "Shop 1", "AB12CD", ""},
        {"", "ab12c", "", "AB12C", "printer_add_err1"},
        {"   ", "AB12CD", "", "AB12CD", "printer_add_err2"},
        {"Shop", "AB12C\xC3\xA9", "Shop", "AB12C\xC3\xA9", "printer_add_err1"},
    };
    for (const auto& c : cases) {
        const PrinterRegistration registration = checkPrinterRegistration(c.name, c.code);
        EXPECT_EQ(registration.name, c.expectedName);
        EXPECT_EQ(registration.code, c.expectedCode);
        EXPECT_EQ(registration.errorKey, c.errorKey) << c.name << "|" << c.code;
    }
}

TEST_F(PrinterAddDlgTest, TheFieldsAreBoundedAndCheckedBeforeSending)
{
    // The length limits, 6 for the code and 16 for the name, are set on the widgets themselves.
    EXPECT_EQ(engine::findWidget<QLineEdit>(dialog, "TextField_RegName")->maxLength(), 6);
    EXPECT_EQ(engine::findWidget<QLineEdit>(dialog, "TextField_Name")->maxLength(), 16);
    add("ab12c", "");
    EXPECT_EQ(tip(dialog), getText("printer_add_err1"));
    add("ab12cd", "   ");
    EXPECT_EQ(tip(dialog), getText("printer_add_err2"));
    settle();
    EXPECT_TRUE(service->requests().empty());
    EXPECT_TRUE(results.empty());
}

TEST_F(PrinterAddDlgTest, AnAddedPrinterClosesTheDialogWithTheNameAsTyped)
{
    add("ab12cd", "  Shop 1 ");
    ASSERT_TRUE(waitFor([&] { return closed(dialog); }));
    ASSERT_EQ(service->requests().size(), 1u);
    EXPECT_EQ(service->requests()[0].body,
              R"({"Cmd":"AddPrinter","Parameters":{"PrinterName":"Shop 1","RegistrationCode":"AB12CD"}})");
    // The request carries the trimmed name and upper-cased code, while the callback gets the name
    // exactly as typed.
    EXPECT_EQ(results, std::vector<std::string>{"  Shop 1 "});
    ASSERT_EQ(service->printers("ann@example.com").size(), 1u);
    EXPECT_EQ(service->printers("ann@example.com")[0].name, "Shop 1");
}

TEST_F(PrinterAddDlgTest, RefusalsShowTheirTipAndKeepTheDialog)
{
    // Unlike the login dialog, a Message that is no language key shows as server_failed here, and
    // a 307 status shows server_user_err6.
    const struct {
        std::optional<int> status;
        std::optional<QByteArray> body;
        std::string expected;
    } cases[] = {
        {500, std::nullopt, getText("ADDPRINTER_ERR")},
        {std::nullopt, R"({"ErrorCode":404,"Message":"printer_add_err3"})", getText("printer_add_err3")},
        // Every failure says why, whatever the service sends.
        {std::nullopt, R"({"ErrorCode":404,"Message":"no such key"})", getText("server_failed")},
        {std::nullopt, "not json", getText("server_failed")},
        {std::nullopt, R"({"ErrorCode":"200"})", getText("server_failed")},
        {307, std::nullopt, getText("server_user_err6")},
    };
    for (const auto& c : cases) {
        service->setFault("/user/printer AddPrinter", fakecloud::Fault{c.status, c.body, {}, 0, false});
        // The tip is preset, so each case proves its reply rewrote it.
        engine::findWidget<QLabel>(dialog, "Text_Tip")->setText("before");
        const int before = service->requestCount("/user/printer");
        add("ab12cd", "Shop 1");
        ASSERT_TRUE(waitFor([&] { return service->requestCount("/user/printer") == before + 1; }));
        ASSERT_TRUE(waitFor([&] { return engine::findWidget<QPushButton>(dialog, "Button_OK")->isEnabled(); }));
        EXPECT_EQ(tip(dialog), c.expected);
        EXPECT_FALSE(closed(dialog));
    }
    EXPECT_TRUE(results.empty());
}

TEST_F(PrinterAddDlgTest, CancelClosesWithoutTheCallback)
{
    click(dialog, "Button_Cancel");
    EXPECT_TRUE(closed(dialog));
    EXPECT_TRUE(results.empty());
}

namespace {

class UpdateDlgTest : public CloudDialogTest {
protected:
    void SetUp() override
    {
        // The package URL and introduction are globals read when the dialog is created, so they
        // are set before create.
        g_updatePackageUrl = "https://" + service->host() + "/app/Lumarix-1.3.html";
        // The text is split on \r\n: the first line goes to TextLog, the second to TextLogVer, and
        // the rest, joined with \n, to TextLogDetail.
        g_updateIntroText = "<b>Lumarix 1.3</b>\r\nVersion 1.3.0.0\r\nFaster letters\r\n<a href=\"x\">New fonts</a>";
        g_updateIntroCut = false;
        engine::setLinkOpener([this](const std::string& url) { opened.push_back(url); return true; });
        dialog = open(UpdateDlg::create());
    }
    static std::string text(QWidget* root, const char* name)
    {
        return engine::findWidget<QLabel>(root, name)->text().toStdString();
    }

    QPointer<UpdateDlg> dialog;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(UpdateDlgTest, TheIntroductionIsShownInItsThreePartsAsPlainText)
{
    EXPECT_EQ(dialog->getContentSize(), engine::Size(400, 360));
    EXPECT_EQ(text(dialog, "Text_1"), getText("UPDATE_TITLE"));
    auto* scroll = engine::findWidget<QScrollArea>(dialog, "ScrollView_1");
    EXPECT_EQ(text(scroll, "TextLog"), "<b>Lumarix 1.3</b>");
    EXPECT_EQ(text(scroll, "TextLogVer"), "Version 1.3.0.0");
    EXPECT_EQ(text(scroll, "TextLogDetail"), "Faster letters\n<a href=\"x\">New fonts</a>");
    for (const char* name : {"TextLog", "TextLogVer", "TextLogDetail"}) {
        EXPECT_EQ(engine::findWidget<QLabel>(scroll, name)->textFormat(), Qt::PlainText) << name;
        // External links are off, so the <a> in the details can open nothing.
        EXPECT_FALSE(engine::findWidget<QLabel>(scroll, name)->openExternalLinks()) << name;
    }
    EXPECT_EQ(engine::findWidget<QPushButton>(dialog, "ButtonOK")->text().toStdString(), getText("UPDATE_BTN"));
    EXPECT_EQ(engine::findWidget<QPushButton>(dialog, "ButtonCancel")->text().toStdString(), getText("TIP_CANCEL"));
}

// An introduction the download cut at its limit says so at the end of its details.
TEST_F(UpdateDlgTest, ACutIntroductionSaysSo)
{
    g_updateIntroCut = true;
    QPointer<UpdateDlg> cut = open(UpdateDlg::create());
    auto* scroll = engine::findWidget<QScrollArea>(cut, "ScrollView_1");
    EXPECT_EQ(text(scroll, "TextLogDetail"), "Faster letters\n<a href=\"x\">New fonts</a>\n" + getText("UPDATE_INTRO_CUT"));
    delete cut.data();
}

// Direction controls and zero-width characters leave the introduction; a long line without blanks is broken
// so that it wraps, and the details stay bounded.
TEST_F(UpdateDlgTest, TheIntroductionIsCleanedAndWraps)
{
    // The dialog made in SetUp read the old introduction, so it is replaced by one created after
    // the new text is set.
    delete dialog.data();
    const std::string longWord(100, 'w');
    std::string manyLines;
    for (int i = 0; i < 5000; ++i)
        manyLines += "change " + std::to_string(i) + "\r\n";
    g_updateIntroText = "Lumarix \u202e3.1\u202c\r\nVersion\u200b 1.3\r\n" + longWord + "\r\n" + manyLines;
    dialog = open(UpdateDlg::create());
    auto* scroll = engine::findWidget<QScrollArea>(dialog, "ScrollView_1");
    EXPECT_EQ(text(scroll, "TextLog"), "Lumarix 3.1");
    EXPECT_EQ(text(scroll, "TextLogVer"), "Version 1.3");
    const std::string details = text(scroll, "TextLogDetail");
    // The 100-character word is broken every 40 characters: 40, a newline, 40, a newline and 20
    // make the 102 characters compared.
    EXPECT_EQ(details.substr(0, 102), longWord.substr(0, 40) + "\n" + longWord.substr(40, 40) + "\n" + longWord.substr(80));
    EXPECT_LE(QString::fromStdString(details).count('\n'), qsizetype(MAX_LONG_TEXT_LINES) - 1);
    EXPECT_LE(details.size(), MAX_LONG_TEXT_CHARACTERS);
    // The last 13 bytes are "change 196", 10 of them, plus a three-byte marker, so the cut fell
    // inside the list of changes.
    EXPECT_EQ(details.substr(details.size() - 13), "change 196\xE2\x80\xA6") << "the cut is marked";
}

TEST_F(UpdateDlgTest, OkOpensExactlyThePackagePageAndCloses)
{
    click(dialog, "ButtonOK");
    // Exactly one URL, the package page, is opened.
    EXPECT_EQ(opened, std::vector<std::string>{g_updatePackageUrl});
    EXPECT_TRUE(closed(dialog));
}

TEST_F(UpdateDlgTest, CancelOnlyCloses)
{
    click(dialog, "ButtonCancel");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(closed(dialog));
}
