#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// The numeric fields of the print parameter dialog: their names, limits, defaults, preference keys and
// the values a field is reset to when it is left out of range.
namespace print {

// One field of the advanced tabs. `tab` 0 Normal, 1 Retract, 2 Change colour, 3 Other.
struct TabFieldRow {
    int tab;
    const char* field;
    const char* image;
    const char* label;
    const char* labelKey;
    const char* defaultText;
    float minimum;
    float maximum;
    const char* key;
};

// Positions of the tab fields (tags 3000 + position).
enum TabField : std::size_t {
    TAB_LAYER_HEIGHT,
    TAB_EXTRUSION,
    TAB_PRINT_SPEED,
    TAB_TRAVEL_SPEED,
    TAB_Z_LIFT,
    TAB_FIRST_LAYER_EXTRUSION,
    TAB_FIRST_LAYER_SPEED,
    TAB_RETRACT_SPEED,
    TAB_RETRACT_LENGTH,
    TAB_RE_EXTRUDE_SPEED,
    TAB_OVER_EXTRUDE_LENGTH,
    TAB_CHANGE_RETRACT_LENGTH,
    TAB_COLOUR_CHANGE_SPEED,
    TAB_WASTE_LENGTH,
    TAB_WASTE_HEIGHT,
    TAB_WASTE_OFFSET,
    TAB_WASTE_WALL_X,
    TAB_WASTE_WALL_Y,
    TAB_DECELERATE_AREA,
    TAB_START_SPEED_RATIO,
    TAB_START_DISTANCE,
    TAB_OVERHANG_SPEED,
    TAB_TRAVEL_ACCELERATION,
    TAB_Z_SPEED,
    TAB_Z_ACCELERATION,
    TAB_FIELD_COUNT
};

// Note the trailing blank of the start speed key: stored values exist under that exact key.
inline constexpr std::array<TabFieldRow, TAB_FIELD_COUNT> kTabFields{{
    {0, "TFLayerH", "ImageLayerH", "TextLayerH", "TABNORMAL_LAYER", "0.25", 0.1f, 1, "PRINT_PARA_LAYERH"},
    {0, "TFExtrude", "ImageExtrudeBG", "TextExtrude", "TABNORMAL_EXTRUDE", "120", 5, 200, "PRINT_PARA_EXTRUDE"},
    {0, "TFSpeed", "ImageSpeed", "TextSpeed", "TABNORMAL_SPEED", "50", 1, 250, "PRINT_PARA_SPEED"},
    {0, "TFITravelSpeed", "ImageTravelBG", "TextIdleSpeed", "TABNORMAL_TSPEED", "220", 100, 500, "PRINT_PARA_TSPEED"},
    {0, "TFLayerHZ", "ImageLayerZBG", "TextLayerZ", "TABNORMAL_ZVAL", "0.4", 0, 5, "PRINT_PARA_Z"},
    {0, "TFFirstExtrude", "ImageFirstExtrudeBG", "TextFirstExtrude", "TABNORMAL_1EXTRUDE", "120", 100, 300,
     "PRINT_PARA_FIRSTEXTRUDE"},
    {0, "TFFirstSpeed", "ImageBGFirstSpeed", "TextFirstSpeed", "TABNORMAL_1SPEED", "20", 10, 50,
     "PRINT_PARA_FIRSTSPEED"},
    {1, "TFReExtrudeS", "ImageReExtrudeSBG", "TextReExturdeS", "TAB2_RE_SPEED", "300", 0, 300, "PRINT_PARA_RESPEED"},
    {1, "TFReExtrudeL", "ImageReExtrudeLBG", "TextREExtrudeL", "TAB2_RE_LEN", "10", 0, 100, "PRINT_PARA_RELEN"},
    {1, "TFExtrudeS", "ImageExtrudeSBG", "TextExtrudeS", "TAB2_RE_SSPEED", "200", 0, 300, "PRINT_PARA_EXSPEED"},
    {1, "TFExtrudeL", "ImageExtrudeLBG", "TextExtrudeL", "TAB2_RE_SLEN", "0", 0, 10, "PRINT_PARA_LEN"},
    {1, "TFRetractExtrude", "ImageBGRetractExtrude", "TextRetractExtrude", "TAB2_RE_EXTRUDERLEN", "1.3", 0, 100,
     "PRINT_PARA_EXTRUDE_LEN"},
    {2, "TFColorSpeed", "ImageColorSppedBG", "TextColorSpeed", "TABCC_SPEED", "60", 1, 100, "PRINT_PARA_COLORSPEED"},
    {2, "TFWaste", "ImageBGWaste", "TextWaste", "TABCC_LEN", "230", 0, 500, "PRINT_PARA_WASTE_LEN"},
    {2, "TFWasteZ", "ImageBGWasteZ", "TextWasteZ", "TABCC_HEIGHT", "5", 5, 100, "PRINT_PARA_WASTE_Z"},
    {2, "TFWasteOff", "ImageBGWasteOff", "TextWasteOff", "TABCC_OFFSET", "10", 5, 25, "PRINT_PARA_WASTE_OFF"},
    {2, "TFWasteWallX", "ImageBGWasteZ", "TextWasteWallX", "TABCC_POSX", "0", 0, 600, "PRINT_PARA_WASTE_WALLX"},
    {2, "TFWasteWallY", "ImageBGWasteOff", "TextWasteWallY", "TABCC_POSY", "580", 0, 600, "PRINT_PARA_WASTE_WALLY"},
    {3, "TFDecelate", "ImageDecelateBG", "TextDecelate", "TABOTHER_AREA", "200", 100, 900, "PRINT_PARA_DECELATE"},
    {3, "TFDac", "ImageDacBG", "TextDac", "TABOTHER_STARTSPEED", "60", 0, 100, "PRINT_PARA_SRATIO "},
    {3, "TFDacDis", "ImageDacDisBG", "TextDacDis", "TABOTHER_STARTDIS", "20", 1, 150, "PRINT_PARA_STRATDIS"},
    {3, "TFHangSpeed", "ImageHangSpeedBG", "TextHangSpeed", "TABOTHER_HANGESPEED", "60", 1, 100,
     "PRINT_PARA_HANGSPEED"},
    {3, "TFITravelAcc", "ImageACCBG", "TextIdleAcc", "TABOTHER_ACC", "2000", 100, 8000, "PRINT_PARA_ACC"},
    {3, "TFLayerHZSpeed", "ImageLayerZSpeedBG", "TextLayerZSpeed", "TABOTHER_ZSPEED", "40", 5, 100,
     "PRINT_PARA_ZSPEED"},
    {3, "TFZAcc", "ImageZACCBG", "TextZAcc", "TABOTHER_ZACC", "500", 100, 500, "PRINT_PARA_ZACC"},
}};

// What a print quality puts into the speed and layer height fields, and what the extrusion and layer
// height fields are reset to.
struct QualityPreset {
    const char* speed;
    const char* layerHeight;
    const char* extrusionReset;
};
// 0 low, 2 high, anything else middle.
const QualityPreset& qualityPreset(int quality);

// Extruder and platform temperature of a material.
struct TemperaturePreset {
    int extruder;
    int platform;
};
// The dialog's presets before any material is chosen.
inline constexpr TemperaturePreset kStartTemperaturePreset{220, 50};
TemperaturePreset materialPreset(const std::string& code);

// The temperature fields and their limits.
enum class TemperatureField { Platform, Extruder };
inline constexpr float kPlatformTempMaximum = 200.0f;
inline constexpr float kExtruderTempMaximum = 260.0f;

// A field's number: the whole text (surrounding blanks allowed) as a finite number in the C locale.
std::optional<float> readFieldValue(const std::string& text);

// The text a tab field keeps when it is left: the same text when it holds a number within the field's
// limits (both included), else the reset value (layer height and extrusion by quality, the others their
// default).
std::string checkedTabText(std::size_t field, const std::string& text, int quality);
// The same for a temperature field; out of range it becomes the current material preset ("%d").
std::string checkedTemperatureText(TemperatureField field, const std::string& text, const TemperaturePreset& preset);

// The whole reading of a field: the number of the text it keeps when it is left (see checkedTabText and
// checkedTemperatureText); a temperature truncated toward zero.
float tabFieldValue(std::size_t field, const std::string& text, int quality);
int temperatureValue(TemperatureField field, const std::string& text, const TemperaturePreset& preset);

} // namespace print
