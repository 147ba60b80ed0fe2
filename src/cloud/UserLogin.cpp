/*
 * Logs the user in and out of the cloud service through a `CloudRequests` owner. Each reply
 * becomes a `LoginEventData`, which is dispatched as a login or logout event and, for a login,
 * also handed to the caller. Automatic login reads the password from the secret store under the
 * host and user name, then stores the nick name and the login flag in preferences. `rememberLogin`
 * and `moveLegacyPassword` write passwords to the store and drop older copies only after the write
 * succeeds.
 */
#include "UserLogin.h"

#include "CloudMessages.h"
#include "RecordBounds.h"
#include "SecretStore.h"
#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"

#include <QPointer>

#include <optional>
#include <sstream>

namespace cloud {

namespace {

constexpr const char* kLegacyPasswordKey = "Password";

engine::UserDefault& preferences() { return *engine::UserDefault::getInstance(); }

void dispatch(const char* eventName, LoginEventData data)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName, &data);
}

// The nick name of a successful login reply, cleaned and bounded like a name: it is stored and shown.
std::string nickNameOf(const AcceptedReply& reply) { return cleanName(reply.stringMember("NickName")); }

void onAutoLoginResponse(const CloudReply& reply)
{
    const AcceptedReply accepted(reply);
    // A failed automatic login changes no preference and sends no event.
    if (!accepted.isSuccess())
        return;
    const std::string nickName = nickNameOf(accepted);
    preferences().setStringForKey("NickName", nickName);
    preferences().setBoolForKey("UserLogin", true);
    dispatch(EVENT_USER_LOGIN, LoginEventData{true, nickName});
}

} // namespace

bool isNumeric(const std::string& text)
{
    std::istringstream stream(text);
    // The classic locale makes "." the decimal point whatever the user's locale is.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    if (stream.fail())
        return false;
    // Trailing whitespace is allowed and anything else is not: "12 " is numeric, "12a" is not.
    stream >> std::ws;
    return stream.eof();
}

// The "@" is searched from index 1, so at least one character must come before it: "a@" passes,
// "@a" fails.
bool hasAddressForm(const std::string& name) { return name.size() > 1 && name.find('@', 1) != std::string::npos; }

bool isAcceptedAccountName(const std::string& name) { return hasAddressForm(name) || isNumeric(name); }

// Only the length is checked, in bytes.
bool isAcceptedPassword(const std::string& password) { return password.size() >= 6; }

LoginEventData loginOutcome(const CloudReply& reply)
{
    const AcceptedReply accepted(reply);
    switch (accepted.outcome()) {
    case ReplyOutcome::HttpFailure:
        // A rejected certificate keeps its own failure text; every other HTTP failure shows the
        // generic error.
        if (accepted.certificateRejected())
            return LoginEventData{false, accepted.failureText()};
        return LoginEventData{false, getText("server_user_err6")};
    case ReplyOutcome::Success:
        return LoginEventData{true, nickNameOf(accepted)};
    case ReplyOutcome::Refused:
        // A message of the service's own that is no key is shown as sent.
        if (const std::string message = accepted.stringMember("Message");
            accepted.member("ErrorCode")->IsInt() && !message.empty() && accepted.refusalText().empty() &&
            message.find("server_user_err") == std::string::npos)
            return LoginEventData{false, cleanMessage(message)};
        // Any other refusal falls through to the reply's failure text.
        break;
    case ReplyOutcome::Ignored:
        break;
    }
    return LoginEventData{false, accepted.failureText()};
}

LoginEventData logoutOutcome(const CloudReply& reply)
{
    const AcceptedReply accepted(reply);
    return LoginEventData{accepted.isSuccess(), accepted.failureText()};
}

CloudRequests& sharedRequests()
{
    // Created on the first call and never deleted, so every `UserLogin` made with the default
    // constructor shares it for the whole run.
    static CloudRequests* requests = new CloudRequests;  // lives for the run
    return *requests;
}

UserLogin::UserLogin() : _owner(sharedRequests()) {}

UserLogin::UserLogin(CloudRequests& owner) : _owner(owner) {}

