#pragma once

#include "UserLogin.h"

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QWidget;

namespace engine {
class EventListenerCustom;
}

// What the editor and the print workspace share of their account controls: the login button (checked
// while logged in), the welcome line and the login events.
namespace cloud {

// The stored login state, the preference "UserLogin".
bool isLoggedIn();
// The welcome line: the text of "WELCOME", `separator`, the nick name cleaned as a name (`cleanName`).
std::string welcomeText(const std::string& separator, const std::string& nickName);
// Shows the logged-in state with `welcome` (as plain text) or, when `welcome` is none, the logged-out state.
void showAccount(QPushButton* loginButton, QLabel* userNameText, const std::string* welcome);
// The login button's action: logs out at once when logged in, else opens the login dialog over `scene`
// (the scene hears of the login through "USER_LOGIN").
void loginOrLogout(QWidget* scene);

// Listeners of "USER_LOGIN" and "USER_LOGOUT" for as long as the object lives.
class LoginListeners {
public:
    using Handler = std::function<void(const LoginEventData& data)>;

    LoginListeners(Handler onLogin, Handler onLogout);
    ~LoginListeners();
    LoginListeners(const LoginListeners&) = delete;
    LoginListeners& operator=(const LoginListeners&) = delete;

private:
    engine::EventListenerCustom* _login = nullptr;
    engine::EventListenerCustom* _logout = nullptr;
};

} // namespace cloud
