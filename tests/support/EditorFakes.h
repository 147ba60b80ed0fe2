/*
 * In-memory test doubles for the engine's platform ports, so editor tests run without a desktop.
 * Preferences live in two maps, and file choosers and questions answer from queues the test fills
 * beforehand. Every prompt and message is recorded in vectors the test inspects afterwards. When a
 * queue runs dry a chooser cancels and a question takes its default answer, so a test queues only
 * the answers it cares about.
 */
#pragma once

#include "engine/platform/DesktopPorts.h"

#include <deque>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Preferences in memory: every stored value kept as its own type's text or bytes.
class MemoryPreferences final : public engine::PreferenceStore {
public:
    // Text values and byte data live in separate maps: hasKey sees both, but the typed getters
    // read only the text map and getData only the data map.
    bool hasKey(const std::string& key) override { return values.count(key) > 0 || data.count(key) > 0; }
    bool getBool(const std::string& key, bool defaultValue) override
    {
        // Only the exact text "true" reads as true, so a value set with setString("1") reads as
        // false.
        return values.count(key) ? values[key] == "true" : defaultValue;
    }
    int getInt(const std::string& key, int defaultValue) override
    {
        // std::stoi throws std::invalid_argument on text that is not a number, such as "true"
        // stored by setBool.
        return values.count(key) ? std::stoi(values[key]) : defaultValue;
    }
    float getFloat(const std::string& key, float defaultValue) override
    {
        return values.count(key) ? std::stof(values[key]) : defaultValue;
    }
    std::string getString(const std::string& key, const std::string& defaultValue) override
    {
        return values.count(key) ? values[key] : defaultValue;
    }
    std::vector<unsigned char> getData(const std::string& key) override
    {
        return data.count(key) ? data[key] : std::vector<unsigned char>{};
    }

    void setBool(const std::string& key, bool value) override { values[key] = value ? "true" : "false"; }
    void setInt(const std::string& key, int value) override { values[key] = std::to_string(value); }
    // std::to_string keeps six decimals, so 0.1f is stored as "0.100000" and getString returns
    // that text.
    void setFloat(const std::string& key, float value) override { values[key] = std::to_string(value); }
    void setString(const std::string& key, const std::string& value) override { values[key] = value; }
    void setData(const std::string& key, const std::vector<unsigned char>& value) override { data[key] = value; }

    std::map<std::string, std::string> values;
    std::map<std::string, std::vector<unsigned char>> data;
};

// File choosers that answer from a queue (an empty answer is a cancel) and remember what they were asked.
class ScriptedFileDialogs final : public engine::FileDialogs {
public:
    std::optional<std::string> chooseOpenFile(const std::string& title, const std::string& filter) override
    {
        return answer("open", title, filter);
    }
    std::optional<std::string> chooseSaveFile(const std::string& title, const std::string& filter,
                                              const std::string& suggestedName) override
    {
        // Recorded before answering, so a save chooser that cancels still leaves its suggested
        // name.
        suggestedNames.push_back(suggestedName);
        return answer("save", title, filter);
    }

    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> asked; // "open|title|filter"
    std::vector<std::string> suggestedNames; // one per save chooser

private:
    std::optional<std::string> answer(const std::string& kind, const std::string& title, const std::string& filter)
    {
        asked.push_back(kind + "|" + title + "|" + filter);
        // The call is recorded before the queue is checked, so a cancel caused by an empty queue
        // still shows in asked; a queued nullopt cancels one call without emptying the queue.
        if (answers.empty())
            return std::nullopt;
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
};

// Messages recorded as "title|text"; questions answered from queues (OK and Save when they run dry).
class RecordingMessages final : public engine::UserMessages {
public:
    void showMessage(const std::string& title, const std::string& text) override
    {
        shown.push_back(title + "|" + text);
    }
    // Warnings are recorded as messages are, marked by a leading "!".
    void showWarning(const std::string& title, const std::string& text) override
    {
        shown.push_back("!" + title + "|" + text);
    }
    bool askOkCancel(const std::string& title, const std::string& text) override
    {
        questions.push_back(title + "|" + text);
        // An empty queue answers OK, and askSaveChanges likewise answers Save; both kinds of
        // question go into one list, in the order they were asked.
        if (okAnswers.empty())
            return true;
        bool ok = okAnswers.front();
        okAnswers.pop_front();
        return ok;
    }

    engine::SaveAnswer askSaveChanges(const std::string& title, const std::string& text) override
    {
        questions.push_back(title + "|" + text);
        if (saveAnswers.empty())
            return engine::SaveAnswer::Save;
        const engine::SaveAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    std::vector<std::string> shown;
    std::vector<std::string> questions;
    std::deque<bool> okAnswers;
    std::deque<engine::SaveAnswer> saveAnswers;
};

} // namespace testsupport
