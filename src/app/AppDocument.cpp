#include "AppDocument.h"

#include "engine/core/UserDefault.h"

bool g_updateAvailable = false;

AppDocument* AppDocument::getInstance()
{
    static AppDocument* instance = new AppDocument(); // lives for the whole process
    return instance;
}

std::optional<engine::Color3B> AppDocument::readStoredColor(const std::string& key)
{
    const std::vector<unsigned char> stored = engine::UserDefault::getInstance()->getDataForKey(key);
    if (stored.size() < 3)
        return std::nullopt;
    return engine::Color3B(stored[0], stored[1], stored[2]);
}
