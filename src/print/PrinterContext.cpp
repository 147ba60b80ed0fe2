/*
 * Gives the selected printer's half plate size and the printer a dialog should use, with defaults
 * when no printer is selected.
 */
#include "print/PrinterContext.h"

namespace print {

HalfPlate halfPlateSize(const PrinterContext& printer)
{
    if (!printer.selected)
        return {};
    return {static_cast<float>(printer.volumeX / 2), static_cast<float>(printer.volumeY / 2)};
}

PrinterContext dialogPrinter(const PrinterContext& printer) { return printer.selected ? printer : PrinterContext(); }

} // namespace print
