// The print parameters: defaults, resets, presets, the material rows and the stored keys.
#include "print/PrintFixtures.h"

#include "print/params/MaterialChoice.h"
#include "print/params/PrintParamForm.h"
#include "print/params/PrinterContext.h"

#include "base/LanguageTable.h"
#include "support/EditorFakes.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

using namespace print;

namespace {

// Material codes offered when no printer is selected, in row order: row 0 is PLA and row 1 is RQF,
// the same list the dialogPrinter test below gets for an unselected printer.
const MaterialChoice kNoPrinterMaterials({"PLA", "RQF"});

// A default form with a job name filled in, since toPrintParams returns nothing while the name is
// empty or rejected, as the Ok test shows.
PrintParamForm namedForm()
{
    PrintParamForm form;
    form.jobName = "Sign07";
    return form;
}

// With nothing stored, loadParams falls back to each default; the temperatures 55 and 220 match
// the PLA preset of the first material row.
TEST(PrintParamForm, EmptyStoreGivesTheDefaults)
{
    testsupport::MemoryPreferences store;
    PrintParamForm form = loadParams(store, kNoPrinterMaterials, kStartTemperaturePreset);
    EXPECT_EQ(form.quality, 1);
    EXPECT_EQ(kNoPrinterMaterials.codeAt(form.materialRow), "PLA");
    EXPECT_EQ(form.platformTemp, "55");
    EXPECT_EQ(form.extruderTemp, "220");
    EXPECT_TRUE(form.brim);
    EXPECT_TRUE(form.fan);
    EXPECT_FALSE(form.lining);
    EXPECT_EQ(form.slicerMode, 0);
    EXPECT_EQ(form.wasteMode, 1);
    EXPECT_EQ(form.density, "0.07");
    EXPECT_EQ(form.infillShape, -1);
    // Each tab text starts as its table default; the field name is streamed so a failure names the
    // field it concerns.
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i)
        EXPECT_EQ(form.tabTexts[i], kTabFields[i].defaultText) << kTabFields[i].field;

    // Blanks around the name are trimmed before it reaches the record, so '  Sign07 ' becomes
    // 'Sign07'.
    form.jobName = "  Sign07 ";
    const std::optional<PrintParams> params = toPrintParams(form, "LUMARIX1", kNoPrinterMaterials,
                                                            kStartTemperaturePreset);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->printerType, "LUMARIX1");
    EXPECT_EQ(params->material, "PLA");
    EXPECT_EQ(params->jobName, "Sign07");
    EXPECT_EQ(params->reserved, 1);
    EXPECT_EQ(params->platformTemp, 55);
    EXPECT_EQ(params->extruderTemp, 220);
    EXPECT_FLOAT_EQ(params->infillDensity, 0.07f);
    // Percent fields arrive as fractions, the first layer's extrusion stays a percentage.
    EXPECT_FLOAT_EQ(params->extrusionRatio, 1.2f);
    // For example the start speed ratio text defaults to 60, as the trailing-blank key test shows,
    // and arrives here as 0.6.
    EXPECT_FLOAT_EQ(params->colorChangeSpeedRatio, 0.6f);
    EXPECT_FLOAT_EQ(params->startSpeedRatio, 0.6f);
    EXPECT_FLOAT_EQ(params->overhangSpeedRatio, 0.6f);
    EXPECT_FLOAT_EQ(params->firstLayerExtrusion, 120.0f);
    EXPECT_FLOAT_EQ(params->layerHeight, 0.25f);
    EXPECT_FLOAT_EQ(params->printSpeed, 50.0f);
    EXPECT_FLOAT_EQ(params->changeRetractLength, 1.3f);
    EXPECT_FLOAT_EQ(params->wasteWallY, 580.0f);
    EXPECT_FLOAT_EQ(params->travelAcceleration, 2000.0f);
    EXPECT_FLOAT_EQ(params->zAcceleration, 500.0f);
}

// One checkedTabText call: the tab field's index, the text as typed, the quality whose defaults
// apply on reset, and the text expected back.
struct TabResetCase {
    std::size_t field;
    const char* typed;
    int quality;
    const char* kept;
};

