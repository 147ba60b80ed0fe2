#pragma once

#include "engine/core/Application.h"

#include <optional>
#include <string>

namespace engine {
class FileDialogs;
class UserMessages;
} // namespace engine

namespace editor {

// A chooser's title in Chinese, in Japanese and in every other language.
struct DialogTitle {
    const char* chinese;
    const char* japanese;
    const char* other;
};
// The title in the system's language.
std::string dialogTitle(const DialogTitle& title, engine::LanguageType language);

// Titles of the import and export choosers in the system's language.
std::string importDialogTitle(engine::LanguageType language);
std::string exportDialogTitle(engine::LanguageType language);

// A relative path is taken under the writable folder.
std::string absoluteFromWritable(const std::string& path);
// The name with the extension appended unless it already ends in it (compared case-sensitively).
std::string withExtension(const std::string& name, const std::string& extension);
// The language table's text for the key with "%s" replaced by the path.
std::string textNamingFile(const std::string& key, const std::string& path);

// What a save chooser asks for: its title and filter, the extension the file gets, and the name the
// chooser starts with (empty: none).
struct SaveRequest {
    std::string title;
    std::string filter;
    std::string extension;
    std::string suggestedName;
    // The extension counts as there in any letter case ("x.GMZ" stays as typed).
    bool extensionInAnyCase = false;
};

// Asks for the file a save writes: the chosen name with the extension, after the user agreed to replace
// it when it exists. Empty when the user cancels either question.
std::optional<std::string> chooseSaveTarget(engine::FileDialogs& dialogs, engine::UserMessages& messages,
                                            const SaveRequest& request);
std::optional<std::string> chooseSaveTarget(engine::FileDialogs& dialogs, engine::UserMessages& messages, const std::string& title,
                                            const std::string& filter, const std::string& extension);

} // namespace editor
