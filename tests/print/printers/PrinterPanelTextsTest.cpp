// What the printer panel shows of printers and jobs, and the rules of its job buttons.
#include "print/printers/JobQueue.h"
#include "print/printers/PrinterPanelTexts.h"

#include "base/LanguageTable.h"
#include "cloud/RecordBounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print::JobButtons;
using print::PrinterJobState;

namespace {

// Builds a busy printer that has a job id and a gcode name, so the remaining-time and
// current-panel code take their busy path; only progress, estimate and duration vary between
// callers.
s_printer_info busyPrinter(float progress, float estimate, int duration)
{
    s_printer_info printer;
    printer.PrinterStatus = "busy";
    printer.JobID = "J1";
    printer.GcodeName = "sign.g";
    printer.PrintProgress = progress;
    printer.EstimateTime = estimate;
    printer.Duration = duration;
    return printer;
}

// Gives each job a model name of "model " plus its id; tests that need a name of a given length
// overwrite ModelName afterwards.
s_job_info job(const std::string& id, const std::string& status)
{
    s_job_info record;
    record.JobID = id;
    record.ModelName = "model " + id;
    record.JobStatus = status;
    return record;
}

} // namespace

// Long names keep their first seven UTF-16 units; a character is never cut in half.
TEST(PrinterPanelTexts, NamesAreShortenedAtACharacterBoundary)
{
    // Byte length decides whether a name is shortened at all (16 bytes stay whole, 17 do not),
    // while the cut counts UTF-16 units and falls back to an earlier boundary rather than split a
    // character or cluster.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"abcdefghijklmnop", "abcdefghijklmnop"},            // 16 bytes: whole
        {"abcdefghijklmnopq", "abcdefg..."},                 // 17 bytes
        {"ab\xF0\x9F\x98\x80" "cdefghijklmnop", "ab\xF0\x9F\x98\x80" "cde..."},  // a pair inside the seven units
        {"abcdef\xF0\x9F\x98\x80" "ghijklmnop", "abcdef..."},  // the seventh unit would split a pair
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC",
         "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4..."},  // 18 bytes of two-byte letters
        {"abcdefe\xCC\x81ghijklmnop", "abcdef..."},  // the seventh letter goes on with a combining accent
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9",
         "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA..."},  // three flags: the second is not cut in half
    };
    // Streams the input name on failure so the failing case can be told apart among the rows.
    for (const auto& c : cases)
        EXPECT_EQ(print::shortenedName(c.name), c.shown) << c.name;
}

// Progress, estimate and duration outside their ranges show the dash, whichever of them the time rests on.
TEST(PrinterPanelTexts, RemainingTimeScalesTheEstimateThenTakesThePrintersDuration)
{
    // Compares against the shared constant, not a literal, so these cases hold whatever text the
    // dash is.
    const std::string dash = cloud::NO_VALUE_TEXT;
    // Below 60 % the time is the estimate scaled by the part left, shown as minutes and seconds:
    // 200 × (1 − 0.25) = 150 → "2:30"; from 60 % on it is the printer's duration: 45 → "0:45";
    // 99999 → 1666 min 39 s, the largest accepted value in both fields.
    const struct {
        float progress;
        float estimate;
        int duration;
        std::string shown;
    } cases[] = {
        {0.25f, 200.0f, 999, "2:30"},
        {0.7f, 200.0f, 45, "0:45"},
        {0.7f, 200.0f, 0, "0:00"},
        {0.6f, 100.0f, 30, "0:30"},  // 0.6 as a float is above 0.6
        {0.0f, 59.9f, 0, "0:59"},
        {0.0f, 125.0f, 0, "2:05"},
        {1.0f, 100.0f, 0, "0:00"},
        {0.7f, 1.0e30f, 99999, "1666:39"},  // the estimate is not read past 60 %
        {0.25f, 200.0f, -20, "2:30"},       // nor the duration before
        {0.7f, 200.0f, -20, dash},
        {0.7f, 200.0f, 100000, dash},
        {0.7f, 200.0f, 2147483647, dash},
        {1.5f, 100.0f, 10, dash},
        {-0.01f, 100.0f, 10, dash},
        {0.0f, 1.0e30f, 0, dash},
        {0.0f, -5.0f, 0, dash},
        {0.0f, 99999.0f, 0, "1666:39"},
    };
    // All three inputs are printed on failure because any one of them can decide the result.
    for (const auto& c : cases)
        EXPECT_EQ(print::remainingTime(busyPrinter(c.progress, c.estimate, c.duration)), c.shown)
            << c.progress << " " << c.estimate << " " << c.duration;
}