// checkedTabText keeps the typed text unchanged when it reads fully as a finite number in the C
// locale within the field's inclusive limits; otherwise layer height and extrusion fall back to
// the quality's value (layer 0.3, 0.25, 0.18 and extrusion 140, 110, 80 for qualities 0, 1, 2),
// and the other fields tested fall back to their tab default, so print speed 0.5 at quality 2
// gives 50, not the quality's 40.
TEST(PrintParamForm, TabFieldsResetByQualityOrDefault)
{
    // Both layer height ends, 0.1 and 1, are kept while 1.01 falls to 0.18 at quality 2; Z
    // acceleration 0.5 is below range and returns 500, and waste wall Y 601 is above and returns
    // 580.
    const TabResetCase cases[] = {
        {TAB_LAYER_HEIGHT, "", 1, "0.25"},
        {TAB_LAYER_HEIGHT, "", 2, "0.18"},
        {TAB_LAYER_HEIGHT, "0", 0, "0.3"},
        {TAB_LAYER_HEIGHT, "0.0001", 1, "0.25"},
        {TAB_LAYER_HEIGHT, "0.1", 1, "0.1"}, // limits are inclusive
        {TAB_LAYER_HEIGHT, "1", 2, "1"},
        {TAB_LAYER_HEIGHT, "1.01", 2, "0.18"},
        {TAB_EXTRUSION, "250", 0, "140"},
        {TAB_EXTRUSION, "250", 1, "110"},
        {TAB_EXTRUSION, "4", 2, "80"},
        {TAB_Z_ACCELERATION, "0.5", 1, "500"},
        {TAB_Z_ACCELERATION, "100", 1, "100"},
        {TAB_Z_ACCELERATION, "500", 1, "500"},
        {TAB_Z_LIFT, "0", 1, "0"},
        {TAB_Z_LIFT, "-0.1", 1, "0.4"},
        {TAB_PRINT_SPEED, " 60 ", 2, " 60 "}, // kept as typed
        {TAB_PRINT_SPEED, "0.5", 2, "50"},     // the tab default, not the quality's speed
        {TAB_PRINT_SPEED, "12x", 1, "50"},
        {TAB_PRINT_SPEED, "nan", 1, "50"},
        {TAB_PRINT_SPEED, "inf", 1, "50"},
        {TAB_PRINT_SPEED, "6,5", 1, "50"}, // numbers are read in the C locale
        {TAB_WASTE_WALL_Y, "600", 1, "600"},
        {TAB_WASTE_WALL_Y, "601", 1, "580"},
    };
    // The failure message names the field, the typed text and the quality, since several cases
    // share one field.
    for (const TabResetCase& c : cases)
        EXPECT_EQ(checkedTabText(c.field, c.typed, c.quality), c.kept)
            << kTabFields[c.field].field << " '" << c.typed << "' quality " << c.quality;
}

// checkedTemperatureText resets a bad or empty temperature to the given preset's value for that
// field, so the preset in force decides the fallback: with abs a platform of 201 gives 105, while
// 0 is kept and -1 is not.
TEST(PrintParamForm, TemperaturesResetToTheCurrentPreset)
{
    // Extruder first, then platform, as the field names in the preset tests show.
    const TemperaturePreset abs{220, 105};
    EXPECT_EQ(checkedTemperatureText(TemperatureField::Extruder, "300", kStartTemperaturePreset), "220");
    EXPECT_EQ(checkedTemperatureText(TemperatureField::Extruder, "260", abs), "260");
    EXPECT_EQ(checkedTemperatureText(TemperatureField::Platform, "201", abs), "105");
    EXPECT_EQ(checkedTemperatureText(TemperatureField::Platform, "", kStartTemperaturePreset), "50");
    EXPECT_EQ(checkedTemperatureText(TemperatureField::Platform, "-1", kStartTemperaturePreset), "50");
    EXPECT_EQ(checkedTemperatureText(TemperatureField::Platform, "0", abs), "0");
}

