// The editor's account controls: the login button, the user name text, the reactions to "USER_LOGIN" and
// "USER_LOGOUT", and the automatic login when the editor starts.
#include "MainScene.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/AccountControls.h"
#include "cloud/UserLogin.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Layout.h"

#include <QPushButton>

namespace editor {

void MainScene::bindLogin()
{
    _loginButton = engine::findWidget<QPushButton>(_uiRoot, "Button_Login");
    connect(_loginButton, &QPushButton::clicked, this, &MainScene::onButtonLogin);
    _loginListeners = std::make_unique<cloud::LoginListeners>(
        [this](const cloud::LoginEventData& data) { onUserLogin(data); },
        [this](const cloud::LoginEventData& data) { onUserLogout(data); });
    if (!cloud::isLoggedIn())
        autoLogin();
}

void MainScene::unbindLogin() { _loginListeners.reset(); }

void MainScene::onButtonLogin()
{
    // The highlight follows the login state, not the click.
    _loginButton->setChecked(cloud::isLoggedIn());
    cloud::loginOrLogout(this);
}

void MainScene::onUserLogin(const cloud::LoginEventData& data)
{
    if (!data.ok)
        return;
    const std::string welcome = cloud::welcomeText(", ", data.text);
    cloud::showAccount(_loginButton, _userNameText, &welcome);
    engine::UserDefault::getInstance()->setBoolForKey("UserLogin", true);
}

void MainScene::onUserLogout(const cloud::LoginEventData& data)
{
    if (!data.ok)
        showMessageDlg(getText("TIP_TIP"), data.text);
    engine::UserDefault::getInstance()->setBoolForKey("UserLogin", false);
    cloud::showAccount(_loginButton, _userNameText, nullptr);
    AppDocument::getInstance()->autoLogin = false;
}

void MainScene::autoLogin()
{
    if (AppDocument::getInstance()->autoLogin)
        cloud::UserLogin().autoLogin();
}

} // namespace editor
