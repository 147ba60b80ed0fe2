#pragma once

#include "engine/platform/DesktopPorts.h"

#include <functional>
#include <string>

class QWidget;

namespace engine {

// Messages as modal boxes over the host's window. The buttons are named by the display texts of the keys
// "TIP_OK", "TIP_CANCEL", "TIP_SAVE" and "TIP_DONTSAVE", looked up each time a box opens. Escape is Cancel;
// Return is Cancel in the OK/Cancel question (it guards replacing files) and Save in the save question.
// A message never covers an open question: it is shown once the question is answered.
class MessageBoxMessages final : public UserMessages {
public:
    using TextLookup = std::function<std::string(const std::string& key)>;

    MessageBoxMessages(QWidget* host, TextLookup buttonText) : _host(host), _buttonText(std::move(buttonText)) {}

    void showMessage(const std::string& title, const std::string& text) override;
    void showWarning(const std::string& title, const std::string& text) override;
    bool askOkCancel(const std::string& title, const std::string& text) override;
    SaveAnswer askSaveChanges(const std::string& title, const std::string& text) override;

private:
    // A box with the icon (a QMessageBox::Icon) and an OK button.
    void showBox(int icon, const std::string& title, const std::string& text);

    QWidget* _host;
    TextLookup _buttonText;
};

} // namespace engine
