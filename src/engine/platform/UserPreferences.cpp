/*
 * Adapts the UserDefault singleton to the PreferenceStore interface and hands out one shared
 * instance of that adapter. Every read and write forwards one-to-one to the matching UserDefault
 * call with the same key and default, so defaults, storage and persistence are whatever
 * UserDefault does.
 */
#include "engine/platform/DesktopPorts.h"

#include "engine/core/UserDefault.h"

namespace engine {
namespace {

class UserDefaultPreferences final : public PreferenceStore {
public:
    bool hasKey(const std::string& key) override { return store().hasKey(key); }
    bool getBool(const std::string& key, bool defaultValue) override { return store().getBoolForKey(key, defaultValue); }
    int getInt(const std::string& key, int defaultValue) override { return store().getIntegerForKey(key, defaultValue); }
    float getFloat(const std::string& key, float defaultValue) override
    {
        return store().getFloatForKey(key, defaultValue);
    }
    std::string getString(const std::string& key, const std::string& defaultValue) override
    {
        return store().getStringForKey(key, defaultValue);
    }
    std::vector<unsigned char> getData(const std::string& key) override { return store().getDataForKey(key); }

    void setBool(const std::string& key, bool value) override { store().setBoolForKey(key, value); }
    void setInt(const std::string& key, int value) override { store().setIntegerForKey(key, value); }
    void setFloat(const std::string& key, float value) override { store().setFloatForKey(key, value); }
    void setString(const std::string& key, const std::string& value) override { store().setStringForKey(key, value); }
    void setData(const std::string& key, const std::vector<unsigned char>& value) override
    {
        store().setDataForKey(key, value);
    }

private:
    // The singleton is looked up on each call instead of being held in a field.
    static UserDefault& store() { return *UserDefault::getInstance(); }
};

} // namespace

PreferenceStore& userPreferences()
{
    // Built on the first call and shared by all callers afterwards; C++ makes this function-local
    // static initialisation thread-safe.
    static UserDefaultPreferences preferences;
    return preferences;
}

} // namespace engine
