#pragma once

#include "engine/core/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// The display texts of the chosen language, looked up by key. The table is an immutable snapshot that a
// reload swaps under a lock, so lookups from the slicing worker are safe while the main thread reloads.
class LanguageTable {
public:
    // Where the table gets its inputs; the process-wide table uses the preference store, the system
    // locale and the resource files.
    struct Sources {
        std::function<int(const std::string& key, int defaultValue)> readInt;
        std::function<void(const std::string& key, int value)> writeInt;
        std::function<bool()> systemIsChinese;
        std::function<bool()> systemIsJapanese;
        std::function<engine::ValueVector(const std::string& path)> loadFile;
    };

    explicit LanguageTable(Sources sources);

    static LanguageTable& getInstance();
    // The table file for a stored "LANGUAGE" value.
    static std::string fileForLanguage(int language);
    // The locale of a stored "LANGUAGE" value ("en", "zh_CN", "ja"), for texts that are not the table's.
    static std::string localeForLanguage(int language);

    std::string getText(const std::string& key);
    void loadLanguageTable(const std::string& path);
    // The stored "LANGUAGE" value (0 English, 1 Chinese, 2 Japanese), or on first use the system's, which
    // is then stored.
    int chosenLanguage();

private:
    using Table = std::unordered_map<std::string, std::string>;

    Sources _sources;
    std::mutex _mutex;
    std::string _currentLanguageFile;
    std::shared_ptr<const Table> _table;
};

// The key's display text in the current language; "" for a missing key.
std::string getText(const std::string& key);
// Loads a table file unless it is the current one.
void loadLanguageTable(const std::string& path);
// The language the texts are shown in, as a stored "LANGUAGE" value.
int shownLanguage();
