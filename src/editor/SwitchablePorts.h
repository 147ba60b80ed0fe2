#pragma once

#include "editor/EditorPorts.h"

#include <memory>

namespace editor {

// The editor's file choosers and messages as one pair that its users hold by reference while the pair it
// forwards to can be replaced (tests put scripted ones in). It owns the pair it starts with.
class SwitchablePorts final : public FileDialogs, public UserMessages {
public:
    SwitchablePorts(std::unique_ptr<FileDialogs> dialogs, std::unique_ptr<UserMessages> messages);
    ~SwitchablePorts() override;

    // Forwards to these from now on; they must outlive their use.
    void use(FileDialogs& dialogs, UserMessages& messages);

    std::optional<std::string> chooseOpenFile(const std::string& title, const std::string& filter) override;
    std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& filter) override;
    void showMessage(const std::string& title, const std::string& text) override;
    bool askOkCancel(const std::string& title, const std::string& text) override;

private:
    std::unique_ptr<FileDialogs> _ownDialogs;
    std::unique_ptr<UserMessages> _ownMessages;
    FileDialogs* _dialogs;
    UserMessages* _messages;
};

} // namespace editor
