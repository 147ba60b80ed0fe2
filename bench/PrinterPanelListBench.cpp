// Applying a printer list and a job list of 1,000 records each to the printer panel's list views, as the
// print workspace does on every poll: the rows' texts made from the records, then the list view updated.
//   first: an empty list gets 1,000 rows;
//   changed: every row's texts change (every printer's progress, every job's time);
//   unchanged: the same list again.
// The view is shown offscreen and its pending layout and painting run within the measured time.
#include "print/printers/JobQueue.h"
#include "print/printers/PanelList.h"
#include "print/printers/PrinterPanelTexts.h"

#include "OffscreenQtMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int RECORDS = 1000;

std::vector<s_printer_info> printers(float progress)
{
    std::vector<s_printer_info> list(RECORDS);
    // Names appended to a string: GCC 12 at -O3 takes "text" + std::to_string(...) for an overlapping copy.
    for (int i = 0; i < RECORDS; ++i) {
        list[std::size_t(i)].RegistrationCode = std::string("PRN").append(std::to_string(i));
        list[std::size_t(i)].PrinterName = std::string("Printer ").append(std::to_string(i));
        list[std::size_t(i)].PrinterStatus = "busy";
        list[std::size_t(i)].JobsCount = i % 7;
        list[std::size_t(i)].PrintProgress = progress;
    }
    return list;
}

std::vector<s_job_info> jobs(float minutes)
{
    std::vector<s_job_info> list(RECORDS);
    for (int i = 0; i < RECORDS; ++i) {
        list[std::size_t(i)].JobID = std::string("J").append(std::to_string(i));
        list[std::size_t(i)].ModelName = std::string("sign-letter-").append(std::to_string(i)).append(".gcode");
        list[std::size_t(i)].JobStatus = "pending";
        list[std::size_t(i)].EstimateTime = minutes;
    }
    return list;
}

// The rows the print workspace shows for the records (the first printer selected).
std::vector<print::PanelListRow> printerRows(const std::vector<s_printer_info>& records)
{
    std::vector<print::PanelListRow> rows;
    rows.reserve(records.size());
    for (const s_printer_info& printer : records) {
        const print::PrinterRowTexts texts = print::printerRowTexts(printer);
        rows.push_back({{texts.name, texts.state, texts.jobs, texts.progress}, rows.empty()});
    }
    return rows;
}

std::vector<print::PanelListRow> jobRows(const std::vector<s_job_info>& records)
{
    print::JobQueue queue;
    queue.setJobs("PRN0", records);
    std::vector<print::PanelListRow> rows;
    rows.reserve(records.size());
    for (const print::JobRow& job : queue.rows())
        rows.push_back({{job.texts.name, job.texts.state, job.texts.time}, job.selected});
    return rows;
}

// One list view on screen with its panel list.
struct ListOnScreen {
    ListOnScreen(std::vector<int> columns, int headerSize, int rowSize)
    {
        view.resize(400, 300);
        list = std::make_unique<print::PanelList>(&view, std::move(columns), headerSize, rowSize);
        view.show();
        QApplication::processEvents();
    }
    QListWidget view;
    std::unique_ptr<print::PanelList> list;
};

enum Case { FIRST, CHANGED, UNCHANGED };

template <typename Records, typename MakeRows>
void applyList(benchmark::State& state, const std::vector<int>& columns, int headerSize, int rowSize,
               const Records& before, const Records& after, MakeRows makeRows)
{
    const Case kind = Case(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<ListOnScreen>(columns, headerSize, rowSize);
        if (kind != FIRST) {
            screen->list->showRows(makeRows(before));
            QApplication::processEvents();
        }
        state.ResumeTiming();
        screen->list->showRows(makeRows(kind == UNCHANGED ? before : after));
        QApplication::processEvents();
        benchmark::DoNotOptimize(screen->view.count());
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

void BM_PrinterList(benchmark::State& state)
{
    applyList(state, {0, 120, 205, 255}, 15, 15, printers(0.25f), printers(0.5f), &printerRows);
}
BENCHMARK(BM_PrinterList)->ArgName("first0_changed1_unchanged2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_JobList(benchmark::State& state)
{
    applyList(state, {0, 120, 180}, 16, 13, jobs(90.0f), jobs(120.0f), &jobRows);
}
BENCHMARK(BM_JobList)->ArgName("first0_changed1_unchanged2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

LUMARIX_OFFSCREEN_QT_BENCHMARK_MAIN()
