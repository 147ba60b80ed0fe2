/*
 * Turns the texts of the dialog's numeric fields into checked texts and numbers. qualityPreset and
 * materialPreset supply the reset values, readFieldValue parses a text, and valueWithin applies
 * the inclusive limits of kTabFields or the temperature maxima. The checked*Text functions return
 * what a field keeps when left; tabFieldValue and temperatureValue use the same range rule and
 * reset values, so a value read later agrees with what the field would show.
 */
#include "print/params/PrintParamFields.h"

#include "base/FieldText.h"

#include <cmath>
#include <initializer_list>

namespace print {

const QualityPreset& qualityPreset(int quality)
{
    static constexpr QualityPreset low{"60", "0.3", "140"};
    static constexpr QualityPreset middle{"50", "0.25", "110"};
    static constexpr QualityPreset high{"40", "0.18", "80"};
    // For example, quality 1, or any value other than 0 and 2, gets the middle preset {"50",
    // "0.25", "110"}.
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
    // Codes are compared exactly in row order; an unknown or empty code falls through to {190,
    // 50}.
    for (const Row& row : rows)
        for (const char* rowCode : row.codes)
            if (code == rowCode)
                return row.preset;
    return {190, 50};
}

std::optional<float> readFieldValue(const std::string& text)
{
    const std::optional<float> value = base::parseFieldNumber(text);
    // Infinite and NaN results are rejected like unreadable text.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

namespace {

// The field's number when it lies within the limits (both included).
std::optional<float> valueWithin(const std::string& text, float minimum, float maximum)
{
    const std::optional<float> value = readFieldValue(text);
    if (value && *value >= minimum && *value <= maximum)
        return value;
    return std::nullopt;
}

std::optional<float> tabValueWithin(std::size_t field, const std::string& text)
{
    const TabFieldRow& row = kTabFields.at(field);
    return valueWithin(text, row.minimum, row.maximum);
}

// What a tab field out of range is reset to: layer height and extrusion by quality, the others their default.
const char* tabResetText(std::size_t field, int quality)
{
    if (field == TAB_LAYER_HEIGHT)
        return qualityPreset(quality).layerHeight;
    if (field == TAB_EXTRUSION)
        return qualityPreset(quality).extrusionReset;
    return kTabFields.at(field).defaultText;
}

std::optional<float> temperatureWithin(TemperatureField field, const std::string& text)
{
    return valueWithin(text, 0.0f, field == TemperatureField::Platform ? kPlatformTempMaximum : kExtruderTempMaximum);
}

int presetTemperature(TemperatureField field, const TemperaturePreset& preset)
{
    return field == TemperatureField::Platform ? preset.platform : preset.extruder;
}

} // namespace

std::string checkedTabText(std::size_t field, const std::string& text, int quality)
{
    // The text itself is kept, not a reformatted number, so "0.30" stays "0.30".
    return tabValueWithin(field, text) ? text : tabResetText(field, quality);
}

std::string checkedTemperatureText(TemperatureField field, const std::string& text, const TemperaturePreset& preset)
{
    // The preset is an int, so the reset text has no decimals, e.g. 220 gives "220".
    return temperatureWithin(field, text) ? text : std::to_string(presetTemperature(field, preset));
}

float tabFieldValue(std::size_t field, const std::string& text, int quality)
{
    if (const std::optional<float> value = tabValueWithin(field, text))
        return *value;
    // For example, extrusion "250" (maximum 200) at high quality reads the reset text "80" and
    // returns 80.0; an unreadable reset text gives 0.
    return readFieldValue(tabResetText(field, quality)).value_or(0.0f);
}

int temperatureValue(TemperatureField field, const std::string& text, const TemperaturePreset& preset)
{
    if (const std::optional<float> value = temperatureWithin(field, text))
        return static_cast<int>(*value);
    return presetTemperature(field, preset);
}

} // namespace print
