#pragma once

#include "editor/EditorPorts.h"

class QWidget;

namespace editor {

// Messages as modal boxes over the host's window, with the buttons named from the language table.
class MessageBoxMessages final : public UserMessages {
public:
    explicit MessageBoxMessages(QWidget* host) : _host(host) {}

    void showMessage(const std::string& title, const std::string& text) override;
    bool askOkCancel(const std::string& title, const std::string& text) override;

private:
    QWidget* _host;
};

} // namespace editor
