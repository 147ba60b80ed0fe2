// The print workspace's account controls: the login button and the welcome line following "USER_LOGIN" and
// "USER_LOGOUT", printer registration and the cloud's own page; the printer panel hears of the login and
// of a registration.
#include "print/PrintScene.h"

#include "print/printers/PrinterPanel.h"

#include "app/AppDocument.h"
#include "cloud/AccountControls.h"
#include "cloud/CloudMessages.h"
#include "cloud/CloudTransport.h"
#include "cloud/PrinterAddDlg.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Layout.h"

#include <QLabel>
#include <QPushButton>

namespace {

engine::UserDefault& preferences() { return *engine::UserDefault::getInstance(); }

} // namespace

// The stored login shows at once; the printer panel asks for the list when the scene is entered.
void PrintScene::bindAccount()
{
    auto* printerPanel = engine::findWidget<QWidget>(_layoutRoot, "Panel_Printer");
    _loginButton = engine::findWidget<QPushButton>(_layoutRoot, "Button_Login");
    _userNameText = engine::findWidget<QLabel>(_layoutRoot, "Text_Username");
    _addPrinterButton = engine::findWidget<QPushButton>(printerPanel, "Button_Add");
    connect(_loginButton, &QPushButton::clicked, this, &PrintScene::onBtnLogin);
    connect(_addPrinterButton, &QPushButton::clicked, this, &PrintScene::onBtnAddPrinter);
    connect(engine::findWidget<QPushButton>(printerPanel, "Button_Cloud"), &QPushButton::clicked, this,
            &PrintScene::onBtnCloud);
    _loginListeners = std::make_unique<cloud::LoginListeners>(
        [this](const cloud::LoginEventData& data) { onUserLogin(data); },
        [this](const cloud::LoginEventData& data) { onUserLogout(data); });
    if (cloud::isLoggedIn())
        showLoggedIn();
    else
        showLoggedOut();
}

// The login events end with the visit.
void PrintScene::unbindAccount() { _loginListeners.reset(); }

void PrintScene::onBtnLogin()
{
    // The highlight follows the login state, not the click.
    _loginButton->setChecked(cloud::isLoggedIn());
    cloud::loginOrLogout(this);
}

// The printer panel asks for the list once, whatever the outcome.
void PrintScene::onUserLogin(const cloud::LoginEventData& data)
{
    preferences().setBoolForKey("UserLogin", data.ok);
    if (data.ok)
        showLoggedIn();
    else
        showLoggedOut();
    _printerPanel->onUserLogin(data.ok);
}

// A logout the service did not confirm still ends the logged-in state here; the printer panel says it
// failed, empties its list and hides the jobs.
void PrintScene::onUserLogout(const cloud::LoginEventData& data)
{
    preferences().setBoolForKey("UserLogin", false);
    AppDocument::getInstance()->autoLogin = false;
    showLoggedOut();
    _printerPanel->onUserLogout(data.ok, data.text);
}

void PrintScene::showLoggedIn()
{
    const std::string welcome = cloud::welcomeText(",", preferences().getStringForKey("NickName"));
    cloud::showAccount(_loginButton, _userNameText, &welcome);
    _addPrinterButton->setEnabled(true);
}

void PrintScene::showLoggedOut()
{
    cloud::showAccount(_loginButton, _userNameText, nullptr);
    _addPrinterButton->setEnabled(false);
}

void PrintScene::onBtnAddPrinter()
{
    PrinterAddDlg* dialog = PrinterAddDlg::create();
    if (!dialog)
        return;
    dialog->callback = [this](QWidget*, void*) { _printerPanel->requestPrinterList(); };
    dialog->setParent(this);
    dialog->show();
    dialog->raise();
}

void PrintScene::onBtnCloud()
{
    if (const std::optional<std::string> url = cloud::cloudUrl(cloud::PAGE_MAIN))
        openLinkOrShowAddress(this, *url);
}
