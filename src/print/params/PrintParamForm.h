#pragma once

#include "print/params/PrintParamFields.h"
#include "print/params/PrintParams.h"
#include "print/params/PrintPreferences.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace print {

class MaterialChoice;

// What the print parameter dialog shows: the choices, and the numeric fields as texts as typed.
struct PrintParamForm {
    PrintParamForm();

    int quality = 1;
    std::size_t materialRow = 0;
    std::string platformTemp = "55";
    std::string extruderTemp = "220";
    int slicerMode = 0;
    int infillShape = -1;
    int wasteMode = 1;
    std::string density = "0.07";
    bool lining = false;
    bool brim = true;
    bool fan = true;
    std::array<std::string, TAB_FIELD_COUNT> tabTexts;
    std::string jobName;
};

// Resets every field that is out of range, empty or not a number, as leaving the field would: the dialog's
// OK and loading stored values run it too, so no unchecked value reaches the slicer. The density stays
// as typed.
void validateForm(PrintParamForm& form, const TemperaturePreset& preset);
// The print speed and layer height of the form's quality.
void applyQualityDefaults(PrintParamForm& form);
// A material chosen: its temperatures, then the quality's speed and layer height. Returns the material's
// preset, which out-of-range temperatures are reset to from then on.
TemperaturePreset applyMaterialPreset(PrintParamForm& form, const std::string& materialCode);
// The Default button: the tab defaults, brim on, waste wall, density "0.07", then the material's preset.
// Fan, slicer mode, quality and infill shape stay.
TemperaturePreset restoreDefaults(PrintParamForm& form, const std::string& materialCode);

// The record the dialog returns: each field read as the text leaving it would keep (the density as typed),
// numbers in the C locale. None when the job name cannot name the job's files (see checkJobName).
std::optional<PrintParams> toPrintParams(const PrintParamForm& form, const std::string& printerType,
                                         const MaterialChoice& materials, const TemperaturePreset& preset);
// The same record whatever the job name: an empty name when it cannot name the job's files (Cancel hands
// the record back too).
PrintParams readPrintParams(const PrintParamForm& form, const std::string& printerType,
                            const MaterialChoice& materials, const TemperaturePreset& preset);

// The stored values ("PRINT_PARA_" keys), or their defaults, checked; the job name is left empty.
PrintParamForm loadParams(PreferenceStore& store, const MaterialChoice& materials, const TemperaturePreset& preset);
// Stores the form's values under their keys, the texts as typed and the temperatures as whole numbers.
void saveParams(PreferenceStore& store, const PrintParamForm& form, const std::string& printerType,
                const std::string& materialCode);

} // namespace print
