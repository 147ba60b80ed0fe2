#pragma once

#include "engine/platform/DesktopPorts.h"

#include <memory>

namespace editor {

// The editor's file choosers and messages as one pair that its users hold by reference while the pair it
// forwards to can be replaced (tests put scripted ones in). It owns the pair it starts with.
class SwitchablePorts final : public engine::FileDialogs, public engine::UserMessages {
public:
    SwitchablePorts(std::unique_ptr<engine::FileDialogs> dialogs, std::unique_ptr<engine::UserMessages> messages);
    ~SwitchablePorts() override;

    // Forwards to these from now on; they must outlive their use.
    void use(engine::FileDialogs& dialogs, engine::UserMessages& messages);

    std::optional<std::string> chooseOpenFile(const std::string& title, const std::string& filter) override;
    std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& filter,
                                              const std::string& suggestedName) override;
    void showMessage(const std::string& title, const std::string& text) override;
    void showWarning(const std::string& title, const std::string& text) override;
    bool askOkCancel(const std::string& title, const std::string& text) override;
    engine::SaveAnswer askSaveChanges(const std::string& title, const std::string& text) override;

private:
    std::unique_ptr<engine::FileDialogs> _ownDialogs;
    std::unique_ptr<engine::UserMessages> _ownMessages;
    engine::FileDialogs* _dialogs;
    engine::UserMessages* _messages;
};

} // namespace editor
