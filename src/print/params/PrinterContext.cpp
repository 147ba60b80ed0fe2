/*
 * Builds printer contexts from a selected printer's service record and compares their beds. The
 * plate-size and dialog helpers fall back to the defaults when no printer is selected.
 */
#include "print/params/PrinterContext.h"

namespace print {

PrinterContext selectedPrinterContext(const s_printer_info& printer)
{
    PrinterContext context;
    context.typeCode = printer.PrinterType;
    context.name = printer.PrinterName;
    context.materialCodes = printer.MaterialList;
    context.volumeX = printer.buildX;
    context.volumeY = printer.buildY;
    context.volumeZ = printer.buildZ;
    context.marginX = printer.marginX;
    context.marginY = printer.marginY;
    context.selected = true;
    return context;
}

bool sameBed(const PrinterContext& one, const PrinterContext& other)
{
    return one.volumeX == other.volumeX && one.volumeY == other.volumeY && one.volumeZ == other.volumeZ &&
           one.marginX == other.marginX && one.marginY == other.marginY;
}

HalfPlate halfPlateSize(const PrinterContext& printer)
{
    if (!printer.selected)
        return {};
    // Halving is done in integers before the conversion: a volume of 601 gives 300.
    return {static_cast<float>(printer.volumeX / 2), static_cast<float>(printer.volumeY / 2)};
}

PrinterContext dialogPrinter(const PrinterContext& printer) { return printer.selected ? printer : PrinterContext(); }

} // namespace print