TEST(PrinterPanelTexts, CurrentPrinterPanel)
{
    // A ready printer reads "00:00" with two-digit minutes, unlike the busy "2:30", and shows no
    // job name even though JobID and GcodeName are set.
    s_printer_info ready;
    ready.PrinterStatus = "ready";
    ready.JobID = "J1";
    ready.GcodeName = "sign.g";
    // Only the first extruder's current and target temperatures reach the text; the second values
    // are not shown.
    ready.CurTemps = {210, 25};
    ready.TargetTemps = {215, 0};
    ready.PlatformCurTemp = 60;
    ready.PlatformTargetTemp = 65;
    const print::CurrentPrinterTexts readyTexts = print::currentPrinterTexts(ready);
    EXPECT_EQ(readyTexts.remainTime, "00:00");
    EXPECT_EQ(readyTexts.jobName, "");
    EXPECT_EQ(readyTexts.extruderTemp, "210 / 215");
    EXPECT_EQ(readyTexts.platformTemp, "60 / 65");

    // An empty JobID on a busy printer marks a local job, whose name comes from the language table
    // instead of the gcode name.
    s_printer_info local = busyPrinter(0.25f, 200.0f, 0);
    local.JobID.clear();
    // Guards against a missing table entry, which would make the following equality hold
    // trivially.
    ASSERT_FALSE(getText("LOCALJOB").empty());
    EXPECT_EQ(print::currentPrinterTexts(local).jobName, getText("LOCALJOB"));
    EXPECT_EQ(print::currentPrinterTexts(local).remainTime, "2:30");

    s_printer_info named = busyPrinter(0.25f, 200.0f, 0);
    // Seventeen bytes is one over the limit, so the gcode name is shortened like any other name.
    named.GcodeName = "seventeen-bytes.g";
    EXPECT_EQ(print::currentPrinterTexts(named).jobName, "sevente...");
}

TEST(PrinterPanelTexts, PrinterRows)
{
    // Progress is a fraction shown as a percent with one decimal: 0.456 → "45.6%".
    s_printer_info printer = busyPrinter(0.456f, 10.0f, 0);
    printer.PrinterName = "Shop";
    printer.JobsCount = 3;
    const print::PrinterRowTexts busy = print::printerRowTexts(printer);
    EXPECT_EQ(busy.name, "Shop");
    EXPECT_EQ(busy.state, getText("PSTATE_BUSY"));
    EXPECT_EQ(busy.jobs, "3");
    EXPECT_EQ(busy.progress, "45.6%");

    // Unknown and empty statuses both map to the error text, and only a busy printer shows a
    // progress value.
    const struct {
        const char* status;
        const char* key;
    } states[] = {{"ready", "PSTATE_READY"}, {"offline", "PSTATE_OFFLINE"}, {"jammed", "PSTATE_ERR"}, {"", "PSTATE_ERR"}};
    for (const auto& s : states) {
        printer.PrinterStatus = s.status;
        const print::PrinterRowTexts row = print::printerRowTexts(printer);
        // Fails loudly if the expected key has no text, so empty-against-empty cannot pass.
        ASSERT_FALSE(getText(s.key).empty());
        EXPECT_EQ(row.state, getText(s.key)) << s.status;
        EXPECT_EQ(row.progress, "") << s.status;
    }
}

TEST(PrinterPanelTexts, JobRows)
{
    s_job_info printing = job("J1", "printing");
    // The estimate is in minutes and shown as hours with two decimals: 90 / 60 → "1.50".
    printing.EstimateTime = 90.0f;
    printing.ModelName = "seventeen-bytes.g";
    const print::JobRowTexts row = print::jobRowTexts(printing);
    EXPECT_EQ(row.name, "sevente...");
    ASSERT_FALSE(getText("JSTATE_PRINTING").empty());
    EXPECT_EQ(row.state, getText("JSTATE_PRINTING"));
    EXPECT_EQ(row.time, "1.50");

    // An unknown status gives an empty state text; job() sets no estimate, and the row reads
    // "0.00".
    const print::JobRowTexts unknown = print::jobRowTexts(job("J2", "melted"));
    EXPECT_EQ(unknown.state, "");
    EXPECT_EQ(unknown.time, "0.00");
}

