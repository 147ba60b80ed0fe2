#pragma once

#include "print/printers/JobQueue.h"
#include "print/printers/PrinterPanelTexts.h"

#include "cloud/CloudRecords.h"
#include "cloud/CloudTransport.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cloud {
class AcceptedReply;
}

namespace engine {
class Scheduler;
}

namespace print {

// What the printer panel asks of the screen and of the plate.
class PrinterPanelHost {
public:
    virtual ~PrinterPanelHost() = default;

    // The printer rows, the selection, the current-printer texts or the job buttons changed.
    virtual void showPrinters() = 0;
    // The job rows, the selected job or the job list's visibility changed.
    virtual void showJobs() = 0;
    // A message under the title "TIP_TIP".
    virtual void showMessage(const std::string& text) = 0;
    // The plate follows the selected printer; null when no printer is selected any more.
    virtual void usePrinter(const s_printer_info* printer) = 0;
};

// Whether a printer list shows the printer with that code ready, with the job first in its queue and pending.
bool printerWaitsForJob(const std::vector<s_printer_info>& printers, const std::string& registrationCode,
                        const std::string& jobId);

// The printer panel of the print workspace without its widgets: the account's printers polled from the
// cloud service, the selected ("current") printer followed by its registration code across lists, the
// current-printer texts, the job buttons and their commands, and the selected printer's job queue. Lists
// longer than cloud::MAX_LISTED_RECORDS are cut there, and a printer whose registration code is listed
// already is dropped, with one notice each; a list reply too large to read, or that cannot be read, keeps
// the list shown, with one notice. A service that lost the session ends the login (`cloud::endLostSession`).
// Everything runs on the main thread; list replies reach the screen through one-shot updates on the
// scheduler, a newer list replacing a pending older one.
class PrinterPanel {
public:
    // What a printer list request brought: the records (empty when the service refused), or none when
    // no usable reply came.
    using PrinterListHandler = std::function<void(const std::optional<std::vector<s_printer_info>>&)>;

    static constexpr float POLL_FIRST_DELAY = 0.6f;
    static constexpr float POLL_INTERVAL = 5.0f;

    PrinterPanel(PrinterPanelHost& host, engine::Scheduler& scheduler, float pollFirstDelay = POLL_FIRST_DELAY,
                 float pollInterval = POLL_INTERVAL);
    ~PrinterPanel();
    PrinterPanel(const PrinterPanel&) = delete;
    PrinterPanel& operator=(const PrinterPanel&) = delete;

    // --- Life and login ---
    // Starts the poll: the printer list is asked for after the first delay and then every interval, while
    // logged in and while no printer list request is in flight.
    void start();
    // Ends the poll and drops every reply and list update still pending.
    void stop();
    bool loggedIn() const { return _loggedIn; }
    void setLoggedIn(bool loggedIn) { _loggedIn = loggedIn; }
    // The login event: the login state, then a fresh printer list; a failed login hides the job list.
    void onUserLogin(bool ok);
    // The logout event: logged out, a fresh printer list (the service's refusal empties it), the job list
    // hidden; a logout not confirmed is reported first, with `why`.
    void onUserLogout(bool ok, const std::string& why);

    // --- Printers ---
    // Asks for the printer list. While a request is in flight a second is sent once it is back, and
    // `onReply` waits for that fresher one; `onReply` gets the reply even while busy.
    void requestPrinterList(PrinterListHandler onReply = {});
    bool printerListPending() const { return _listInFlight; }
    const std::vector<s_printer_info>& printers() const { return _printers; }
    std::vector<PrinterRowTexts> printerRows() const;
    // Row of the selected printer: 1 for the first printer (the list's header is row 0), -1 for none.
    int selectedPrinterRow() const { return _selectedPrinterRow; }
    const std::string& selectedRegistrationCode() const { return _selectedRegistrationCode; }
    // The selected printer's record as last received; null when none is selected.
    const s_printer_info* selectedPrinter() const;
    const std::string& currentJobId() const { return _currentJobId; }
    // A printer row was chosen; nothing while busy, for the header or for the selected row.
    void selectPrinterRow(int row);
    const CurrentPrinterTexts& panelTexts() const { return _panelTexts; }
    const JobButtons& jobButtons() const { return _jobButtons; }
    // `jobButton` is enabled while the printer list is not empty.
    bool jobButtonEnabled() const { return _jobButtonEnabled; }

    // --- A print command under way: printer list updates and selections are dropped ---
    void setBusy(bool busy) { _busy = busy; }
    bool busy() const { return _busy; }

