#pragma once

#include "cloud/CloudRecords.h"

#include <string>

// What the printer panel shows of the service's records, and the state of its two job buttons.
namespace print {

// The names of `stopButton`: its name is its state, read by the pause and resume command.
inline constexpr const char* STOP_BUTTON_PAUSE = "pause";
inline constexpr const char* STOP_BUTTON_START = "start";

// A printer or job name as a list column shows it: whole up to 16 bytes, else its first 7 UTF-16 code
// units followed by "..."; a character that would be split (a surrogate pair, a letter with its combining
// marks) is left out whole.
std::string shortenedName(const std::string& name);

// The four texts of a printer row: name, state, queued jobs and, while busy, the progress. Numbers out of
// their range (cloud/RecordBounds.h) show as NO_VALUE_TEXT, here and in the texts below.
struct PrinterRowTexts {
    std::string name;
    std::string state;
    std::string jobs;
    std::string progress;
};
PrinterRowTexts printerRowTexts(const s_printer_info& printer);

// The texts of the current-printer panel.
struct CurrentPrinterTexts {
    std::string remainTime;
    std::string extruderTemp;
    std::string platformTemp;
    std::string jobName;
};
CurrentPrinterTexts currentPrinterTexts(const s_printer_info& printer);
// Remaining minutes of the current job as "h:mm": the estimate scaled by what is left, or the printer's
// own `Duration` once more than 60 % is printed.
std::string remainingTime(const s_printer_info& printer);

// The three texts of a job row: name, state and estimated hours.
struct JobRowTexts {
    std::string name;
    std::string state;
    std::string time;
};
JobRowTexts jobRowTexts(const s_job_info& job);
// A job the printer is working on ("downloading", "printing" or "paused") cannot be deleted.
bool jobBusyOnPrinter(const std::string& jobStatus);

// `stopButton` (its name and whether it is enabled) and `cancelJobButton`.
struct JobButtons {
    std::string stopName = STOP_BUTTON_START;
    bool stopEnabled = false;
    bool cancelEnabled = false;
};

// The current printer's state as the job buttons read it.
struct PrinterJobState {
    std::string printerStatus;
    std::string jobId;
    std::string jobStatus;
    std::string firstJobId;
    std::string firstJobStatus;
};
PrinterJobState printerJobState(const s_printer_info& printer);

// Sets the job buttons from the printer's state; the first matching rule decides, and some rules keep
// the name or the whole state as they are. A job without an id cannot be commanded: a busy printer whose
// job has none (a local job, or an id the service gave as no string) has both buttons off.
void updateJobButtons(JobButtons& buttons, const PrinterJobState& state);

} // namespace print
