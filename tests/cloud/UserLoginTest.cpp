// Login, logout and automatic login against the loopback service: the events they send, the preferences
// and the secret store they leave, and the session they end.
#include "support/CloudTestService.h"
#include "support/LoginEvents.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "cloud/UserLogin.h"

#include <QFile>

using namespace cloud;
using cloudtest::LoginEvents;

namespace {

class UserLoginTest : public cloudtest::CloudServiceTest {
protected:
    void SetUp() override
    {
        CloudServiceTest::SetUp();
        preferences().setBoolForKey("UserLogin", false);
        AppDocument::getInstance()->autoLogin = true;
        service->addPrinter("ann@example.com", "AB12CD", "Shop 1");
    }

    void logIn()
    {
        UserLogin().login("ann@example.com", "secret1");
        ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
        events.events.clear();
    }

    // Waits until the service has seen `count` requests and every reply has arrived and been handled.
    void settle(size_t count)
    {
        EXPECT_TRUE(waitFor([&] { return service->requests().size() >= count; }));
        EXPECT_TRUE(waitFor(cloudtest::noReplyInFlight));
    }

    // The ErrorCode of a printer list request made now.
    std::optional<int> printerListErrorCode()
    {
        CloudRequests owner;
        std::optional<CloudReply> result;
        owner.post(PATH_PRINTER, QByteArray::fromStdString(printerListBody()), [&](const CloudReply& r) { result = r; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        const AcceptedReply reply(result.value_or(CloudReply{}));
        const rapidjson::Value* code = reply.member("ErrorCode");
        return code && code->IsInt() ? std::optional<int>(code->GetInt()) : std::nullopt;
    }

    LoginEvents events;
};

} // namespace

TEST(AccountForm, NamesAndPasswordsTheDialogAccepts)
{
    const struct {
        const char* name;
        bool accepted;
        bool addressForm;
    } names[] = {
        {"a@b", true, true},   {"ann@example.com", true, true}, {"@example.com", false, false},
        {"12345678", true, false}, {" 42 ", true, false},        {"1e3", true, false},
        {"12a", false, false}, {"", false, false},               {"@", false, false},
    };
    for (const auto& c : names) {
        EXPECT_EQ(isAcceptedAccountName(c.name), c.accepted) << c.name;
        EXPECT_EQ(hasAddressForm(c.name), c.addressForm) << c.name;
    }
    EXPECT_FALSE(isAcceptedPassword("12345"));
    EXPECT_TRUE(isAcceptedPassword("123456"));
}

TEST_F(UserLoginTest, LoginRepliesBecomeEvents)
{
    // Every failure says why, and never with a bare key of the language table.
    const std::string failed = getText("server_failed");
    const struct {
        std::optional<int> status;
        std::optional<QByteArray> body;
        bool ok;
        std::string text;
    } cases[] = {
        {std::nullopt, std::nullopt, true, "Ann"},
        {500, std::nullopt, false, getText("server_user_err6")},
        {std::nullopt, R"({"ErrorCode":401,"Message":"server_user_err1"})", false, getText("server_user_err1")},
        {std::nullopt, R"({"ErrorCode":401,"Message":"server_user_err9"})", false, failed},
        {std::nullopt, R"({"ErrorCode":409,"Message":"server_failed"})", false, failed},
        {std::nullopt, R"({"ErrorCode":403,"Message":"<b>Account locked</b>"})", false, "<b>Account locked</b>"},
        {std::nullopt, R"({"ErrorCode":403})", false, failed},
        {std::nullopt, R"({"ErrorCode":"200","NickName":"Ann"})", false, failed},
        {std::nullopt, R"({"ErrorCode":"200","Message":"server_user_err1"})", false, failed},
        {std::nullopt, R"({"ErrorCode":200.0,"NickName":"Ann"})", false, failed},
        {std::nullopt, R"({"NickName":"Ann"})", false, failed},
        {std::nullopt, "Welcome", false, failed},
        {std::nullopt, "[]", false, failed},
    };
    ASSERT_FALSE(getText("server_user_err1").empty());
    for (const auto& c : cases) {
        service->clearFaults();
        if (c.status || c.body)
            service->setFault("/user/login", fakecloud::Fault{c.status, c.body, {}, 0, false});
        events.events.clear();
        const size_t before = service->requests().size();
        UserLogin().login("ann@example.com", "secret1");
        settle(before + 1);
        ASSERT_EQ(events.events.size(), 1u) << c.body.value_or("").toStdString();
        EXPECT_EQ(events.events[0].name, EVENT_USER_LOGIN);
        EXPECT_EQ(events.events[0].data.ok, c.ok);
        EXPECT_EQ(events.events[0].data.text, c.text);
    }
}

TEST_F(UserLoginTest, AFailedLogoutStillEndsTheSessionHere)
{
    logIn();
    ASSERT_EQ(printerListErrorCode(), 200);
    service->setFault("/user/logout", fakecloud::Fault{500, std::nullopt, {}, 0, false});
    preferences().setBoolForKey("UserLogin", true);
    UserLogin().logout();
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    EXPECT_EQ(events.events[0].name, EVENT_USER_LOGOUT);
    EXPECT_FALSE(events.events[0].data.ok);
    EXPECT_EQ(events.events[0].data.text, getText("server_failed") + "\nerror:500");
    EXPECT_FALSE(AppDocument::getInstance()->autoLogin);
    EXPECT_EQ(sessionCookieCount(), 0);
    EXPECT_EQ(printerListErrorCode(), 401);
}

TEST_F(UserLoginTest, LogoutRepliesAndWhatTheyLeave)
{
    const struct {
        std::optional<QByteArray> body;
        bool sendsEvent;
        bool ok;
        bool userLoginAfter;
        bool autoLoginAfter;
    } cases[] = {
        {std::nullopt, true, true, false, false},
        // A logout not confirmed still ends the logged-in state here, and says so.
        {R"({"ErrorCode":500})", true, false, false, false},
        {R"({"Message":"x"})", true, false, false, false},
        {"bye", true, false, false, false},
        {R"({"ErrorCode":"200"})", true, false, false, false},
    };
    for (const auto& c : cases) {
        logIn();
        service->clearFaults();
        if (c.body)
            service->setFault("/user/logout", fakecloud::Fault{std::nullopt, c.body, {}, 0, false});
        preferences().setBoolForKey("UserLogin", true);
        AppDocument::getInstance()->autoLogin = true;
        const size_t before = service->requests().size();
        UserLogin().logout();
        settle(before + 1);
        ASSERT_EQ(events.events.size(), c.sendsEvent ? 1u : 0u);
        if (c.sendsEvent) {
            EXPECT_EQ(events.events[0].data.ok, c.ok);
            EXPECT_EQ(events.events[0].data.text, c.ok ? "" : getText("server_failed"));
        }
        EXPECT_EQ(preferences().getBoolForKey("UserLogin"), c.userLoginAfter);
        EXPECT_EQ(AppDocument::getInstance()->autoLogin, c.autoLoginAfter);
        EXPECT_EQ(sessionCookieCount(), 0);
        events.events.clear();
    }
}

TEST_F(UserLoginTest, AutomaticLoginOnlyWithAStoredAddressAndPassword)
{
    const struct {
        const char* name;
        const char* password;
        bool loggedIn;
        bool autoLoginAllowed;
        bool sends;
    } cases[] = {
        {"ann@example.com", "secret1", false, true, true},
        {"a@example.com", "123456", false, true, true},
        {"@example.com", "secret1", false, true, false},
        {"12345678", "secret1", false, true, false},
        {"ann@example.com", "12345", false, true, false},
        {"ann@example.com", nullptr, false, true, false},
        {"ann@example.com", "secret1", true, true, false},
        {"ann@example.com", "secret1", false, false, false},
    };
    for (const auto& c : cases) {
        secrets->secrets.clear();
        preferences().setStringForKey("UserName", c.name);
        if (c.password)
            secrets->secrets[secretAccount(c.name)] = c.password;
        preferences().setBoolForKey("UserLogin", c.loggedIn);
        AppDocument::getInstance()->autoLogin = c.autoLoginAllowed;
        service->clearRequests();
        UserLogin().autoLogin();
        EXPECT_TRUE(waitFor(cloudtest::noReplyInFlight)) << c.name;
        EXPECT_EQ(service->requests().size(), c.sends ? 1u : 0u) << c.name << " " << (c.password ? c.password : "-");
    }
}

TEST_F(UserLoginTest, AutomaticLoginSetsTheStateOnlyOnSuccess)
{
    preferences().setStringForKey("UserName", "ann@example.com");
    secrets->secrets[secretAccount("ann@example.com")] = "wrong-password";
    UserLogin().autoLogin();
    settle(1);
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));

