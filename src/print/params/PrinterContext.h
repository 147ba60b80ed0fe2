#pragma once

#include "cloud/CloudRecords.h"

#include <string>
#include <vector>

namespace print {

// The printer a job is prepared for. Without a printer it holds the defaults below; the cloud client fills
// it from the current printer's record.
struct PrinterContext {
    std::string typeCode = "LUMARIX1";
    std::string name = "default";
    // The material codes the selected printer offers.
    std::vector<std::string> materialCodes{"PLA", "RQF"};
    // Build volume and the margins kept around each letter's footprint, whole millimetres.
    int volumeX = 600;
    int volumeY = 600;
    int volumeZ = 100;
    int marginX = 60;
    int marginY = 50;
    // A printer row is selected in the printer list (and the list is not empty). The plate size for the
    // waste wall and what the parameter dialog offers depend on it; the slicer's build volume and the
    // margins do not.
    bool selected = false;

    bool operator==(const PrinterContext&) const = default;
};

// Both printers have the same build volume and margins: a plate laid out for one fits the other.
bool sameBed(const PrinterContext& one, const PrinterContext& other);

// The context of a printer selected in the account's printer list: its type, name, materials, build volume
// and margins as the service reported them.
PrinterContext selectedPrinterContext(const s_printer_info& printer);

// Half the plate's width and depth: 300 each without a selected printer, else half the build volume
// (whole millimetres, truncated).
struct HalfPlate {
    float x = 300.0f;
    float y = 300.0f;
};
HalfPlate halfPlateSize(const PrinterContext& printer);

// What the print parameter dialog shows: the selected printer's type, name and materials, or the
// no-printer defaults.
PrinterContext dialogPrinter(const PrinterContext& printer);

} // namespace print
