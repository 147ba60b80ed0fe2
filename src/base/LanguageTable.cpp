/*
 * Loads the display texts of the chosen language from a plist into a key-to-text map and serves
 * lookups. Every getText first derives the file from the stored language and reloads only when it
 * differs from the current one. It then copies the shared table pointer under the lock and
 * searches the table unlocked, so a reload on another thread replaces the pointer without
 * disturbing a lookup in progress.
 */
#include "LanguageTable.h"

#include "engine/core/Application.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"

namespace {

constexpr const char* kLanguageKey = "LANGUAGE";

} // namespace

LanguageTable::LanguageTable(Sources sources)
    : _sources(std::move(sources)), _table(std::make_shared<const Table>())
{
}

LanguageTable& LanguageTable::getInstance()
{
    // The process-wide instance connects the sources to the preference store, the engine's system
    // language and its file reader; as a function-local static it is built once, on first use.
    static LanguageTable instance(Sources{
        [](const std::string& key, int defaultValue) {
            return engine::UserDefault::getInstance()->getIntegerForKey(key, defaultValue);
        },
        [](const std::string& key, int value) { engine::UserDefault::getInstance()->setIntegerForKey(key, value); },
        [] { return engine::Application::getCurrentLanguage() == engine::LanguageType::CHINESE; },
        [] { return engine::Application::getCurrentLanguage() == engine::LanguageType::JAPANESE; },
        [](const std::string& path) { return engine::FileUtils::getInstance()->getValueVectorFromFile(path); },
    });
    return instance;
}

std::string LanguageTable::fileForLanguage(int language)
{
    switch (language) {
    case 1: return "fonts/ChineseWords.plist";
    case 2: return "fonts/JapaneseWords.plist";
    default: return "fonts/EnglishWords.plist";
    }
}

std::string LanguageTable::localeForLanguage(int language)
{
    switch (language) {
    case 1: return "zh_CN";
    case 2: return "ja";
    default: return "en";
    }
}

// The stored language, or on first use the system's, which is then stored.
int LanguageTable::chosenLanguage()
{
    int language = _sources.readInt(kLanguageKey, -1);
    if (language < 0) {
        // Chinese is checked before Japanese; any other system language stores 0, English.
        language = _sources.systemIsChinese() ? 1 : _sources.systemIsJapanese() ? 2 : 0;
        _sources.writeInt(kLanguageKey, language);
    }
    return language;
}

std::string LanguageTable::getText(const std::string& key)
{
    loadLanguageTable(fileForLanguage(chosenLanguage()));
    std::shared_ptr<const Table> table;
    {
        std::lock_guard lock(_mutex);
        table = _table;
    }
    const auto it = table->find(key);
    return it == table->end() ? std::string() : it->second;
}

void LanguageTable::loadLanguageTable(const std::string& path)
{
    std::lock_guard lock(_mutex);
    // The path is compared under the lock: when two threads ask for the same new file, the first
    // loads it and the second finds it current and returns.
    if (path == _currentLanguageFile)
        return;
    auto table = std::make_shared<Table>();
    const engine::ValueVector root = _sources.loadFile(path);
    // Only the first element of the file's root vector is read, as a map of key to text; an empty
    // file leaves an empty table, which is still recorded as current.
    if (!root.empty())
        for (const auto& [key, value] : root.front().asValueMap())
            (*table)[key] = value.asString();
    _currentLanguageFile = path;
    _table = std::move(table);
}

std::string getText(const std::string& key) { return LanguageTable::getInstance().getText(key); }

void loadLanguageTable(const std::string& path) { LanguageTable::getInstance().loadLanguageTable(path); }

int shownLanguage() { return LanguageTable::getInstance().chosenLanguage(); }
