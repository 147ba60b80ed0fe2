#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QSettings;

namespace engine {

// The user's preference store: typed values by key in an INI file in the user's config folder.
// Keys are kept byte for byte (a trailing space is part of the key). Safe to use from any thread.
class UserDefault {
public:
    static UserDefault* getInstance();
    ~UserDefault();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});
    std::vector<unsigned char> getDataForKey(const std::string& key, const std::vector<unsigned char>& defaultValue = {});

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void setDataForKey(const std::string& key, const std::vector<unsigned char>& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    void flush();
    std::string getStoragePath();

    // Points the store at another INI file (tests and tools); the open store is flushed first.
    void setStorageFile(const std::string& path);

private:
    UserDefault();

    std::mutex _mutex;
    std::unique_ptr<QSettings> _settings;
};

} // namespace engine