void UserLogin::login(const std::string& name, const std::string& password, LoginReply onOwnReply)
{
    _owner.post(PATH_LOGIN, QByteArray::fromStdString(loginBody(name, password)),
                [onOwnReply = std::move(onOwnReply)](const CloudReply& reply) {
                    const LoginEventData outcome = loginOutcome(reply);
                    if (onOwnReply)
                        onOwnReply(outcome);
                    // The event is sent after the caller's callback, whatever the outcome.
                    dispatch(EVENT_USER_LOGIN, outcome);
                });
}

void UserLogin::logout()
{
    _owner.post(PATH_LOGOUT, QByteArray(), [](const CloudReply& reply) {
        // An unconfirmed logout must not leave a live session behind the logged-out screens: the session
        // ends here whatever the reply, and the scenes say when the service did not confirm it.
        clearSession();
        // Automatic login is turned off so the next start does not log in again.
        AppDocument::getInstance()->autoLogin = false;
        preferences().setBoolForKey("UserLogin", false);
        dispatch(EVENT_USER_LOGOUT, logoutOutcome(reply));
    });
}

void endLostSession()
{
    clearSession();
    preferences().setBoolForKey("UserLogin", false);
    dispatch(EVENT_USER_LOGOUT, LoginEventData{false, getText("SESSION_LOST")});
}

void UserLogin::autoLogin()
{
    moveLegacyPassword();
    // The legacy password is moved first in every case; the login is skipped when the user is
    // already flagged as logged in or automatic login is off.
    if (preferences().getBoolForKey("UserLogin", false) || !AppDocument::getInstance()->autoLogin)
        return;
    const std::string name = preferences().getStringForKey("UserName");
    if (!hasAddressForm(name))
        return;
    // The `QPointer` becomes null if the owner is destroyed before the keyring answers, and the
    // callback then does nothing.
    QPointer<CloudRequests> owner = &_owner;
    secretStore().readSecret(secretAccount(name), [owner, name](std::optional<std::string> password) {
        if (!owner || !password || !isAcceptedPassword(*password))
            return;
        owner->post(PATH_LOGIN, QByteArray::fromStdString(loginBody(name, *password)), &onAutoLoginResponse);
    });
}

void rememberLogin(const std::string& name, const std::string& password, const std::string& nickName,
                   std::function<void(const std::string& notice)> onNotice)
{
    const std::string previousName = preferences().getStringForKey("UserName");
    preferences().setStringForKey("UserName", name);
    preferences().setStringForKey("NickName", cleanName(nickName));
    // The previous account's secret goes only once the new one is kept: a failed write loses nothing.
    secretStore().writeSecret(
        secretAccount(name), password, [previousName, name, onNotice = std::move(onNotice)](bool stored) {
            // Static, so the keyring notice appears at most once per run across all calls.
            static bool noticeGiven = false;
            // The previous account's secret is removed only after a successful write, and only
            // when the name actually changed.
            if (stored && !previousName.empty() && previousName != name)
                secretStore().removeSecret(secretAccount(previousName));
            if (stored || noticeGiven || !onNotice)
                return;
            noticeGiven = true;
            onNotice(getText("LOGIN_NO_KEYRING"));
        });
}

void moveLegacyPassword()
{
    if (!preferences().hasKey(kLegacyPasswordKey))
        return;
    const std::string password = preferences().getStringForKey(kLegacyPasswordKey);
    const std::string name = preferences().getStringForKey("UserName");
    const auto erase = [] {
        preferences().deleteValueForKey(kLegacyPasswordKey);
        preferences().flush();
    };
    // An empty name or password cannot make a keyring entry, so the legacy value is simply erased.
    if (name.empty() || password.empty()) {
        erase();
        return;
    }
    // Erased only once the keyring holds it (and only if nobody changed it meanwhile); until then it stays
    // where it was, to be moved at a later start.
    secretStore().writeSecret(secretAccount(name), password, [password, erase](bool stored) {
        if (stored && preferences().getStringForKey(kLegacyPasswordKey) == password)
            erase();
    });
}

} // namespace cloud