    // --- Commands on the current printer's job ---
    // `stopButton` pressed: Pause or resume by its name; nothing without a selected printer.
    void onStopButton();
    // `cancelJobButton` pressed: Cancel, only with a selected printer and a current job.
    void onCancelButton();
    // Starts a queued job (resume) on the printer with that code.
    void startJob(const std::string& registrationCode, const std::string& jobId);
    // Starts a job just sent to the printer with that code when a printer list asked for now shows the
    // printer waiting for it (`printerWaitsForJob`): one "resume" then, none otherwise.
    void startJobWhenWaiting(const std::string& registrationCode, const std::string& jobId);

    // --- The selected printer's job queue ---
    const JobQueue& jobQueue() const { return _jobs; }
    std::vector<JobRow> jobRows() const { return _jobs.rows(); }
    bool jobListVisible() const { return _jobs.visible(); }
    // `jobButton` pressed: hides a shown job list, or shows it and asks for the selected printer's jobs.
    void toggleJobList();
    // A touch on the plate: a shown job list goes.
    void hideJobList();
    // Asks for the selected printer's jobs; nothing without a selected printer.
    void requestJobList();
    // A job row was chosen; nothing while busy.
    void selectJobRow(int row);
    // The selected job's delete and pin buttons.
    void deleteSelectedJob();
    void pinSelectedJob();

private:
    void poll();
    void sendPrinterList();
    void onPrinterListReply(unsigned serial, const cloud::CloudReply& reply);
    void updatePrintListView(const std::vector<s_printer_info>& printers);
    std::optional<std::size_t> rowOfSelectedPrinter() const;
    void clearSelection();
    void selectPrinter(std::size_t index);
    void showCurrentPrinter();

    // A job deleted on the service, and the serial of the last job list asked for before the delete.
    struct DeletedJob {
        std::string jobId;
        unsigned listsBefore = 0;
    };

    void requestJobListOf(const std::string& registrationCode);
    // `pinned`: the list came with a new order (SetSequence).
    void scheduleJobList(const std::string& registrationCode, unsigned serial, bool pinned,
                         const cloud::AcceptedReply& reply);
    void updateJobListView(const std::string& registrationCode, unsigned serial, bool pinned,
                           std::vector<s_job_info> jobs);
    void onDeleteJobReply(const std::string& registrationCode, const DeletedJob& deleted,
                          const cloud::CloudReply& reply);
    void sendJobCommand(const std::string& command, const std::string& registrationCode, const std::string& jobId);
    void postJobCommand(const std::optional<std::string>& body, cloud::CloudRequests::ReplyHandler onReply);
    void onJobCommandReply(const std::string& command, const cloud::CloudReply& reply);
    // True when the command succeeded. Otherwise, for a command the user gave, says why it failed
    // (`AcceptedReply::failureText`); for a list asked for by the panel, only a refusal with a known
    // message is shown.
    bool succeededOrReport(const cloud::AcceptedReply& reply, bool showFailure);
    void noticeCutList(bool cut, bool& told, const std::string& notice);

    PrinterPanelHost& _host;
    engine::Scheduler& _scheduler;
    float _pollFirstDelay;
    float _pollInterval;
    cloud::CloudRequests _requests;
    bool _loggedIn = false;
    bool _busy = false;

    std::vector<s_printer_info> _printers;
    std::optional<s_printer_info> _currentPrinter;
    int _selectedPrinterRow = -1;
    std::string _selectedRegistrationCode;
    std::string _currentJobId;
    CurrentPrinterTexts _panelTexts;
    JobButtons _jobButtons;
    bool _jobButtonEnabled = false;
    // The last printer list and the last job list came cut short (or, for printers, with a registration
    // code listed twice; or too large to read, or unreadable), and the user was told.
    bool _printerListCutTold = false;
    bool _jobListCutTold = false;
    bool _printerListDuplicateTold = false;
    bool _printerListBadIdTold = false;
    bool _jobListBadIdTold = false;
    bool _printerListTooLargeTold = false;
    bool _jobListTooLargeTold = false;
    bool _printerListUnreadableTold = false;
    bool _jobListUnreadableTold = false;

    // The printer list request in flight (its serial; replies of any other are dropped), whether another
    // is wanted once it is back, and who waits for which.
    bool _listInFlight = false;
    unsigned _listSerial = 0;
    bool _listWantedAgain = false;
    std::vector<PrinterListHandler> _listHandlers;
    std::vector<PrinterListHandler> _nextListHandlers;

    JobQueue _jobs;
    // Serial of the last job list request and of the last list applied: older lists are dropped, and so
    // are plain lists up to the last one asked for before a delete.
    unsigned _jobListSerial = 0;
    unsigned _jobListApplied = 0;
    unsigned _jobListsSupersededUpTo = 0;
    // Deleted jobs that lists still on their way may hold.
    std::vector<DeletedJob> _deletedJobs;
};

} // namespace print