    secrets->secrets[secretAccount("ann@example.com")] = "secret1";
    UserLogin().autoLogin();
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    EXPECT_TRUE(events.events[0].data.ok);
    EXPECT_EQ(events.events[0].data.text, "Ann");
    EXPECT_TRUE(preferences().getBoolForKey("UserLogin"));
    EXPECT_EQ(preferences().getStringForKey("NickName"), "Ann");
}

TEST_F(UserLoginTest, ALegacyPasswordMovesToTheSecretStore)
{
    preferences().setStringForKey("UserName", "ann@example.com");
    preferences().setStringForKey("Password", "secret1");
    UserLogin().autoLogin();
    EXPECT_FALSE(preferences().hasKey("Password"));
    EXPECT_EQ(secrets->secrets[secretAccount("ann@example.com")], "secret1");
    ASSERT_TRUE(waitFor([&] { return !events.events.empty(); }));
    EXPECT_TRUE(events.events[0].data.ok);

    // A keyring that refuses the password leaves it where it was, to be moved at a later start.
    preferences().setStringForKey("Password", "secret1");
    secrets->available = false;
    secrets->secrets.clear();
    moveLegacyPassword();
    EXPECT_EQ(preferences().getStringForKey("Password"), "secret1");
    EXPECT_TRUE(secrets->secrets.empty());
}

