/*
 * Backs the account controls. isLoggedIn reads the stored flag, and loginOrLogout either logs out
 * at once or shows the login dialog. showAccount reflects the state on the button and label.
 * LoginListeners registers handlers for the login and logout events with the director's dispatcher
 * in its constructor and removes them in its destructor.
 */
#include "AccountControls.h"

#include "RecordBounds.h"
#include "UserLoginDlg.h"
#include "base/LanguageTable.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"

#include <QLabel>
#include <QPushButton>

namespace cloud {

namespace {

engine::EventDispatcher* eventDispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

engine::EventListenerCustom* listen(const char* eventName, LoginListeners::Handler handler)
{
    return eventDispatcher()->addCustomEventListener(
        eventName, [handler = std::move(handler)](engine::EventCustom* event) {
            // Every event of these names must carry a LoginEventData as its user data; the handler
            // receives it by reference.
            handler(*static_cast<const LoginEventData*>(event->getUserData()));
        });
}

} // namespace

bool isLoggedIn() { return engine::UserDefault::getInstance()->getBoolForKey("UserLogin", false); }

std::string welcomeText(const std::string& separator, const std::string& nickName)
{
    return getText("WELCOME") + separator + cleanName(nickName);
}

void showAccount(QPushButton* loginButton, QLabel* userNameText, const std::string* welcome)
{
    // Plain text keeps a nick name from being read as rich-text markup.
    userNameText->setTextFormat(Qt::PlainText);
    userNameText->setText(welcome ? QString::fromStdString(*welcome) : QString());
    loginButton->setChecked(welcome != nullptr);
}

void loginOrLogout(QWidget* scene)
{
    if (isLoggedIn()) {
        UserLogin().logout();
        return;
    }
    UserLoginDlg* dialog = UserLoginDlg::create();
    if (!dialog)
        return;
    dialog->setParent(scene);
    dialog->show();
    dialog->raise();
}

LoginListeners::LoginListeners(Handler onLogin, Handler onLogout)
    : _login(listen(EVENT_USER_LOGIN, std::move(onLogin))), _logout(listen(EVENT_USER_LOGOUT, std::move(onLogout)))
{
}

LoginListeners::~LoginListeners()
{
    eventDispatcher()->removeEventListener(_login);
    eventDispatcher()->removeEventListener(_logout);
}

} // namespace cloud