// Numbers the service reports outside their ranges show the dash in their own field only.
TEST(PrinterPanelTexts, NumbersOutOfRangeShowADash)
{
    const std::string dash = cloud::NO_VALUE_TEXT;
    // Job counts accept 0 to 9999 and progress 0 to 1, with 1.001 already out of range.
    s_printer_info printer = busyPrinter(0.5f, 10.0f, 0);
    for (const auto& [count, shown] : std::vector<std::pair<int, std::string>>{
             {0, "0"}, {9999, "9999"}, {10000, dash}, {-5, dash}, {2147483647, dash}}) {
        printer.JobsCount = count;
        EXPECT_EQ(print::printerRowTexts(printer).jobs, shown) << count;
    }
    for (const auto& [progress, shown] : std::vector<std::pair<float, std::string>>{
             {0.0f, "0.0%"}, {1.0f, "100.0%"}, {-5.0f, dash}, {1.0e10f, dash}, {1.001f, dash}}) {
        printer.PrintProgress = progress;
        EXPECT_EQ(print::printerRowTexts(printer).progress, shown) << progress;
    }

    // Temperatures accept -50 to 500; each side of "current / target" is checked on its own, so
    // one dash does not hide the other value.
    printer.CurTemps = {-50, 0};
    printer.TargetTemps = {500, 0};
    printer.PlatformCurTemp = -51;
    // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    printer.PlatformTargetTemp = int(-2147483647 - 1);
    EXPECT_EQ(print::currentPrinterTexts(printer).extruderTemp, "-50 / 500");
    EXPECT_EQ(print::currentPrinterTexts(printer).platformTemp, dash + " / " + dash);
    printer.PlatformCurTemp = 60;
    printer.PlatformTargetTemp = 501;
    EXPECT_EQ(print::currentPrinterTexts(printer).platformTemp, "60 / " + dash);

    s_job_info queued = job("J1", "pending");
    // 99999 minutes is the largest estimate shown: 99999 / 60 = 1666.65.
    for (const auto& [minutes, shown] : std::vector<std::pair<float, std::string>>{
             {99999.0f, "1666.65"}, {100000.0f, dash}, {-1.0f, dash}, {3.0e38f, dash}}) {
        queued.EstimateTime = minutes;
        EXPECT_EQ(print::jobRowTexts(queued).time, shown) << minutes;
    }
}

// The first matching line of the table decides; "keep" marks a name or flag the line leaves as it was.
TEST(PrinterPanelTexts, JobButtonsFollowThePrintersState)
{
    // A sentinel name that no rule writes, so an unchanged stopName can be told apart from a rule
    // that sets one.
    const std::string kept = "kept";
    const struct {
        PrinterJobState state;
        std::string name;
        bool stopEnabled;
        bool cancelEnabled;
    } cases[] = {
        {{"busy", "J1", "printing", "J1", "printing"}, "pause", true, true},
        {{"busy", "J1", "paused", "J1", "paused"}, "start", true, true},
        {{"busy", "J1", "downloading", "J1", "downloading"}, kept, false, false},
        {{"busy", "", "printing", "", ""}, kept, false, false},  // a job without an id cannot be commanded
        {{"busy", "", "paused", "J1", "paused"}, kept, false, false},
        {{"ready", "", "", "J1", "pending"}, "start", true, false},
        {{"ready", "", "", "J1", "canceled"}, "start", true, true},
        {{"ready", "", "", "J1", "downloading"}, kept, false, false},
        {{"ready", "J0", "completed", "J1", "downloading"}, kept, true, false},  // everything kept
        {{"ready", "", "", "", ""}, kept, false, false},
    };
    for (const auto& c : cases) {
        // Starting from stop enabled and cancel disabled, a case expecting true/false cannot tell
        // a kept flag from a set one; the loops below start from other values to cover that.
        JobButtons buttons{kept, true, false};
        print::updateJobButtons(buttons, c.state);
        const std::string label = c.state.printerStatus + "/" + c.state.jobStatus + "/" + c.state.firstJobStatus;
        EXPECT_EQ(buttons.stopName, c.name) << label;
        EXPECT_EQ(buttons.stopEnabled, c.stopEnabled) << label;
        EXPECT_EQ(buttons.cancelEnabled, c.cancelEnabled) << label;
    }
    // Starting from both flags off proves that a ready printer whose first job is paused, failed
    // or completed turns both on.
    for (const char* first : {"paused", "error", "completed"}) {
        JobButtons buttons{kept, false, false};
        print::updateJobButtons(buttons, {"ready", "", "", "J1", first});
        EXPECT_TRUE(buttons.stopName == "start" && buttons.stopEnabled && buttons.cancelEnabled) << first;
    }
    // Starting from both flags on proves that an offline or failed printer turns both off and
    // leaves the name, even with a printing job.
    for (const char* status : {"offline", "error"}) {
        JobButtons buttons{kept, true, true};
        print::updateJobButtons(buttons, {status, "J1", "printing", "J1", "printing"});
        EXPECT_TRUE(buttons.stopName == kept && !buttons.stopEnabled && !buttons.cancelEnabled) << status;
    }
}

