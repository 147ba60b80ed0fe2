/*
 * Provides the process-wide document and fills its layer colour table from stored preferences.
 */
#include "AppDocument.h"

#include "engine/core/UserDefault.h"

bool g_updateAvailable = false;

AppDocument* AppDocument::getInstance()
{
    // The first call constructs it, which loads the layer colours.
    static AppDocument* instance = new AppDocument(); // lives for the whole process
    return instance;
}

std::optional<engine::Color3B> AppDocument::readStoredColor(const std::string& key)
{
    const std::vector<unsigned char> stored = engine::UserDefault::getInstance()->getDataForKey(key);
    // Too short a value gives none; bytes past the third are ignored.
    if (stored.size() < 3)
        return std::nullopt;
    return engine::Color3B(stored[0], stored[1], stored[2]);
}

void AppDocument::loadLayerColors()
{
    layerColors.leftColour = readStoredColor("LYCOLOR_LEFT").value_or(layerColors.leftColour);
    layerColors.rightColour = readStoredColor("LYCOLOR_RIGHT").value_or(layerColors.rightColour);
    // Each band takes the right colour's components with alpha forced to 1.
    const engine::Color4F right(layerColors.rightColour);
    for (int i = 0; i < COLOUR_BAND_COUNT; ++i) {
        layerColors.fraction[std::size_t(i)] = 1.0f;
        layerColors.extruder[std::size_t(i)] = 0;
        layerColors.colour[std::size_t(i)] = engine::Color4F(right.r, right.g, right.b, 1.0f);
    }
}