// Every field holds a value other than its default, so a key spelled differently on save and on
// load would lose that value and fail the comparison after reloading.
TEST(PrintParamForm, EveryKeyRoundTripsWithItsExactSpelling)
{
    PrintParamForm form;
    form.quality = 2;
    form.materialRow = 1;
    form.platformTemp = "95";
    form.extruderTemp = "230";
    form.slicerMode = 1;
    form.infillShape = 2;
    form.wasteMode = 0;
    form.density = "1.5"; // as typed, even out of range
    form.brim = false;
    form.fan = false;
    // Each tab takes its maximum, or its minimum when the maximum prints as the default text, so
    // the reload cannot pass by falling back to the default.
    for (std::size_t i = 0; i < TAB_FIELD_COUNT; ++i) { // a limit that is not the default
        std::ostringstream limit;
        limit << kTabFields[i].maximum;
        if (limit.str() == kTabFields[i].defaultText)
            limit.str(""), limit << kTabFields[i].minimum;
        form.tabTexts[i] = limit.str();
    }
    form.tabTexts[TAB_LAYER_HEIGHT] = "0.30"; // typed text, not reformatted

    testsupport::MemoryPreferences store;
    // saveParams takes the material code, not the row, so row 1 of kNoPrinterMaterials is stored
    // as RQF.
    saveParams(store, form, "LUMARIX1", kNoPrinterMaterials.codeAt(form.materialRow));

    const std::set<std::string> expectedKeys = printtest::printParamKeys();
    // The start speed ratio key carries a trailing blank and must be spelled with it.
    EXPECT_TRUE(expectedKeys.count("PRINT_PARA_SRATIO "));
    std::set<std::string> storedKeys;
    for (const auto& [key, value] : store.values)
        storedKeys.insert(key);
    // Set equality fails on a key missing from the store as well as on an extra one.
    EXPECT_EQ(storedKeys, expectedKeys);
    EXPECT_EQ(store.values["PRINT_PARA_MATERIAL"], "RQF");
    EXPECT_EQ(store.values["PRINT_PARA_LAYERH"], "0.30");

    const PrintParamForm loaded = loadParams(store, kNoPrinterMaterials, kStartTemperaturePreset);
    EXPECT_EQ(loaded.quality, form.quality);
    EXPECT_EQ(loaded.materialRow, form.materialRow);
    EXPECT_EQ(loaded.platformTemp, form.platformTemp);
    EXPECT_EQ(loaded.extruderTemp, form.extruderTemp);
    EXPECT_EQ(loaded.slicerMode, form.slicerMode);
    EXPECT_EQ(loaded.infillShape, form.infillShape);
    EXPECT_EQ(loaded.wasteMode, form.wasteMode);
    EXPECT_EQ(loaded.density, form.density);
    EXPECT_EQ(loaded.brim, form.brim);
    EXPECT_EQ(loaded.fan, form.fan);
    EXPECT_EQ(loaded.tabTexts, form.tabTexts);
}

// Only the key with its trailing blank is read: the bare key leaves the default text 60, and the
// blank-ended key gives 10.
TEST(PrintParamForm, StartSpeedKeyWithoutItsTrailingBlankIsNotRead)
{
    testsupport::MemoryPreferences store;
    store.setString("PRINT_PARA_SRATIO", "10");
    EXPECT_EQ(loadParams(store, kNoPrinterMaterials, kStartTemperaturePreset).tabTexts[TAB_START_SPEED_RATIO], "60");
    store.setString("PRINT_PARA_SRATIO ", "10");
    EXPECT_EQ(loadParams(store, kNoPrinterMaterials, kStartTemperaturePreset).tabTexts[TAB_START_SPEED_RATIO], "10");
}

// loadParams runs stored values through the same checks as typing: the stored quality 2 gives
// layer height 0.18, print speed goes to its tab default 50, both temperatures fall back to the
// preset passed in, infill shape 3 becomes -1, slicer mode 5 becomes 1, and the in-range waste
// mode 0 is kept.
TEST(PrintParamForm, StoredValuesAreCheckedOnLoad)
{
    testsupport::MemoryPreferences store;
    store.setString("PRINT_PARA_LAYERH", "0"); // would divide the layer planner by zero
    store.setString("PRINT_PARA_SPEED", "0.2");
    store.setInt("PRINT_PARA__QUAL", 2);
    store.setInt("PRINT_PARA__ETEMP", 300);
    store.setInt("PRINT_PARA__PTEMP", -5);
    store.setInt("PRINT_PARA__FSHAPE", 3);
    store.setInt("PRINT_PARA_SLICERMOD", 5);
    store.setInt("PRINT_PARA_WASTEMOD", 0);
    store.setString("PRINT_PARA_MATERIAL", "PETG"); // not offered: the first row
    const TemperaturePreset preset{230, 95};
    const PrintParamForm form = loadParams(store, kNoPrinterMaterials, preset);
    EXPECT_EQ(form.tabTexts[TAB_LAYER_HEIGHT], "0.18");
    EXPECT_EQ(form.tabTexts[TAB_PRINT_SPEED], "50");
    EXPECT_EQ(form.extruderTemp, "230");
    EXPECT_EQ(form.platformTemp, "95");
    EXPECT_EQ(form.infillShape, -1);
    EXPECT_EQ(form.slicerMode, 1);
    EXPECT_EQ(form.wasteMode, 0);
    EXPECT_EQ(form.materialRow, 0u);
}