// Only the selected row shows buttons: never the pin on the first job, never the delete on a job the
// printer is working on.
TEST(PrinterPanelTexts, JobRowButtons)
{
    const struct {
        std::vector<std::string> statuses;
        // Rows are counted from 1, as selectRow takes them; row 0 is the header.
        int selected;
        bool pin;
        bool remove;
    } cases[] = {
        {{"pending", "pending"}, 1, false, true},
        {{"printing", "pending"}, 1, false, false},
        {{"pending", "pending"}, 2, true, true},
        {{"pending", "printing"}, 2, true, false},
        {{"pending", "paused"}, 2, true, false},
        {{"pending", "downloading"}, 2, true, false},
        {{"pending", "error"}, 2, true, true},
        {{"pending", "completed"}, 2, true, true},
    };
    for (const auto& c : cases) {
        std::vector<s_job_info> jobs;
        // Appended rather than "J" + ...: GCC 12 at -O3 takes that for an overlapping copy (-Wrestrict).
        for (const std::string& status : c.statuses)
            jobs.push_back(job(std::string("J").append(std::to_string(jobs.size() + 1)), status));
        print::JobQueue queue;
        queue.setJobs("P1", jobs);
        queue.selectRow(c.selected);
        const std::vector<print::JobRow> rows = queue.rows();
        // Subtracts one to turn the 1-based row into an index into statuses.
        const std::string label = std::to_string(c.selected) + " " + c.statuses[std::size_t(c.selected - 1)];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Every row is checked, so no unselected row may show buttons either.
            const bool selected = int(i) + 1 == c.selected;
            EXPECT_EQ(rows[i].selected, selected) << label;
            EXPECT_EQ(rows[i].showPin, selected && c.pin) << label;
            EXPECT_EQ(rows[i].showDelete, selected && c.remove) << label;
        }
    }
}

TEST(PrinterPanelTexts, JobQueueSelectionAndRemoval)
{
    print::JobQueue queue;
    queue.setJobs("P1", {job("J1", "pending"), job("J2", "pending"), job("J3", "pending")});
    // Row 0, the header, and row 4, past the three jobs, both leave the selection at -1.
    queue.selectRow(0);
    queue.selectRow(4);
    EXPECT_EQ(queue.selectedRow(), -1) << "the header and rows past the jobs select nothing";
    queue.selectRow(2);
    ASSERT_NE(queue.selectedJob(), nullptr);
    EXPECT_EQ(queue.selectedJob()->JobID, "J2");
    // An unknown id removes nothing and keeps the selection on row 2.
    EXPECT_FALSE(queue.removeJob("J9"));
    EXPECT_EQ(queue.selectedRow(), 2);
    // Removing the selected job clears the selection, and the remaining jobs keep their order.
    EXPECT_TRUE(queue.removeJob("J2"));
    EXPECT_EQ(queue.selectedRow(), -1);
    ASSERT_EQ(queue.jobs().size(), 2u);
    EXPECT_EQ(queue.jobs()[1].JobID, "J3");
}
