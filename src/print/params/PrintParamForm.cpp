/*
 * Converts between the print parameter dialog's form, the PrintParams record the slicer is filled
 * from, and the stored preferences. loadParams reads each stored value or its default, forces the
 * choices into their allowed values, and then runs validateForm; saveParams writes the same keys
 * back. toPrintParams checks the job name and then hands over to readPrintParams, which reads
 * every text through the field helpers. applyMaterialPreset, applyQualityDefaults and
 * restoreDefaults overwrite form fields in place; the preset they return is what later validation
 * and reading should be given.
 */
#include "print/params/PrintParamForm.h"

#include "print/params/JobName.h"
#include "print/params/MaterialChoice.h"

#include <cmath>

namespace print {

namespace {

// Used both by restoreDefaults and as the stored density's fallback in loadParams, so the two
// agree.
constexpr const char* kDefaultDensity = "0.07";

// Keys of the dialog's choices. Four of them carry a double underscore, as stored values have it.
constexpr const char* kPrinterTypeKey = "PRINT_PARA_PTYPE";
constexpr const char* kMaterialKey = "PRINT_PARA_MATERIAL";
constexpr const char* kQualityKey = "PRINT_PARA__QUAL";
constexpr const char* kPlatformTempKey = "PRINT_PARA__PTEMP";
constexpr const char* kExtruderTempKey = "PRINT_PARA__ETEMP";
constexpr const char* kInfillShapeKey = "PRINT_PARA__FSHAPE";
constexpr const char* kSlicerModeKey = "PRINT_PARA_SLICERMOD";
constexpr const char* kWasteModeKey = "PRINT_PARA_WASTEMOD";
constexpr const char* kBrimKey = "PRINT_PARA_BRIM";
constexpr const char* kFanKey = "PRINT_PARA_FAN";
constexpr const char* kDensityKey = "PRINT_PARA_DENSITY";

// A field's number as typed, 0 when it is not one.
float valueOf(const std::string& text) { return readFieldValue(text).value_or(0.0f); }

// Truncated toward zero, as an integer field is read; 0 beyond the range of int.
int wholeValueOf(const std::string& text)
{
    const float value = valueOf(text);
    // The bound keeps the cast within int's range: "220.9" gives 220, "-3.7" gives -3, "3e9" and
    // "abc" give 0.
    return std::fabs(value) < 2.0e9f ? static_cast<int>(value) : 0;
}

void readTabValues(const PrintParamForm& form, PrintParams& params)
{
    // Every tab field is read together with the form's quality, so the same text can yield a
    // different value at another quality.
    auto tab = [&form](TabField field) { return tabFieldValue(field, form.tabTexts[field], form.quality); };
    // Percent fields are stored as fractions: a text of "95" becomes 0.95.
    auto percent = [&tab](TabField field) { return tab(field) / 100.0f; };
    params.layerHeight = tab(TAB_LAYER_HEIGHT);
    params.extrusionRatio = percent(TAB_EXTRUSION);
    params.printSpeed = tab(TAB_PRINT_SPEED);
    params.travelSpeed = tab(TAB_TRAVEL_SPEED);
    params.zLift = tab(TAB_Z_LIFT);
    params.firstLayerExtrusion = tab(TAB_FIRST_LAYER_EXTRUSION);
    params.firstLayerSpeed = tab(TAB_FIRST_LAYER_SPEED);
    params.retractSpeed = tab(TAB_RETRACT_SPEED);
    params.retractLength = tab(TAB_RETRACT_LENGTH);
    params.reExtrudeSpeed = tab(TAB_RE_EXTRUDE_SPEED);
    params.overExtrudeLength = tab(TAB_OVER_EXTRUDE_LENGTH);
    params.changeRetractLength = tab(TAB_CHANGE_RETRACT_LENGTH);
    params.colorChangeSpeedRatio = percent(TAB_COLOUR_CHANGE_SPEED);
    params.wasteLength = tab(TAB_WASTE_LENGTH);
    params.wasteHeight = tab(TAB_WASTE_HEIGHT);
    params.wasteOffset = tab(TAB_WASTE_OFFSET);
    params.wasteWallX = tab(TAB_WASTE_WALL_X);
    params.wasteWallY = tab(TAB_WASTE_WALL_Y);
    params.decelerateArea = tab(TAB_DECELERATE_AREA);
    params.startSpeedRatio = percent(TAB_START_SPEED_RATIO);
    params.startDistance = tab(TAB_START_DISTANCE);
    params.overhangSpeedRatio = percent(TAB_OVERHANG_SPEED);
    params.travelAcceleration = tab(TAB_TRAVEL_ACCELERATION);
    params.zSpeed = tab(TAB_Z_SPEED);
    params.zAcceleration = tab(TAB_Z_ACCELERATION);
}

} // namespace

PrintParamForm::PrintParamForm()
{
    // restoreDefaults builds a fresh form to take its tab texts from here.
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i)
        tabTexts[i] = kTabFields[i].defaultText;
}

void validateForm(PrintParamForm& form, const TemperaturePreset& preset)
{
    // Each tab text is checked against the current quality, so the quality must be set before this
    // runs.
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i)
        form.tabTexts[i] = checkedTabText(i, form.tabTexts[i], form.quality);
    form.platformTemp = checkedTemperatureText(TemperatureField::Platform, form.platformTemp, preset);
    form.extruderTemp = checkedTemperatureText(TemperatureField::Extruder, form.extruderTemp, preset);
}