// toPrintParams rechecks the texts itself: layer height 0 comes out as quality 1's 0.25, while
// unreadable density text comes out as 0 rather than a default.
TEST(PrintParamForm, OkChecksFieldsStillBeingTypedAndNeedsAJobName)
{
    PrintParamForm form = namedForm();
    form.tabTexts[TAB_LAYER_HEIGHT] = "0";
    form.density = "abc";
    const std::optional<PrintParams> params = toPrintParams(form, "LUMARIX1", kNoPrinterMaterials,
                                                            kStartTemperaturePreset);
    ASSERT_TRUE(params);
    EXPECT_FLOAT_EQ(params->layerHeight, 0.25f);
    EXPECT_FLOAT_EQ(params->infillDensity, 0.0f);

    // An empty, blank-only, slash-holding or '..' name makes toPrintParams return nothing;
    // readPrintParams still builds the record, with an empty job name and the same checked values.
    for (const char* name : {"", "   ", "a/b", ".."}) {
        form.jobName = name;
        EXPECT_FALSE(toPrintParams(form, "LUMARIX1", kNoPrinterMaterials, kStartTemperaturePreset)) << name;
        // What Cancel hands back: the same record without a name.
        const PrintParams cancelled = readPrintParams(form, "LUMARIX1", kNoPrinterMaterials, kStartTemperaturePreset);
        EXPECT_EQ(cancelled.jobName, "") << name;
        EXPECT_FLOAT_EQ(cancelled.layerHeight, 0.25f) << name;
    }
}

// A MaterialChoice gives each row a distinct label and maps codes to rows and back: an unknown
// code maps to row 0, a row past the end reads as PLA, and an empty list still yields the single
// row PLA.
TEST(MaterialChoice, EveryRowMapsToItsOwnCode)
{
    const MaterialChoice choice({"PLA", "ABS", "PM_ABS", "RQF"});
    ASSERT_EQ(choice.size(), 4u);
    std::set<std::string> labels;
    for (std::size_t row = 0; row < choice.size(); ++row)
        labels.insert(choice.labelAt(row));
    EXPECT_EQ(labels.size(), 4u);
    EXPECT_EQ(choice.labelAt(3), getText("PRINT_MATRIAL_ABF"));

    PrintParamForm form = namedForm();
    form.materialRow = choice.rowOfCode("ABS");
    // applyMaterialPreset sets the form's temperatures from the code's preset and returns that
    // preset, so the record carries ABS's 220 and 105.
    const TemperaturePreset preset = applyMaterialPreset(form, "ABS");
    const std::optional<PrintParams> params = toPrintParams(form, "LUMARIX1", choice, preset);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->material, "ABS");
    EXPECT_EQ(params->platformTemp, 105);
    EXPECT_EQ(params->extruderTemp, 220);

    EXPECT_EQ(choice.rowOfCode("PM_ABS"), 2u);
    EXPECT_EQ(choice.rowOfCode("PETG"), 0u);
    EXPECT_EQ(choice.codeAt(9), "PLA");
    const MaterialChoice none({});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none.codeAt(0), "PLA");
}

