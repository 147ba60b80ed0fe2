/*
 * Passes every file dialog and message call to a replaceable pair of targets, starting with the
 * pair it owns. use() only redirects the two raw pointers. The owned pair stays alive until
 * destruction, even while another pair is in use.
 */
#include "editor/SwitchablePorts.h"

namespace editor {

// The raw pointers are declared after the owners, so they are set from the owners only once those
// have taken the moved pointers.
SwitchablePorts::SwitchablePorts(std::unique_ptr<engine::FileDialogs> dialogs, std::unique_ptr<engine::UserMessages> messages)
    : _ownDialogs(std::move(dialogs)), _ownMessages(std::move(messages)), _dialogs(_ownDialogs.get()),
      _messages(_ownMessages.get())
{
}

SwitchablePorts::~SwitchablePorts() = default;

// Only the addresses are kept, so the caller stays responsible for the new pair's lifetime; the
// owned pair is not released.
void SwitchablePorts::use(engine::FileDialogs& dialogs, engine::UserMessages& messages)
{
    _dialogs = &dialogs;
    _messages = &messages;
}

std::optional<std::string> SwitchablePorts::chooseOpenFile(const std::string& title, const std::string& filter)
{
    return _dialogs->chooseOpenFile(title, filter);
}

std::optional<std::string> SwitchablePorts::chooseSaveFile(const std::string& title, const std::string& filter,
                                                           const std::string& suggestedName)
{
    return _dialogs->chooseSaveFile(title, filter, suggestedName);
}

void SwitchablePorts::showMessage(const std::string& title, const std::string& text)
{
    _messages->showMessage(title, text);
}

void SwitchablePorts::showWarning(const std::string& title, const std::string& text)
{
    _messages->showWarning(title, text);
}

bool SwitchablePorts::askOkCancel(const std::string& title, const std::string& text)
{
    return _messages->askOkCancel(title, text);
}

engine::SaveAnswer SwitchablePorts::askSaveChanges(const std::string& title, const std::string& text)
{
    return _messages->askSaveChanges(title, text);
}

} // namespace editor
