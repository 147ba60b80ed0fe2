// Reads a printer list reply the way the printer panel does and hands its first printer to the plate,
// then reports on standard output, so that a test can measure it in a process of its own:
//   cloud_records_probe <reply file>
//   printers <count> cut <0|1> texts <bytes of the rows' and panels' names>
//   volume <x> <y> <z> grid <lines>
//   materials <count of the first printer's materials>
//   maxrss <kilobytes> growth <kilobytes the reading added to the peak>
#include "cloud/CloudMessages.h"
#include "cloud/CloudRecords.h"
#include "print/params/PrinterContext.h"
#include "print/plate/BuildVolume.h"
#include "print/printers/PrinterPanelTexts.h"

#include <QFile>

#include "support/PeakMemory.h"


#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const cloud::CloudReply received{200, file.readAll()};
    const long before = testsupport::peakMemoryKilobytes();
    const cloud::AcceptedReply reply(received);
    const std::vector<s_printer_info> printers = cloud::readPrinterList(reply);
    std::size_t shown = 0;
    for (const s_printer_info& printer : printers)
        shown += print::printerRowTexts(printer).name.size() + print::currentPrinterTexts(printer).jobName.size();
    std::printf("printers %zu cut %d texts %zu\n", printers.size(), cloud::listIsCut(reply, "PrinterList") ? 1 : 0,
                shown);
    const print::PrinterContext plate = printers.empty() ? print::PrinterContext()
                                                         : print::selectedPrinterContext(printers.front());
    const BuildVolume volume(plate.volumeX, plate.volumeY, plate.volumeZ);
    std::printf("volume %d %d %d grid %zu\n", plate.volumeX, plate.volumeY, plate.volumeZ,
                volume.gridLines().size() / 2);
    std::printf("materials %zu\n", plate.materialCodes.size());
    const long peak = testsupport::peakMemoryKilobytes();
    std::printf("maxrss %ld growth %ld\n", peak, peak - before);
    return 0;
}