// materialPreset matches codes exactly and case-sensitively: 'pla' and the empty code both get the
// fallback of 190 and 50.
TEST(MaterialChoice, PresetsByExactCode)
{
    const std::pair<const char*, TemperaturePreset> cases[] = {
        {"PLA", {220, 55}},      {"PM_PLA", {220, 55}},  {"PM_FLEXIBLE", {220, 55}}, {"PM_HIPS", {240, 105}},
        {"ABS", {220, 105}},     {"PM_ABS", {220, 105}}, {"RQF", {230, 95}},         {"PETG", {230, 95}},
        {"pla", {190, 50}},      {"", {190, 50}},
    };
    for (const auto& [code, preset] : cases) {
        EXPECT_EQ(materialPreset(code).extruder, preset.extruder) << code;
        EXPECT_EQ(materialPreset(code).platform, preset.platform) << code;
    }
}

// restoreDefaults takes the temperatures from the material's preset and resets tab texts, brim,
// waste mode and density, with layer height and speed following the kept quality 2 (0.18 and 40);
// fan, slicer mode, quality and infill shape stay as set.
TEST(PrintParamForm, DefaultButtonKeepsFanModeQualityAndInfill)
{
    PrintParamForm form = namedForm();
    form.quality = 2;
    form.fan = false;
    form.slicerMode = 1;
    form.infillShape = 1;
    form.brim = false;
    form.wasteMode = 0;
    form.density = "0.5";
    form.tabTexts.fill("7");
    const TemperaturePreset preset = restoreDefaults(form, "RQF");
    EXPECT_EQ(preset.extruder, 230);
    EXPECT_EQ(preset.platform, 95);
    EXPECT_EQ(form.extruderTemp, "230");
    EXPECT_EQ(form.platformTemp, "95");
    EXPECT_EQ(form.tabTexts[TAB_PRINT_SPEED], "40");
    EXPECT_EQ(form.tabTexts[TAB_LAYER_HEIGHT], "0.18");
    EXPECT_EQ(form.tabTexts[TAB_WASTE_WALL_Y], "580");
    EXPECT_TRUE(form.brim);
    EXPECT_EQ(form.wasteMode, 1);
    EXPECT_EQ(form.density, "0.07");
    EXPECT_FALSE(form.fan);
    EXPECT_EQ(form.slicerMode, 1);
    EXPECT_EQ(form.quality, 2);
    EXPECT_EQ(form.infillShape, 1);
}

// applyQualityDefaults sets print speed and layer height by quality; an unknown quality, here 7,
// gets the values of quality 1.
TEST(PrintParamForm, QualityPresets)
{
    PrintParamForm form;
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "60", "0.3"}, {1, "50", "0.25"}, {2, "40", "0.18"}, {7, "50", "0.25"}};
    for (const auto& [quality, speed, layer] : cases) {
        form.quality = quality;
        applyQualityDefaults(form);
        EXPECT_EQ(form.tabTexts[TAB_PRINT_SPEED], speed);
        EXPECT_EQ(form.tabTexts[TAB_LAYER_HEIGHT], layer);
    }
}

// Until a printer is selected the dialog offers the default printer and its two materials, and
// halfPlateSize gives 300 by 300 whatever the stored volume; once selected, both come from the
// record and the volume is halved, 301 down to 150 and 200 to 100.
TEST(PrinterContext, DialogAndPlateFollowTheSelectedPrinterOnly)
{
    PrinterContext printer;
    printer.typeCode = "VORTA";
    printer.name = "Shop";
    printer.materialCodes = {"ABS"};
    printer.volumeX = 301;
    printer.volumeY = 200;
    PrinterContext offered = dialogPrinter(printer);
    EXPECT_EQ(offered.typeCode, "LUMARIX1");
    EXPECT_EQ(offered.name, "default");
    EXPECT_EQ(offered.materialCodes, (std::vector<std::string>{"PLA", "RQF"}));
    EXPECT_EQ(halfPlateSize(printer).x, 300.0f);
    EXPECT_EQ(halfPlateSize(printer).y, 300.0f);

    printer.selected = true;
    offered = dialogPrinter(printer);
    EXPECT_EQ(offered.typeCode, "VORTA");
    EXPECT_EQ(offered.name, "Shop");
    EXPECT_EQ(offered.materialCodes, std::vector<std::string>{"ABS"});
    EXPECT_EQ(halfPlateSize(printer).x, 150.0f);
    EXPECT_EQ(halfPlateSize(printer).y, 100.0f);
}

} // namespace
