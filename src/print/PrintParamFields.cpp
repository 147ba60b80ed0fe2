/*
 * Holds the presets and range checks for the print parameter fields: quality presets and
 * temperature presets chosen by material code. The check functions keep a field's text when it
 * parses to a finite number inside its limits, and otherwise return a fallback text.
 */
#include "print/PrintParamFields.h"

#include "base/FieldText.h"

#include <cmath>
#include <initializer_list>

namespace print {

const QualityPreset& qualityPreset(int quality)
{
    static constexpr QualityPreset low{"60", "0.3", "140"};
    static constexpr QualityPreset middle{"50", "0.25", "110"};
    static constexpr QualityPreset high{"40", "0.18", "80"};
    // 0 is low and 2 is high; every other value, negative or out of range included, gives middle.
    return quality == 0 ? low : quality == 2 ? high : middle;
}

TemperaturePreset materialPreset(const std::string& code)
{
    struct Row {
        std::initializer_list<const char*> codes;
        TemperaturePreset preset;
    };
    static const Row rows[] = {{{"PLA", "PM_PLA", "PM_FLEXIBLE"}, {220, 55}},
                               {{"PM_HIPS"}, {240, 105}},
                               {{"ABS", "PM_ABS"}, {220, 105}},
                               {{"RQF", "PETG"}, {230, 95}}};
    for (const Row& row : rows)
        for (const char* rowCode : row.codes)
            if (code == rowCode)
                return row.preset;
    // Any code found in no row gets this preset.
    return {190, 50};
}

std::optional<float> readFieldValue(const std::string& text)
{
    const std::optional<float> value = base::parseFieldNumber(text);
    // Infinity and NaN can parse but count as unreadable.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

namespace {

bool withinLimits(const std::string& text, float minimum, float maximum)
{
    const std::optional<float> value = readFieldValue(text);
    // Both limits are inclusive.
    return value && *value >= minimum && *value <= maximum;
}

} // namespace

std::string checkedTabText(std::size_t field, const std::string& text, int quality)
{
    // at throws for a field index beyond kTabFields.
    const TabFieldRow& row = kTabFields.at(field);
    if (withinLimits(text, row.minimum, row.maximum))
        return text;
    // Layer height and extrusion fall back to the quality preset rather than the row's fixed
    // default.
    if (field == TAB_LAYER_HEIGHT)
        return qualityPreset(quality).layerHeight;
    if (field == TAB_EXTRUSION)
        return qualityPreset(quality).extrusionReset;
    return row.defaultText;
}

std::string checkedTemperatureText(TemperatureField field, const std::string& text, const TemperaturePreset& preset)
{
    const bool platform = field == TemperatureField::Platform;
    // Every temperature has a lower limit of 0; only the maximum depends on the field.
    if (withinLimits(text, 0.0f, platform ? kPlatformTempMaximum : kExtruderTempMaximum))
        return text;
    return std::to_string(platform ? preset.platform : preset.extruder);
}

} // namespace print