void applyQualityDefaults(PrintParamForm& form)
{
    // Both texts are overwritten whatever was typed.
    form.tabTexts[TAB_PRINT_SPEED] = qualityPreset(form.quality).speed;
    form.tabTexts[TAB_LAYER_HEIGHT] = qualityPreset(form.quality).layerHeight;
}

TemperaturePreset applyMaterialPreset(PrintParamForm& form, const std::string& materialCode)
{
    const TemperaturePreset preset = materialPreset(materialCode);
    // Temperatures become whole-number texts; the quality's speed and layer height are then
    // applied as well.
    form.extruderTemp = std::to_string(preset.extruder);
    form.platformTemp = std::to_string(preset.platform);
    applyQualityDefaults(form);
    return preset;
}

TemperaturePreset restoreDefaults(PrintParamForm& form, const std::string& materialCode)
{
    // A freshly built form supplies the tab defaults filled in by the constructor.
    const PrintParamForm defaults;
    form.tabTexts = defaults.tabTexts;
    form.brim = true;
    form.wasteMode = 1;
    form.density = kDefaultDensity;
    return applyMaterialPreset(form, materialCode);
}

std::optional<PrintParams> toPrintParams(const PrintParamForm& form, const std::string& printerType,
                                         const MaterialChoice& materials, const TemperaturePreset& preset)
{
    // The name is checked again in readPrintParams; only this entry refuses a bad one.
    if (!checkJobName(form.jobName).ok())
        return std::nullopt;
    return readPrintParams(form, printerType, materials, preset);
}

PrintParams readPrintParams(const PrintParamForm& form, const std::string& printerType,
                            const MaterialChoice& materials, const TemperaturePreset& preset)
{
    PrintParams params;
    params.printerType = printerType;
    params.material = materials.codeAt(form.materialRow);
    params.quality = form.quality;
    params.platformTemp = temperatureValue(TemperatureField::Platform, form.platformTemp, preset);
    params.extruderTemp = temperatureValue(TemperatureField::Extruder, form.extruderTemp, preset);
    params.slicerMode = form.slicerMode;
    params.infillShape = form.infillShape;
    params.wasteMode = form.wasteMode;
    // A density that is not a number becomes 0.
    params.infillDensity = valueOf(form.density);
    params.lining = form.lining;
    params.brim = form.brim;
    params.fan = form.fan;
    readTabValues(form, params);
    // The checked name is taken whether or not the check passed.
    params.jobName = checkJobName(form.jobName).name;
    return params;
}

PrintParamForm loadParams(PreferenceStore& store, const MaterialChoice& materials, const TemperaturePreset& preset)
{
    PrintParamForm form;
    // A stored code is turned into its row in the current material list.
    form.materialRow = materials.rowOfCode(store.getString(kMaterialKey, "PLA"));
    const int quality = store.getInt(kQualityKey, 1);
    // Any other stored quality falls back to 1: a stored 5 loads as 1.
    form.quality = quality == 0 || quality == 2 ? quality : 1;
    form.brim = store.getBool(kBrimKey, true);
    form.fan = store.getBool(kFanKey, true);
    form.platformTemp = std::to_string(store.getInt(kPlatformTempKey, 55));
    form.extruderTemp = std::to_string(store.getInt(kExtruderTempKey, 220));
    const int shape = store.getInt(kInfillShapeKey, -1);
    // Shapes outside 0 to 2 load as -1, no infill.
    form.infillShape = shape >= 0 && shape <= 2 ? shape : -1;
    // Any nonzero stored value counts as 1; the slicer mode below works the same way.
    form.wasteMode = store.getInt(kWasteModeKey, 1) != 0 ? 1 : 0;
    form.density = store.getString(kDensityKey, kDefaultDensity);
    form.slicerMode = store.getInt(kSlicerModeKey, 0) != 0 ? 1 : 0;
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i)
        form.tabTexts[i] = store.getString(kTabFields[i].key, kTabFields[i].defaultText);
    // Runs after every text has been loaded, so that stored values which are out of range are
    // reset against the given preset.
    validateForm(form, preset);
    return form;
}

void saveParams(PreferenceStore& store, const PrintParamForm& form, const std::string& printerType,
                const std::string& materialCode)
{
    store.setString(kPrinterTypeKey, printerType);
    store.setString(kMaterialKey, materialCode);
    store.setInt(kQualityKey, form.quality);
    // Temperature texts are stored truncated: "220.6" stores 220, and a text that is not a number
    // stores 0.
    store.setInt(kPlatformTempKey, wholeValueOf(form.platformTemp));
    store.setInt(kExtruderTempKey, wholeValueOf(form.extruderTemp));
    store.setInt(kInfillShapeKey, form.infillShape);
    store.setInt(kSlicerModeKey, form.slicerMode);
    store.setInt(kWasteModeKey, form.wasteMode);
    store.setBool(kBrimKey, form.brim);
    store.setBool(kFanKey, form.fan);
    // The density is stored as typed, unchecked, just as it is loaded.
    store.setString(kDensityKey, form.density);
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i)
        store.setString(kTabFields[i].key, form.tabTexts[i]);
}

} // namespace print
