#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

// The panel's number fields with a range: their preference keys, starting values, ranges and steps.
namespace editor {

struct RangedField {
    const char* name;
    const char* key;
    float defaultValue;
    double minimum;
    double maximum;
    double step;
};

// In tag order from "TFPen" (index 2); the wall width's minimum and step are the pen width of PEN_WIDTH_KEY.
inline constexpr std::array<RangedField, 17> kRangedFields = {{
    {"TFPen", "3DPARA_PEN", 0.6f, 0.4, 1.0, 0.2},
    {"TFHeight", "3DPARA_CHAR_H", 30.0f, 5.0, 100.0, 0.5},
    {"TFWallWidth", "3DPARA_WALL_W", 0.6f, 0.6, 4.0, 0.6},
    {"TFLeanAngle", "3DPARA_LEAN_ANG", 0.0f, 0.0, 20.0, 1.0},
    {"TFTextLeanDis", "3DPARA_LEAN_DIS", 0.0f, 0.0, 5.0, 0.1},
    {"TFUpStepH", "3DPARA_UPSTEP_H", 3.0f, 1.0, 10.0, 0.1},
    {"TFUpStpW", "3DPARA_UPSTEP_W", 0.8f, 0.8, 2.4, 0.1},
    {"TFUpFill", "3DPARA_BOARD_UPH", 1.0f, 1.0, 5.0, 0.1},
    {"TFUpFiled", "3DPARA_FILLET_R", 2.0f, 1.0, 8.0, 0.1},
    {"TextUpBump", "3DPARA_UPBUMP_H", 2.0f, 1.0, 4.0, 0.1},
    {"TFDownFillH", "3DPARA_BOARD_DOWNH", 1.0f, 1.0, 5.0, 0.1},
    {"TFDownWiden", "3DPARA_DOWN_W", 1.0f, 0.8, 3.0, 0.1},
    {"TFDownStepUp", "3DPARA_DSTEP_H", 3.0f, 1.0, 10.0, 0.1},
    {"TFDownStepWidth", "3DPARA_DSTEP_W", 0.8f, 0.8, 2.4, 0.1},
    {"TFTextOuterUp", "3DPARA_OUTEST_H", 0.0f, 0.0, 20.0, 0.1},
    {"TFArcR", "3DPARA_ARCR", 0.0f, 0.0, 20.0, 1.0},
    {"TFTextAacH", "3DPARA_ARCH", 0.0f, 0.0, 5.0, 0.1},
}};

// The field of kRangedFields of that name; throws std::out_of_range for another name.
constexpr const RangedField& rangedField(std::string_view name)
{
    for (const RangedField& field : kRangedFields)
        if (name == field.name)
            return field;
    throw std::out_of_range("not a ranged field");
}

// The finish fields (tags 1007 to 1016), whose steppers show only with their finish.
inline constexpr int FIRST_FINISH_FIELD = 7;
inline constexpr int LAST_FINISH_FIELD = 16;

// The bottom finish boxes in the order of the bottom modes: fill, widen, step.
inline constexpr std::array<const char*, 3> kBottomFinishBoxes = {"CheckBoxDownFill", "CheckBoxDownWiden",
                                                                  "CheckBoxDownStep"};

// Letters are at least this high (mm).
inline constexpr float kMinimumLetterHeight = 5.0f;

// The pen width the wall width starts from; read, never written.
inline constexpr const char* PEN_WIDTH_KEY = "3DPARA_PEN_W";
inline constexpr float DEFAULT_PEN_WIDTH = 0.6f;

inline constexpr const char* UP_MODE_KEY = "3DPARA_UP_MOD";
inline constexpr const char* DOWN_MODE_KEY = "3DPARA_DOWN_MOD";
inline constexpr const char* LEAN_PLACEMENT_KEY = "3DPARA_IS_UPEND";
inline constexpr const char* SUPPORT_KEY = "3DPARA_IS_DOWN_SUP";
inline constexpr const char* COLOUR_MODE_KEY = "3DPARA_COLOR_MOD";
inline constexpr const char* WIDEN_OUTWARD_KEY = "3DPARA_IS_OUTW";

} // namespace editor
