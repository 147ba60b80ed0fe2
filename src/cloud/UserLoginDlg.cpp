/*
 * Builds the login dialog from its layout, checks the typed name and password locally and sends
 * one login through the dialog's own request owner `_requests`. init must succeed before any
 * handler runs, since it fills the widget pointers they use. The reply comes back through
 * onLoginReply, which re-enables Login; a failure puts the outcome's text in the tip line, a
 * success stores the account and closes through buttonCallback. That close hands the nick name to
 * the result callback, aborts what `_requests` still holds and removes the dialog, so no reply can
 * outlive it.
 */
#include "UserLoginDlg.h"

#include "CloudMessages.h"
#include "app/BaseScene.h"
#include "base/LanguageTable.h"
#include "engine/core/UserDefault.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Most characters the password field takes; longer input is cut off as it is typed.
constexpr int kPasswordLength = 16;

using engine::qText;

} // namespace

// A failed init deletes the half-built dialog, so the caller gets either a ready dialog or null.
UserLoginDlg* UserLoginDlg::create()
{
    auto* dialog = new UserLoginDlg();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

bool UserLoginDlg::init()
{
    QWidget* panel = engine::loadLayout("UserLoginDlg");
    if (!panel)
        return false;
    setPanel(panel);
    engine::findWidget<QLabel>(panel, "Text_Title")->setText(qText(getText("LOGIN_DLG_TITLE")));
    engine::findWidget<QLabel>(panel, "Text_Name")->setText(qText(getText("LOGIN_DLG_UNAME")));
    engine::findWidget<QLabel>(panel, "Text_psw")->setText(qText(getText("LOGIN_DLG_PSW")));
    _tip = engine::findWidget<QLabel>(panel, "Text_Tip");
    _tip->setTextFormat(Qt::PlainText);
    _tip->clear();
    // A message of the service may have ten lines and long runs: it is read whole by scrolling.
    engine::scrollInPlace(_tip);

    _nameField = engine::findWidget<QLineEdit>(panel, "TextField_Name");
    _nameField->setText(qText(engine::UserDefault::getInstance()->getStringForKey("UserName")));
    _passwordField = engine::findWidget<QLineEdit>(panel, "TextField_psw");
    _passwordField->setEchoMode(QLineEdit::Password);
    _passwordField->setMaxLength(kPasswordLength);
    _passwordField->clear();

    _loginButton = engine::findWidget<QPushButton>(panel, "Button_Login");
    _loginButton->setText(qText(getText("LOGIN_DLG_LOGIN")));
    engine::setTag(_loginButton, TAG_LOGIN);
    connect(_loginButton, &QPushButton::clicked, this, &UserLoginDlg::onLoginClicked);
    auto* registerButton = engine::findWidget<QPushButton>(panel, "Button_Reg");
    registerButton->setText(qText(getText("LOGIN_DLG_REG")));
    connect(registerButton, &QPushButton::clicked, this, &UserLoginDlg::onRegisterClicked);
    auto* close = engine::findWidget<QPushButton>(panel, "ButtonClose");
    engine::setTag(close, TAG_CLOSE);
    connectButton(close);
    return true;
}

void UserLoginDlg::onLoginClicked()
{
    // One request at a time: a click while a login is pending does nothing, not even the local
    // checks.
    if (_requests.hasPending())
        return;
    const std::string name = _nameField->text().toStdString();
    const std::string password = _passwordField->text().toStdString();
    _passwordField->clearFocus();
    // The name is checked before the password, so only the first problem is shown.
    if (!cloud::isAcceptedAccountName(name)) {
        showTip(getText("msg_email_err"));
        return;
    }
    if (!cloud::isAcceptedPassword(password)) {
        showTip(getText("msg_psw_err1"));
        return;
    }
    // The previous tip goes as soon as the input passes the local checks.
    showTip({});
    // Login stays disabled until onLoginReply, which re-enables it on both outcomes.
    _loginButton->setEnabled(false);
    // The UserLogin is a temporary, but the request belongs to `_requests`, which lives as long as
    // the dialog and is aborted in buttonCallback.
    cloud::UserLogin(_requests).login(name, password,
                                      [this](const cloud::LoginEventData& outcome) { onLoginReply(outcome); });
}

void UserLoginDlg::onLoginReply(const cloud::LoginEventData& outcome)
{
    _loginButton->setEnabled(true);
    if (!outcome.ok) {
        showTip(outcome.text);
        return;
    }
    // Kept for buttonCallback, which hands its address to the result callback.
    _nickName = outcome.text;
    // The notice may come after the dialog has gone: it is shown by the scene, if still there.
    QPointer<QWidget> scene = parentWidget();
    // Both fields are read here, before the password field is cleared below.
    cloud::rememberLogin(_nameField->text().toStdString(), _passwordField->text().toStdString(), _nickName,
                         [scene](const std::string& notice) {
                             if (auto* baseScene = dynamic_cast<BaseScene*>(scene.data()))
                                 baseScene->showMessageDlg(getText("TIP_TIP"), notice);
                         });
    _passwordField->clear();
    // Closes as a success with no sender widget; the nick name set above goes to the callback.
    buttonCallback(nullptr);
}

void UserLoginDlg::onRegisterClicked()
{
    if (const std::optional<std::string> url = cloud::cloudUrl(cloud::PAGE_REGISTER))
        openLinkOrShowAddress(this, *url);
}

void UserLoginDlg::showTip(const std::string& text) { _tip->setText(qText(text)); }

void UserLoginDlg::buttonCallback(QWidget* sender)
{
    // On Close, or any close without a successful login, `_nickName` is still empty.
    if (callback)
        callback(sender, &_nickName);
    _requests.abortAll();
    engine::removeWithCleanup(this);
}
