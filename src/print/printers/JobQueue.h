#pragma once

#include "print/printers/PrinterPanelTexts.h"

#include "cloud/CloudRecords.h"

#include <string>
#include <vector>

namespace print {

// One job row as the job list shows it. Only the selected row shows buttons: the pin, unless it is the
// first job of the queue, and the delete, unless the printer is working on the job.
struct JobRow {
    JobRowTexts texts;
    bool selected = false;
    bool showPin = false;
    bool showDelete = false;
};

// The queue of jobs of one printer as last received, the selected job and whether the list is shown.
// Rows count from 1 (the list's header is row 0); -1 is no row.
class JobQueue {
public:
    // The queue of the printer `registrationCode`; no job selected.
    void setJobs(const std::string& registrationCode, std::vector<s_job_info> jobs);
    // No jobs, no printer, no selection.
    void clear();
    const std::vector<s_job_info>& jobs() const { return _jobs; }
    // The printer the jobs belong to; empty when there are none.
    const std::string& registrationCode() const { return _registrationCode; }

    int selectedRow() const { return _selectedRow; }
    // Selects a job row; the header or a row past the jobs changes nothing.
    void selectRow(int row);
    // The selected job; null when none is selected.
    const s_job_info* selectedJob() const;
    // Takes the job out of the queue; the selection is cleared. False when no job has that id.
    bool removeJob(const std::string& jobId);

    std::vector<JobRow> rows() const;

    bool visible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

private:
    std::string _registrationCode;
    std::vector<s_job_info> _jobs;
    int _selectedRow = -1;
    bool _visible = false;
};

} // namespace print