TEST_F(UserLoginTest, ARememberedLoginKeepsThePasswordOutOfTheSettingsFile)
{
    preferences().setStringForKey("UserName", "bob@example.com");
    secrets->secrets[secretAccount("bob@example.com")] = "bobs-secret";
    std::vector<std::string> notices;
    rememberLogin("ann@example.com", "secret1", "Ann", [&](const std::string& notice) { notices.push_back(notice); });
    EXPECT_EQ(secrets->secrets.count(secretAccount("bob@example.com")), 0u);
    preferences().flush();
    EXPECT_EQ(preferences().getStringForKey("UserName"), "ann@example.com");
    EXPECT_EQ(preferences().getStringForKey("NickName"), "Ann");
    EXPECT_EQ(secrets->secrets[secretAccount("ann@example.com")], "secret1");
    EXPECT_EQ(secretAccount("ann@example.com"), service->host() + "/ann@example.com");
    QFile settings(QString::fromStdString(folder.file("preferences.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("secret1"));
    EXPECT_TRUE(notices.empty());
}

TEST_F(UserLoginTest, APreviousAccountsPasswordGoesOnlyOnceTheNewOneIsKept)
{
    preferences().setStringForKey("UserName", "bob@example.com");
    secrets->secrets[secretAccount("bob@example.com")] = "bobs-secret";
    secrets->available = false;
    // No notice wanted: the one notice of the run stays for the test of it, whatever runs first.
    rememberLogin("ann@example.com", "secret1", "Ann", nullptr);
    secrets->available = true;
    EXPECT_EQ(secrets->secrets[secretAccount("bob@example.com")], "bobs-secret") << "the write failed";
}

TEST_F(UserLoginTest, WithoutAKeyringOneNoticeSaysWhy)
{
    secrets->available = false;
    std::vector<std::string> notices;
    for (int i = 0; i < 2; ++i)
        rememberLogin("ann@example.com", "secret1", "Ann", [&](const std::string& notice) { notices.push_back(notice); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], getText("LOGIN_NO_KEYRING"));
    EXPECT_FALSE(notices[0].empty());
    preferences().setBoolForKey("UserLogin", false);
    UserLogin().autoLogin();
    ASSERT_TRUE(waitFor(cloudtest::noReplyInFlight));
    EXPECT_TRUE(service->requests().empty());
}
