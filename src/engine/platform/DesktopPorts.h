#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program's logic needs of the desktop. The scenes supply implementations over the preference
// store, Qt's file dialogs and message boxes; tests supply recording fakes.
namespace engine {

// Typed values by key, as the preference store keeps them.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool hasKey(const std::string& key) = 0;
    virtual bool getBool(const std::string& key, bool defaultValue) = 0;
    virtual int getInt(const std::string& key, int defaultValue) = 0;
    virtual float getFloat(const std::string& key, float defaultValue) = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue) = 0;
    virtual std::vector<unsigned char> getData(const std::string& key) = 0;

    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void setData(const std::string& key, const std::vector<unsigned char>& value) = 0;
};

// The program's preference store (UserDefault).
PreferenceStore& userPreferences();

// Modal file choosers. Empty when the user cancels. A save chooser accepts names of files that do not
// exist yet and asks nothing itself: the caller asks about overwriting the name it will really write. It
// starts with the suggested name in its name field (empty: none).
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    virtual std::optional<std::string> chooseOpenFile(const std::string& title, const std::string& filter) = 0;
    virtual std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& filter,
                                                      const std::string& suggestedName) = 0;
};

// The answers to "save the changes first?".
enum class SaveAnswer { Save, DontSave, Cancel };

// Modal messages to the user. Texts are already translated.
class UserMessages {
public:
    virtual ~UserMessages() = default;

    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    // A message about work that did not come out as asked, shown with a warning icon.
    virtual void showWarning(const std::string& title, const std::string& text) = 0;
    // True for OK, false for Cancel or a closed dialog.
    virtual bool askOkCancel(const std::string& title, const std::string& text) = 0;
    // Save, Don't save or Cancel; a closed dialog is Cancel.
    virtual SaveAnswer askSaveChanges(const std::string& title, const std::string& text) = 0;
};

} // namespace engine
