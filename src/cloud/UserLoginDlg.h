#pragma once

#include "CloudTransport.h"
#include "UserLogin.h"
#include "app/DialogLayer.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog from "UserLoginDlg.ui": account name, masked password, a tip line, Login, Register and
// Close. It reacts only to the reply of its own request, allows one request at a time and drops it when
// closed. A successful login keeps the account (the password in the secret store) and closes the dialog;
// the scenes hear of it through "USER_LOGIN". The result callback gets the nick name as data.
class UserLoginDlg : public DialogLayer {
public:
    static constexpr int TAG_LOGIN = 0;
    static constexpr int TAG_CLOSE = 2;

    // A parentless dialog, or null when its layout cannot be loaded.
    static UserLoginDlg* create();
    bool init();
    void buttonCallback(QWidget* sender) override;

protected:
    UserLoginDlg() = default;

private:
    void onLoginClicked();
    void onRegisterClicked();
    void onLoginReply(const cloud::LoginEventData& outcome);
    void showTip(const std::string& text);

    QLineEdit* _nameField = nullptr;
    QLineEdit* _passwordField = nullptr;
    QLabel* _tip = nullptr;
    QPushButton* _loginButton = nullptr;
    std::string _nickName;
    cloud::CloudRequests _requests;
};
