#pragma once

#include "DialogLayer.h"

// The common message box: title, content, OK (tag 101) and Cancel (tag 102), from "messageDlg.ui".
class MessageDlg : public DialogLayer {
public:
    static constexpr int TAG_OK = 101;
    static constexpr int TAG_CANCEL = 102;

    // A parentless box, or null when its layout cannot be loaded.
    static MessageDlg* create(const std::string& title, const std::string& content);
    virtual bool initWithText(const std::string& title, const std::string& content);

protected:
    MessageDlg() = default;
};
