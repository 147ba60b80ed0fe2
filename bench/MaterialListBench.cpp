// A printer list whose printer offers 900,000 materials (3.6 MB, under the reply limit), read as the printer
// panel reads it, and the print parameter dialog opened for that printer, as the print command does.
// The dialog is shown offscreen and its pending layout and painting run within the measured time.
#include "cloud/CloudMessages.h"
#include "cloud/CloudRecords.h"
#include "print/params/PrintParaSettingDlg.h"
#include "print/params/PrinterContext.h"

#include "engine/platform/DesktopPorts.h"

#include "OffscreenQtMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

namespace {

QByteArray printerListReply(int materials)
{
    std::string reply = R"({"ErrorCode":200,"PrinterList":[{"RegistrationCode":"PRN001","PrinterName":"Shop",)"
                        R"("PrinterType":"LX","MaterialList":[)";
    reply.reserve(reply.size() + std::size_t(materials) * 4 + 8);
    for (int i = 0; i < materials; ++i)
        reply.append(i ? ",\"P\"" : "\"P\"");
    return QByteArray::fromStdString(reply + "]}]}");
}

void BM_OpenParameterDialogOfAPrinterWithManyMaterials(benchmark::State& state)
{
    const QByteArray body = printerListReply(int(state.range(0)));
    for (auto _ : state) {
        const cloud::AcceptedReply reply(cloud::CloudReply{200, body});
        const std::vector<s_printer_info> printers = cloud::readPrinterList(reply);
        PrintParaSettingDlg* dialog =
            PrintParaSettingDlg::create(print::selectedPrinterContext(printers.at(0)), "/tmp/Sign.lmx", {},
                                        engine::userPreferences());
        dialog->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog);
        state.PauseTiming();
        delete dialog;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_OpenParameterDialogOfAPrinterWithManyMaterials)
    ->ArgName("materials")
    ->Arg(2)
    ->Arg(900'000)
    ->Unit(benchmark::kMillisecond);

} // namespace

LUMARIX_OFFSCREEN_QT_BENCHMARK_MAIN()
