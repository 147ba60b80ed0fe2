#pragma once

#include "CloudTransport.h"

#include <functional>
#include <string>

namespace cloud {

// Payload of the custom events "USER_LOGIN" and "USER_LOGOUT"; it lives only during the dispatch.
struct LoginEventData {
    bool ok = false;
    // After a successful login the account's nick name (cleaned and bounded like a name); after a failed
    // login or an unconfirmed logout the message for the user; otherwise empty.
    std::string text;
};

inline constexpr const char* EVENT_USER_LOGIN = "USER_LOGIN";
inline constexpr const char* EVENT_USER_LOGOUT = "USER_LOGOUT";

// True when the text reads as one number (blanks around it allowed) with nothing else left.
bool isNumeric(const std::string& text);
// An "@" at index 1 or later.
bool hasAddressForm(const std::string& name);
// What the login dialog accepts as an account name: an address form or a number.
bool isAcceptedAccountName(const std::string& name);
bool isAcceptedPassword(const std::string& password);

// What a login reply tells the scenes. A failure always says why: the certificate, no answer, the
// service's refusal (its message key's text, or its own message as sent), or else the text of
// "server_failed" (a malformed reply or "ErrorCode"); never a bare key.
LoginEventData loginOutcome(const CloudReply& reply);
// What a logout reply tells the scenes: ok only for a confirmed logout, else why it was not confirmed, read
// like every other request's failure (a redirect as an unreachable server).
LoginEventData logoutOutcome(const CloudReply& reply);

// The account requests: login, logout and the automatic login at start. Outcomes reach the scenes as the
// events above through the director's dispatcher. Requests belong to the given owner, or to the program's
// shared one.
class UserLogin {
public:
    using LoginReply = std::function<void(const LoginEventData& outcome)>;

    UserLogin();
    explicit UserLogin(CloudRequests& owner);

    // Logs in; `onOwnReply` hears this request's outcome before the event goes out.
    void login(const std::string& name, const std::string& password, LoginReply onOwnReply = {});
    // Logs out; the session cookie is dropped locally when the reply arrives, whatever it says.
    void logout();
    // Logs in with the stored account when nobody is logged in and automatic login is allowed this run;
    // moves a password left in the preferences into the secret store first.
    void autoLogin();

private:
    CloudRequests& _owner;
};

// Keeps a successful dialog login: the name and the nick name (cleaned and bounded) in the preferences, the password in the secret
// store; a previous account's password is removed once the new one is stored. `onNotice` hears, once per
// run, a text telling why the password could not be kept.
void rememberLogin(const std::string& name, const std::string& password, const std::string& nickName,
                   std::function<void(const std::string& notice)> onNotice);

// Moves a password found in the preference "Password" into the secret store: the preference is erased
// once the store has it, and kept when the store refuses it.
void moveLegacyPassword();

// The service no longer knows the session of a login this side still shows: the session ends here, the
// stored login state goes, and the scenes hear "USER_LOGOUT", not ok, with the text of "SESSION_LOST".
void endLostSession();

// The requests that belong to the program rather than to a dialog or scene.
CloudRequests& sharedRequests();

} // namespace cloud
