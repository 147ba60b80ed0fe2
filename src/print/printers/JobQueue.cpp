/*
 * Holds the job list of one registration code and a selected row numbered from 1, where -1 means
 * none. Replacing or removing jobs clears the selection. rows() turns each job into display texts
 * and shows the pin and delete buttons only on the selected row.
 */
#include "print/printers/JobQueue.h"

#include <algorithm>

namespace print {

void JobQueue::setJobs(const std::string& registrationCode, std::vector<s_job_info> jobs)
{
    _registrationCode = registrationCode;
    _jobs = std::move(jobs);
    _selectedRow = -1;
}

void JobQueue::clear() { setJobs({}, {}); }

void JobQueue::selectRow(int row)
{
    // Rows out of range, 0 included, are ignored and the previous selection stays.
    if (row >= 1 && row <= int(_jobs.size()))
        _selectedRow = row;
}

const s_job_info* JobQueue::selectedJob() const
{
    return _selectedRow >= 1 ? &_jobs[std::size_t(_selectedRow - 1)] : nullptr;
}

bool JobQueue::removeJob(const std::string& jobId)
{
    const auto job = std::find_if(_jobs.begin(), _jobs.end(), [&](const s_job_info& j) { return j.JobID == jobId; });
    if (job == _jobs.end())
        return false;
    _jobs.erase(job);
    _selectedRow = -1;
    return true;
}

std::vector<JobRow> JobQueue::rows() const
{
    std::vector<JobRow> rows;
    rows.reserve(_jobs.size());
    for (std::size_t i = 0; i < _jobs.size(); ++i) {
        JobRow row;
        row.texts = jobRowTexts(_jobs[i]);
        row.selected = int(i) + 1 == _selectedRow;
        // The first job never shows a pin, even when selected.
        row.showPin = row.selected && i > 0;
        // Delete appears only while jobBusyOnPrinter reports the job's status as not busy.
        row.showDelete = row.selected && !jobBusyOnPrinter(_jobs[i].JobStatus);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace print
