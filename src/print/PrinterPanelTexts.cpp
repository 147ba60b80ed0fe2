/*
 * Turns printer and job records into the texts and button states of the printer panel: printer
 * rows, the current printer's temperatures, job name and remaining time, job rows, and the stop
 * and cancel buttons. The state words come from the language table, and the numbers are formatted
 * here. updateJobButtons works on a PrinterJobState snapshot taken by printerJobState. It decides
 * first from the printer status and then from the first queued job.
 */
#include "print/PrinterPanelTexts.h"

#include "base/LanguageTable.h"
#include "base/StringFunctions.h"
#include "base/TextConversion.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace print {

namespace {

// Names of up to 16 bytes are kept whole. Longer ones are cut to 7 UTF-16 units and get "..."
// appended.
constexpr std::size_t SHORT_NAME_BYTES = 16;
constexpr std::size_t SHORT_NAME_UNITS = 7;
// Remaining times beyond this many minutes are shown as this many (about 68 years).
constexpr float MAX_MINUTES = 35791392.0f;

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

std::string fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toStdString();
}

std::string printerStateText(const std::string& status)
{
    if (status == "ready")
        return getText("PSTATE_READY");
    if (status == "busy")
        return getText("PSTATE_BUSY");
    if (status == "offline")
        return getText("PSTATE_OFFLINE");
    return getText("PSTATE_ERR");
}

std::string pair(int first, int second) { return std::to_string(first) + " / " + std::to_string(second); }

// Whole minutes, truncated towards zero and kept within what an int holds.
int wholeMinutes(float minutes) { return static_cast<int>(std::clamp(minutes, -MAX_MINUTES, MAX_MINUTES)); }

} // namespace

std::string shortenedName(const std::string& name)
{
    // Byte length decides whether a name is shortened, so six three-byte characters (18 bytes)
    // keep all six units yet still get "...".
    if (name.size() <= SHORT_NAME_BYTES)
        return name;
    std::u16string units = utf8ToWide(name);
    if (units.size() > SHORT_NAME_UNITS) {
        units.resize(SHORT_NAME_UNITS);
        // A cut between the halves of a surrogate pair would leave a lone high surrogate, so that
        // unit is dropped and 6 units remain.
        if (isHighSurrogate(units.back()))
            units.pop_back();
    }
    return wideToUtf8(units) + "...";
}

PrinterRowTexts printerRowTexts(const s_printer_info& printer)
{
    PrinterRowTexts texts;
    texts.name = printer.PrinterName;
    texts.state = printerStateText(printer.PrinterStatus);
    texts.jobs = std::to_string(printer.JobsCount);
    // Progress is shown only while the printer is busy, for example 0.4567 becomes "45.7%".
    if (printer.PrinterStatus == "busy")
        texts.progress = fixed(double(printer.PrintProgress * 100.0f), 1) + "%";
    return texts;
}

std::string remainingTime(const s_printer_info& printer)
{
    // Remaining minutes are the unfinished fraction of EstimateTime: progress 0.25 with
    // EstimateTime 120 gives 90. Past 0.6 progress, Duration replaces this estimate.
    int minutes = wholeMinutes((1.0f - printer.PrintProgress) * printer.EstimateTime);
    if (double(printer.PrintProgress) > 0.6)
        minutes = printer.Duration;
    // A negative result, from progress above 1 or a negative Duration, shows as 0:00.
    minutes = std::max(minutes, 0);
    char text[32];
    // Hours and two-digit minutes: 90 becomes "1:30" and 5 becomes "0:05".
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    return text;
}

CurrentPrinterTexts currentPrinterTexts(const s_printer_info& printer)
{
    CurrentPrinterTexts texts;
    texts.extruderTemp = pair(printer.CurTemps[0], printer.TargetTemps[0]);
    texts.platformTemp = pair(printer.PlatformCurTemp, printer.PlatformTargetTemp);
    // A printer that is not busy gets no job name and the remaining time "00:00".
    if (printer.PrinterStatus != "busy") {
        texts.remainTime = "00:00";
        return texts;
    }
    // A job without a JobID is labelled with the local-job text instead of its G-code name.
    texts.jobName = printer.JobID.empty() ? getText("LOCALJOB") : shortenedName(printer.GcodeName);
    texts.remainTime = remainingTime(printer);
    return texts;
}

JobRowTexts jobRowTexts(const s_job_info& job)
{
    // The state key comes from the upper-cased status, so "printing" looks up "JSTATE_PRINTING".
    // The estimate is divided by 60 and shown with two decimals.
    return {shortenedName(job.ModelName), getText("JSTATE_" + toUpper(job.JobStatus)),
            fixed(double(job.EstimateTime / 60.0f), 2)};
}

bool jobBusyOnPrinter(const std::string& jobStatus)
{
    return jobStatus == "downloading" || jobStatus == "printing" || jobStatus == "paused";
}

PrinterJobState printerJobState(const s_printer_info& printer)
{
    return {printer.PrinterStatus, printer.JobID, printer.JobStatus, printer.FirstJobID, printer.FirstJobStatus};
}

void updateJobButtons(JobButtons& buttons, const PrinterJobState& state)
{
    // A null name keeps the stop button's current label and only sets the enabled flags.
    const auto set = [&buttons](const char* name, bool stopEnabled, bool cancelEnabled) {
        if (name)
            buttons.stopName = name;
        buttons.stopEnabled = stopEnabled;
        buttons.cancelEnabled = cancelEnabled;
    };
    // While the printer is busy, the current job decides: printing offers pause, paused offers
    // start, and anything else disables both buttons.
    if (state.printerStatus == "busy") {
        if (state.jobStatus == "printing")
            set(STOP_BUTTON_PAUSE, true, true);
        else if (state.jobStatus == "paused")
            set(STOP_BUTTON_START, true, true);
        else
            set(nullptr, false, false);
        return;
    }
    // A printer that is neither busy nor ready, or a ready one with no queued job, disables both
    // buttons.
    if (state.printerStatus != "ready" || state.firstJobId.empty()) {
        set(nullptr, false, false);
        return;
    }
    const std::string& first = state.firstJobStatus;
    // A pending first job can be started but not cancelled. A first job in an unlisted status
    // changes the buttons only when there is no current job; otherwise they keep their previous
    // state.
    if (first == "pending")
        set(STOP_BUTTON_START, true, false);
    else if (first == "paused" || first == "error" || first == "canceled" || first == "completed")
        set(STOP_BUTTON_START, true, true);
    else if (state.jobStatus.empty())
        set(nullptr, false, false);
}

} // namespace print
