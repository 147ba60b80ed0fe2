// The job half of the printer panel: the selected printer's job queue and the commands on jobs.
#include "print/printers/PrinterPanel.h"

#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace print {

namespace {

constexpr const char* JOB_LIST_UPDATE_KEY = "updateJobListView";

// The message key of a job command's success.
const char* successKey(const std::string& command)
{
    if (command == cloud::CMD_PAUSE)
        return "PRINT_PAUSE";
    if (command == cloud::CMD_RESUME)
        return "PRINT_START";
    return "PRINT_CANCEL";
}

} // namespace

bool printerWaitsForJob(const std::vector<s_printer_info>& printers, const std::string& registrationCode,
                        const std::string& jobId)
{
    const auto printer = std::find_if(printers.begin(), printers.end(), [&](const s_printer_info& candidate) {
        return candidate.RegistrationCode == registrationCode;
    });
    return printer != printers.end() && !jobId.empty() && printer->PrinterStatus == "ready" &&
           printer->FirstJobID == jobId && printer->FirstJobStatus == "pending";
}

// --- The job list ---

void PrinterPanel::toggleJobList()
{
    if (_jobs.visible()) {
        _jobs.setVisible(false);
        _host.showJobs();
        return;
    }
    _jobs.setVisible(true);
    _host.showJobs();
    requestJobList();
}

void PrinterPanel::hideJobList()
{
    if (!_jobs.visible())
        return;
    _jobs.setVisible(false);
    _host.showJobs();
}

void PrinterPanel::requestJobList() { requestJobListOf(_selectedRegistrationCode); }

void PrinterPanel::requestJobListOf(const std::string& registrationCode)
{
    const std::optional<std::string> body = cloud::jobListBody(registrationCode);
    if (!body)
        return;
    const unsigned serial = ++_jobListSerial;
    postJobCommand(body, [this, registrationCode, serial](const cloud::CloudReply& reply) {
        const cloud::AcceptedReply accepted(reply);
        if (accepted.isSuccess() || reply.tooLarge)
            noticeCutList(reply.tooLarge, _jobListTooLargeTold, getText("JOB_LIST_TOO_LARGE"));
        const bool unreadable = cloud::listIsUnreadable(accepted, "JobList");
        if (accepted.isSuccess() || unreadable)
            noticeCutList(unreadable, _jobListUnreadableTold, getText("JOB_LIST_UNREADABLE"));
        if (accepted.isSuccess())
            scheduleJobList(registrationCode, serial, false, accepted);
        else if (accepted.outcome() == cloud::ReplyOutcome::Refused)
            succeededOrReport(accepted, false);
    });
}

// A list in a reply goes to the screen by the scheduler; a newer one replaces one still waiting.
void PrinterPanel::scheduleJobList(const std::string& registrationCode, unsigned serial, bool pinned,
                                   const cloud::AcceptedReply& reply)
{
    const rapidjson::Value* list = reply.member("JobList");
    if (!list || !list->IsArray())
        return;
    noticeCutList(cloud::listIsCut(reply, "JobList"), _jobListCutTold, getText("JOB_LIST_CUT"));
    cloud::DroppedRecords dropped;
    std::vector<s_job_info> jobs = cloud::readJobList(reply, &dropped);
    noticeCutList(dropped.badIds > 0, _jobListBadIdTold, getText("JOB_LIST_BAD_ID"));
    _scheduler.schedule(
        [this, registrationCode, serial, pinned, jobs = std::move(jobs)](float) {
            updateJobListView(registrationCode, serial, pinned, jobs);
        },
        this, 0.0f, 0, 0.0f, false, JOB_LIST_UPDATE_KEY);
}

// Only the selected printer's list is shown, and only one newer than the list shown. A list asked for
// before a delete went out is out of date, unless it brings a new order (a pin); that one is shown without
// the jobs deleted since.
void PrinterPanel::updateJobListView(const std::string& registrationCode, unsigned serial, bool pinned,
                                     std::vector<s_job_info> jobs)
{
    if (registrationCode != _selectedRegistrationCode || serial <= _jobListApplied)
        return;
    if (!pinned && serial <= _jobListsSupersededUpTo)
        return;
    std::erase_if(jobs, [&](const s_job_info& job) {
        return std::any_of(_deletedJobs.begin(), _deletedJobs.end(), [&](const DeletedJob& deleted) {
            return deleted.jobId == job.JobID && serial <= deleted.listsBefore;
        });
    });
    std::erase_if(_deletedJobs, [serial](const DeletedJob& deleted) { return deleted.listsBefore <= serial; });
    _jobListApplied = serial;
    _jobs.setJobs(registrationCode, std::move(jobs));
    _host.showJobs();
}

void PrinterPanel::selectJobRow(int row)
{
    if (_busy)
        return;
    _jobs.selectRow(row);
    _host.showJobs();
}

// --- Delete and pin ---

