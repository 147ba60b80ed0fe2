// The printer half of the printer panel: login state, the poll, the printer list and the selection.
#include "print/printers/PrinterPanel.h"

#include "print/params/PrinterContext.h"

#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "cloud/UserLogin.h"
#include "engine/core/Scheduler.h"

namespace print {

namespace {

constexpr const char* POLL_KEY = "pollPrinters";
constexpr const char* PRINTER_LIST_UPDATE_KEY = "updatePrintListView";

} // namespace

PrinterPanel::PrinterPanel(PrinterPanelHost& host, engine::Scheduler& scheduler, float pollFirstDelay,
                           float pollInterval)
    : _host(host), _scheduler(scheduler), _pollFirstDelay(pollFirstDelay), _pollInterval(pollInterval)
{
}

PrinterPanel::~PrinterPanel() { stop(); }

// --- Life and login ---

void PrinterPanel::start()
{
    _scheduler.schedule([this](float) { poll(); }, this, _pollInterval, engine::REPEAT_FOREVER, _pollFirstDelay,
                        false, POLL_KEY);
}

void PrinterPanel::stop()
{
    _scheduler.unscheduleAllForTarget(this);
    _requests.abortAll();
    _listInFlight = false;
    _listWantedAgain = false;
    ++_listSerial;
    _listHandlers.clear();
    _nextListHandlers.clear();
    _jobListApplied = ++_jobListSerial;
    _deletedJobs.clear();
}

void PrinterPanel::onUserLogin(bool ok)
{
    _loggedIn = ok;
    requestPrinterList();
    if (!ok) {
        _jobs.setVisible(false);
        _host.showJobs();
    }
}

void PrinterPanel::onUserLogout(bool ok, const std::string& why)
{
    if (!ok)
        _host.showMessage(why);
    _loggedIn = false;
    requestPrinterList();
    _jobs.setVisible(false);
    _host.showJobs();
}

void PrinterPanel::poll()
{
    if (_loggedIn && !_listInFlight)
        sendPrinterList();
}

// One notice when a list comes cut short; told again only after a whole list came in between.
void PrinterPanel::noticeCutList(bool cut, bool& told, const std::string& notice)
{
    if (cut && !told)
        _host.showMessage(notice);
    told = cut;
}

// --- The printer list ---

void PrinterPanel::requestPrinterList(PrinterListHandler onReply)
{
    if (_listInFlight) {
        _listWantedAgain = true;
        if (onReply)
            _nextListHandlers.push_back(std::move(onReply));
        return;
    }
    if (onReply)
        _listHandlers.push_back(std::move(onReply));
    sendPrinterList();
}

void PrinterPanel::sendPrinterList()
{
    _listInFlight = true;
    const unsigned serial = ++_listSerial;
    _requests.post(cloud::PATH_PRINTER, QByteArray::fromStdString(cloud::printerListBody()),
                   [this, serial](const cloud::CloudReply& reply) { onPrinterListReply(serial, reply); });
}

// A refusal gives an empty list; a failed transfer or an unreadable reply leaves everything as it was, and
// an unreadable reply is told. A refusal for want of a session while logged in ends the login: the user
// is told and logged out rather than left with an empty list.
void PrinterPanel::onPrinterListReply(unsigned serial, const cloud::CloudReply& reply)
{
    if (serial != _listSerial || !_listInFlight)
        return;
    _listInFlight = false;
    std::vector<PrinterListHandler> handlers;
    handlers.swap(_listHandlers);

    const cloud::AcceptedReply accepted(reply);
    std::optional<std::vector<s_printer_info>> printers;
    const rapidjson::Value* list = accepted.member("PrinterList");
    if (accepted.outcome() == cloud::ReplyOutcome::Refused)
        printers.emplace();
    else if (accepted.isSuccess() && list && list->IsArray()) {
        cloud::DroppedRecords dropped;
        printers = cloud::readPrinterList(accepted, &dropped);
        noticeCutList(cloud::listIsCut(accepted, "PrinterList"), _printerListCutTold, getText("PRINTER_LIST_CUT"));
        noticeCutList(dropped.duplicates > 0, _printerListDuplicateTold, getText("PRINTER_LIST_DUPLICATE"));
        noticeCutList(dropped.badIds > 0, _printerListBadIdTold, getText("PRINTER_LIST_BAD_ID"));
    }
    if (printers || reply.tooLarge)
        noticeCutList(reply.tooLarge, _printerListTooLargeTold, getText("PRINTER_LIST_TOO_LARGE"));
    const bool unreadable = cloud::listIsUnreadable(accepted, "PrinterList");
    if (printers || unreadable)
        noticeCutList(unreadable, _printerListUnreadableTold, getText("PRINTER_LIST_UNREADABLE"));
    const bool sessionLost = _loggedIn && accepted.refusesSession();
    if (printers) {
        _scheduler.schedule([this, list = *printers](float) { updatePrintListView(list); }, this, 0.0f, 0, 0.0f,
                            false, PRINTER_LIST_UPDATE_KEY);
    }
    if (_listWantedAgain) {
        _listWantedAgain = false;
        _listHandlers.swap(_nextListHandlers);
        sendPrinterList();
    }
    for (const PrinterListHandler& handler : handlers)
        handler(printers);
    if (sessionLost) {
        _loggedIn = false;
        cloud::endLostSession();
    }
}

void PrinterPanel::updatePrintListView(const std::vector<s_printer_info>& printers)
{
    if (_busy)
        return;
    _printers = printers;
    if (_printers.empty()) {
        clearSelection();
        _host.showPrinters();
        _host.showJobs();
        return;
    }
    const std::optional<std::size_t> kept = rowOfSelectedPrinter();
    const std::size_t chosen = kept.value_or(0);
    // The plate follows another row, and the selected printer's own record when what a job takes of it
    // changed.
    const bool printerChanged = !kept || int(chosen) + 1 != _selectedPrinterRow || !_currentPrinter ||
                                selectedPrinterContext(*_currentPrinter) != selectedPrinterContext(_printers[chosen]);
    _currentPrinter = _printers[chosen];
    _selectedPrinterRow = int(chosen) + 1;
    if (printerChanged)
        _host.usePrinter(&*_currentPrinter);
    _selectedRegistrationCode = _currentPrinter->RegistrationCode;
    _jobButtonEnabled = true;
    showCurrentPrinter();
    _host.showPrinters();
    if (!kept && _jobs.registrationCode() != _selectedRegistrationCode) {
        // Another printer is selected: its jobs replace the previous one's.
        _jobs.clear();
        if (_jobs.visible())
            requestJobList();
        _host.showJobs();
    }
}

// The new list's row of the selected printer (the last one with its code); none when it is gone.
std::optional<std::size_t> PrinterPanel::rowOfSelectedPrinter() const
{
    std::optional<std::size_t> row;
    for (std::size_t i = 0; i < _printers.size(); ++i)
        if (!_selectedRegistrationCode.empty() && _printers[i].RegistrationCode == _selectedRegistrationCode)
            row = i;
    return row;
}

// The list is empty: no printer is selected, and nothing can be sent to one.
void PrinterPanel::clearSelection()
{
    _currentPrinter.reset();
    _selectedPrinterRow = -1;
    _selectedRegistrationCode.clear();
    _currentJobId.clear();
    _panelTexts = {};
    _jobButtons.stopEnabled = false;
    _jobButtons.cancelEnabled = false;
    _jobButtonEnabled = false;
    _jobs.clear();
    _host.usePrinter(nullptr);
}

// The current printer's job, texts and job buttons. A ready printer works on no job: its start and cancel
// buttons act on the first job of its queue, so that job is the one the commands name.
void PrinterPanel::showCurrentPrinter()
{
    _currentJobId = _currentPrinter->JobID;
    if (_currentJobId.empty() && _currentPrinter->PrinterStatus == "ready")
        _currentJobId = _currentPrinter->FirstJobID;
    _panelTexts = currentPrinterTexts(*_currentPrinter);
    updateJobButtons(_jobButtons, printerJobState(*_currentPrinter));
}

std::vector<PrinterRowTexts> PrinterPanel::printerRows() const
{
    std::vector<PrinterRowTexts> rows;
    rows.reserve(_printers.size());
    for (const s_printer_info& printer : _printers)
        rows.push_back(printerRowTexts(printer));
    return rows;
}

const s_printer_info* PrinterPanel::selectedPrinter() const { return _currentPrinter ? &*_currentPrinter : nullptr; }

void PrinterPanel::selectPrinterRow(int row)
{
    if (_busy || row < 1 || row > int(_printers.size()) || row == _selectedPrinterRow)
        return;
    selectPrinter(std::size_t(row - 1));
}

// The selection applies at once: the plate, the panel, the job buttons and the job queue.
void PrinterPanel::selectPrinter(std::size_t index)
{
    _selectedPrinterRow = int(index) + 1;
    _currentPrinter = _printers[index];
    _selectedRegistrationCode = _currentPrinter->RegistrationCode;
    _host.usePrinter(&*_currentPrinter);
    showCurrentPrinter();
    _host.showPrinters();
    _jobs.clear();
    if (_jobs.visible())
        requestJobList();
    _host.showJobs();
}

} // namespace print
