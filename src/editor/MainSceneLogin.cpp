// The editor's account controls: the login button, the user name text, the reactions to "USER_LOGIN" and
// "USER_LOGOUT", and the automatic login when the editor starts.
#include "MainScene.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/UserLogin.h"
#include "cloud/UserLoginDlg.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Layout.h"

#include <QLabel>
#include <QPushButton>

namespace editor {

namespace {

engine::EventDispatcher* eventDispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

bool loggedIn() { return engine::UserDefault::getInstance()->getBoolForKey("UserLogin", false); }

const cloud::LoginEventData& payload(engine::EventCustom* event)
{
    return *static_cast<const cloud::LoginEventData*>(event->getUserData());
}

} // namespace

void MainScene::bindLogin()
{
    _loginButton = engine::findWidget<QPushButton>(_uiRoot, "Button_Login");
    connect(_loginButton, &QPushButton::clicked, this, &MainScene::onButtonLogin);
    _loginListeners = {
        eventDispatcher()->addCustomEventListener(cloud::EVENT_USER_LOGIN,
                                                  [this](engine::EventCustom* event) { onUserLogin(payload(event)); }),
        eventDispatcher()->addCustomEventListener(cloud::EVENT_USER_LOGOUT,
                                                  [this](engine::EventCustom* event) { onUserLogout(payload(event)); }),
    };
    if (!loggedIn())
        autoLogin();
}

void MainScene::unbindLogin()
{
    for (engine::EventListenerCustom* listener : _loginListeners)
        eventDispatcher()->removeEventListener(listener);
    _loginListeners.clear();
}

void MainScene::onButtonLogin()
{
    // The highlight follows the login state, not the click.
    _loginButton->setChecked(loggedIn());
    if (loggedIn()) {
        cloud::UserLogin().logout();
        return;
    }
    UserLoginDlg* dialog = UserLoginDlg::create();
    if (!dialog)
        return;
    dialog->setParent(this);
    dialog->show();
    dialog->raise();
}

void MainScene::onUserLogin(const cloud::LoginEventData& data)
{
    if (!data.ok)
        return;
    _userNameText->setText(QString::fromStdString(getText("WELCOME") + ", " + data.text));
    _loginButton->setChecked(true);
    engine::UserDefault::getInstance()->setBoolForKey("UserLogin", true);
}

void MainScene::onUserLogout(const cloud::LoginEventData& data)
{
    if (!data.ok)
        showMessageDlg(getText("TIP_TIP"), getText("server_failed"));
    engine::UserDefault::getInstance()->setBoolForKey("UserLogin", false);
    _userNameText->clear();
    _loginButton->setChecked(false);
    AppDocument::getInstance()->autoLogin = false;
}

void MainScene::autoLogin()
{
    if (AppDocument::getInstance()->autoLogin)
        cloud::UserLogin().autoLogin();
}

} // namespace editor
