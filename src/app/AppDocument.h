#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "geometry/CSpline.h"
#include "geometry/LayerColorTable.h"
#include "geometry/LetterModel.h"
#include "geometry/OutlinePaths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The design and the application state that outlive every scene. One instance per process.
class AppDocument {
public:
    // LAN address of the printer's own wireless access point, used until the user sets another.
    static constexpr const char* DEFAULT_PRINTER_ADDRESS = "10.10.100.254";
    static constexpr int32_t DEFAULT_PRINTER_PORT = 8899;
    // The program's own version: shown by About, compared by the update check.
    static constexpr const char* APP_VERSION = "1.2.0.0";

    static AppDocument* getInstance();

    // An extruder colour stored under a preference key (R, G, B); none when the stored value is missing
    // or shorter than 3 bytes.
    static std::optional<engine::Color3B> readStoredColor(const std::string& key);

    float pixelWorldSize = 1.0f;
    CSpline sketchSpline;
    LetterList letters;
    OutlineGroups sourceOutlines;
    // The character each source outline group was typed as (UTF-8) while the groups come from a typed
    // text; empty for outlines of a drawing or a project.
    std::vector<std::string> sourceCharacters;
    ContourSet workingOutlines;
    engine::Vec3 viewDirection{0.0f, 0.0f, -1.0f};
    engine::Vec3 cameraPosition{0.0f, 0.0f, 500.0f};
    int32_t nextModelId = 0;
    bool busy = false;
    engine::Vec3 sketchStart;
    engine::Vec3 sketchEnd;
    int32_t trailingValue = -1;
    std::string printerAddress = DEFAULT_PRINTER_ADDRESS;
    int32_t printerPort = DEFAULT_PRINTER_PORT;
    float penWidth = 0.6f;
    bool returnedFromPrint = false;
    bool keptModified = false;
    std::string appVersion = APP_VERSION;
    std::string displayVersion = std::string("V") + APP_VERSION;
    std::string projectPath;
    // The project file the design was opened from; empty for a design never opened.
    std::string openedFilePath;
    bool autoLogin = true;
    float outlineScale = 1.0f;
    LayerColorTable layerColors;

    // Extruder colours from the preferences "LYCOLOR_LEFT" and "LYCOLOR_RIGHT" (the table's own when not
    // stored); every band then spans the whole height in the right colour on the right extruder.
    void loadLayerColors();

private:
    AppDocument() { loadLayerColors(); }
};

// Set by the update check when a newer version is available; read and cleared by the editor.
extern bool g_updateAvailable;
