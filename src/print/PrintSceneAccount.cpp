// The print workspace's account controls: the login button and the welcome line following "USER_LOGIN" and
// "USER_LOGOUT", printer registration, the cloud's own page, and the printer list requests they lead to.
#include "print/PrintScene.h"

#include "print/PrintWorkspace.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/AccountControls.h"
#include "cloud/CloudMessages.h"
#include "cloud/PrinterAddDlg.h"
#include "cloud/PrinterRegistration.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/LinkOpener.h"
#include "engine/ui/Layout.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

engine::UserDefault& preferences() { return *engine::UserDefault::getInstance(); }

} // namespace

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
    if (cloud::isLoggedIn()) {
        showLoggedIn();
        requestPrinterList();
    } else {
        showLoggedOut();
    }
}

// The requests of the account controls end with the visit; so do their events.
void PrintScene::unbindAccount()
{
    _loginListeners.reset();
    _cloudRequests->abortAll();
}

void PrintScene::onBtnLogin()
{
    // The highlight follows the login state, not the click.
    _loginButton->setChecked(cloud::isLoggedIn());
    cloud::loginOrLogout(this);
}

void PrintScene::onUserLogin(const cloud::LoginEventData& data)
{
    preferences().setBoolForKey("UserLogin", data.ok);
    if (data.ok)
        showLoggedIn();
    else
        showLoggedOut();
    requestPrinterList();
}

// A logout the service did not confirm still ends the logged-in state here.
void PrintScene::onUserLogout(const cloud::LoginEventData& data)
{
    if (!data.ok)
        showMessageDlg(getText("TIP_TIP"), getText("server_failed"));
    preferences().setBoolForKey("UserLogin", false);
    AppDocument::getInstance()->autoLogin = false;
    showLoggedOut();
    // The service's refusal of the list empties it.
    requestPrinterList();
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
    engine::findWidget<QListWidget>(_layoutRoot, "ListJob")->hide();
}

void PrintScene::onBtnAddPrinter()
{
    PrinterAddDlg* dialog = PrinterAddDlg::create();
    if (!dialog)
        return;
    dialog->callback = [this](QWidget*, void*) { requestPrinterList(); };
    dialog->setParent(this);
    dialog->show();
    dialog->raise();
}

void PrintScene::onBtnCloud()
{
    if (const std::optional<std::string> url = cloud::cloudUrl(cloud::PAGE_MAIN))
        engine::openLink(*url);
}

// The printer panel takes the list from here.
void PrintScene::requestPrinterList()
{
    cloud::requestPrinterList(*_cloudRequests, [](const std::vector<s_printer_info>&) {});
}

std::string PrintScene::selectedPrinterCode() const
{
    const print::PrinterContext& printer = _workspace->models().printer();
    return printer.selected ? printer.registrationCode : std::string();
}

// The job panel takes the selected printer's job list from here.
void PrintScene::refreshPrinterAndJobLists()
{
    const std::string code = selectedPrinterCode();
    if (!code.empty())
        _cloudRequests->post(cloud::PATH_JOB_COMMAND, QByteArray::fromStdString(cloud::jobListBody(code)),
                             [](const cloud::CloudReply&) {});
    requestPrinterList();
}