void PrinterPanel::deleteSelectedJob()
{
    const s_job_info* job = _jobs.selectedJob();
    if (!job)
        return;
    const std::string code = _jobs.registrationCode();
    const DeletedJob deleted{job->JobID, _jobListSerial};
    postJobCommand(cloud::jobListCommandBody(cloud::CMD_DELETE_JOBS, code, {deleted.jobId}),
                   [this, code, deleted](const cloud::CloudReply& reply) { onDeleteJobReply(code, deleted, reply); });
}

// The deleted job leaves the list it was deleted from; the job lists asked for before the delete are out
// of date (pins excepted, see `updateJobListView`).
void PrinterPanel::onDeleteJobReply(const std::string& registrationCode, const DeletedJob& deleted,
                                    const cloud::CloudReply& reply)
{
    const cloud::AcceptedReply accepted(reply);
    if (!succeededOrReport(accepted, true) || registrationCode != _jobs.registrationCode())
        return;
    _jobListsSupersededUpTo = std::max(_jobListsSupersededUpTo, deleted.listsBefore);
    if (deleted.listsBefore > _jobListApplied)
        _deletedJobs.push_back(deleted);
    const std::string& jobId = deleted.jobId;
    if (_jobs.removeJob(jobId))
        _host.showJobs();
    else
        requestJobListOf(registrationCode);
}

void PrinterPanel::pinSelectedJob()
{
    const s_job_info* job = _jobs.selectedJob();
    if (!job)
        return;
    const std::string code = _jobs.registrationCode();
    const std::optional<std::string> body = cloud::jobListCommandBody(cloud::CMD_SET_SEQUENCE, code, {job->JobID});
    if (!body)
        return;
    const unsigned serial = ++_jobListSerial;
    postJobCommand(body, [this, code, serial](const cloud::CloudReply& reply) {
        const cloud::AcceptedReply accepted(reply);
        if (succeededOrReport(accepted, true))
            scheduleJobList(code, serial, true, accepted);
    });
}

// --- Pause, resume and cancel ---

void PrinterPanel::onStopButton()
{
    if (_selectedPrinterRow < 1)
        return;
    if (_jobButtons.stopName == STOP_BUTTON_PAUSE)
        sendJobCommand(cloud::CMD_PAUSE, _selectedRegistrationCode, _currentJobId);
    else if (_jobButtons.stopName == STOP_BUTTON_START)
        sendJobCommand(cloud::CMD_RESUME, _selectedRegistrationCode, _currentJobId);
}

void PrinterPanel::onCancelButton()
{
    if (_selectedPrinterRow < 1)
        return;
    sendJobCommand(cloud::CMD_CANCEL, _selectedRegistrationCode, _currentJobId);
}

void PrinterPanel::startJob(const std::string& registrationCode, const std::string& jobId)
{
    sendJobCommand(cloud::CMD_RESUME, registrationCode, jobId);
}

// The list is asked for after the call (a request already in flight may be older than the job), even while
// busy; the start then runs as the stop button's, with its message and a fresh list.
void PrinterPanel::startJobWhenWaiting(const std::string& registrationCode, const std::string& jobId)
{
    requestPrinterList([this, registrationCode, jobId](const std::optional<std::vector<s_printer_info>>& printers) {
        if (printers && printerWaitsForJob(*printers, registrationCode, jobId))
            startJob(registrationCode, jobId);
    });
}

void PrinterPanel::sendJobCommand(const std::string& command, const std::string& registrationCode,
                                  const std::string& jobId)
{
    postJobCommand(cloud::jobCommandBody(command, registrationCode, jobId),
                   [this, command](const cloud::CloudReply& reply) { onJobCommandReply(command, reply); });
}

// Every command on jobs goes out here; one whose body names no printer or job (`cloud::isCommandId`) is
// not sent.
void PrinterPanel::postJobCommand(const std::optional<std::string>& body, cloud::CloudRequests::ReplyHandler onReply)
{
    if (body)
        _requests.post(cloud::PATH_JOB_COMMAND, QByteArray::fromStdString(*body), std::move(onReply));
}

// Success: the message, a fresh printer list (which sets the buttons' final state) and the stop button
// named by what it does next.
void PrinterPanel::onJobCommandReply(const std::string& command, const cloud::CloudReply& reply)
{
    const cloud::AcceptedReply accepted(reply);
    if (!succeededOrReport(accepted, true))
        return;
    _host.showMessage(getText(successKey(command)));
    requestPrinterList();
    _jobButtons.stopName = command == cloud::CMD_RESUME ? STOP_BUTTON_PAUSE : STOP_BUTTON_START;
    _host.showPrinters();
}

bool PrinterPanel::succeededOrReport(const cloud::AcceptedReply& reply, bool showFailure)
{
    if (reply.isSuccess())
        return true;
    if (showFailure)
        _host.showMessage(reply.failureText());
    else if (std::string refusal = reply.refusalText(); !refusal.empty())
        _host.showMessage(refusal);
    return false;
}

} // namespace print
