/*
 * Turns printer and job records into the strings the printer panel shows, and sets the state of
 * its two job buttons. Each number is checked against its range from cloud/RecordBounds.h and
 * shows as NO_VALUE_TEXT when outside it. The row, current-printer and job-row builders share
 * small helpers for fixed-point text, temperatures and remaining time. updateJobButtons applies
 * ordered rules to a PrinterJobState taken from a printer record.
 */
#include "print/printers/PrinterPanelTexts.h"

#include "base/LanguageTable.h"
#include "base/StringFunctions.h"
#include "base/TextConversion.h"
#include "cloud/RecordBounds.h"

#include <QString>

#include <cstdio>
#include <optional>

namespace print {

namespace {

// The limit counts UTF-8 bytes, while a longer name is cut to a count of UTF-16 units by
// cloud::leadingCharacters.
constexpr std::size_t SHORT_NAME_BYTES = 16;
constexpr std::size_t SHORT_NAME_UNITS = 7;

std::string fixed(double value, int decimals)
{
    // Fixed notation with exactly `decimals` digits, so fixed(12.5, 2) gives "12.50".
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
    // Any other status, the empty one included, shows the error state.
    return getText("PSTATE_ERR");
}

std::string temperature(int degrees)
{
    // Each side of a pair is checked on its own, so one bad reading leaves the other visible.
    return cloud::isTemperature(degrees) ? std::to_string(degrees) : cloud::NO_VALUE_TEXT;
}

std::string temperatures(int current, int target) { return temperature(current) + " / " + temperature(target); }

// PrintProgress is a fraction, so 0.25 becomes 25.0.
double progressPercent(const s_printer_info& printer) { return double(printer.PrintProgress * 100.0f); }

// The remaining whole minutes of the current job; none when a number it rests on is out of its range.
std::optional<int> remainingMinutes(const s_printer_info& printer)
{
    // The progress is checked first, so a bad progress gives no time even when Duration is in
    // range.
    if (!cloud::isProgressPercent(progressPercent(printer)))
        return std::nullopt;
    // Past 60 % the printer's Duration is used as is; before that the estimate is scaled by the
    // part left, e.g. progress 0.5 and EstimateTime 90 give 45, truncated toward zero.
    if (double(printer.PrintProgress) > 0.6) {
        if (!cloud::isPrintMinutes(printer.Duration))
            return std::nullopt;
        return printer.Duration;
    }
    if (!cloud::isPrintMinutes(printer.EstimateTime))
        return std::nullopt;
    return static_cast<int>((1.0f - printer.PrintProgress) * printer.EstimateTime);
}

} // namespace

std::string shortenedName(const std::string& name)
{
    // The size is in bytes: a 16-byte name stays whole, a 17-byte one is cut.
    if (name.size() <= SHORT_NAME_BYTES)
        return name;
    return cloud::leadingCharacters(name, SHORT_NAME_UNITS) + "...";
}

PrinterRowTexts printerRowTexts(const s_printer_info& printer)
{
    PrinterRowTexts texts;
    texts.name = printer.PrinterName;
    texts.state = printerStateText(printer.PrinterStatus);
    texts.jobs = cloud::isJobCount(printer.JobsCount) ? std::to_string(printer.JobsCount) : cloud::NO_VALUE_TEXT;
    // The progress text stays empty unless the printer is busy.
    if (printer.PrinterStatus == "busy") {
        const double percent = progressPercent(printer);
        texts.progress = cloud::isProgressPercent(percent) ? fixed(percent, 1) + "%" : cloud::NO_VALUE_TEXT;
    }
    return texts;
}

std::string remainingTime(const s_printer_info& printer)
{
    const std::optional<int> minutes = remainingMinutes(printer);
    if (!minutes)
        return cloud::NO_VALUE_TEXT;
    char text[32];
    // Hours are not padded, minutes are: 125 minutes give "2:05".
    std::snprintf(text, sizeof text, "%d:%02d", *minutes / 60, *minutes % 60);
    return text;
}

CurrentPrinterTexts currentPrinterTexts(const s_printer_info& printer)
{
    CurrentPrinterTexts texts;
    texts.extruderTemp = temperatures(printer.CurTemps[0], printer.TargetTemps[0]);
    texts.platformTemp = temperatures(printer.PlatformCurTemp, printer.PlatformTargetTemp);
    if (printer.PrinterStatus != "busy") {
        texts.remainTime = "00:00";
        return texts;
    }
    // An empty JobID marks a local job, shown by its fixed text instead of the G-code name.
    texts.jobName = printer.JobID.empty() ? getText("LOCALJOB") : shortenedName(printer.GcodeName);
    texts.remainTime = remainingTime(printer);
    return texts;
}

JobRowTexts jobRowTexts(const s_job_info& job)
{
    // The state key is built from the upper-cased status, e.g. "printing" reads "JSTATE_PRINTING";
    // the estimate in minutes shows as hours, e.g. 90 gives "1.50".
    return {shortenedName(job.ModelName), getText("JSTATE_" + toUpper(job.JobStatus)),
            cloud::isPrintMinutes(job.EstimateTime) ? fixed(double(job.EstimateTime / 60.0f), 2) : cloud::NO_VALUE_TEXT};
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
    // A null name keeps the current stop name while both enabled flags are still overwritten.
    const auto set = [&buttons](const char* name, bool stopEnabled, bool cancelEnabled) {
        if (name)
            buttons.stopName = name;
        buttons.stopEnabled = stopEnabled;
        buttons.cancelEnabled = cancelEnabled;
    };
    if (state.printerStatus == "busy") {
        if (state.jobId.empty())
            set(nullptr, false, false);
        else if (state.jobStatus == "printing")
            set(STOP_BUTTON_PAUSE, true, true);
        else if (state.jobStatus == "paused")
            set(STOP_BUTTON_START, true, true);
        else
            set(nullptr, false, false);
        return;
    }
    // A printer neither busy nor ready, or one with no first queued job, has both buttons off.
    if (state.printerStatus != "ready" || state.firstJobId.empty()) {
        set(nullptr, false, false);
        return;
    }
    const std::string& first = state.firstJobStatus;
    // A pending first job may be started but not cancelled; a first-job status not listed here
    // with a non-empty job status leaves the buttons as they were.
    if (first == "pending")
        set(STOP_BUTTON_START, true, false);
    else if (first == "paused" || first == "error" || first == "canceled" || first == "completed")
        set(STOP_BUTTON_START, true, true);
    else if (state.jobStatus.empty())
        set(nullptr, false, false);
}

} // namespace print
