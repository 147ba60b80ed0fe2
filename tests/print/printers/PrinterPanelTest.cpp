// The printer panel against the loopback service: the printer list and the selection across lists, the
// poll, the job queue of the selected printer and the commands on jobs.
#include "support/CloudTestService.h"
#include "support/LoginEvents.h"

#include "print/printers/PrinterPanel.h"

#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "engine/core/Scheduler.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using print::PrinterPanel;

namespace {

const std::string ANN = "ann@example.com";

// What the panel showed: counts of refreshes, the messages and the printers the plate was given.
class RecordingHost : public print::PrinterPanelHost {
public:
    void showPrinters() override { ++printersShown; }
    void showJobs() override
    {
        ++jobsShown;
        if (panel && !panel->jobQueue().registrationCode().empty())
            jobListsShownFor.push_back({panel->selectedRegistrationCode(), panel->jobQueue().registrationCode()});
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void usePrinter(const s_printer_info* printer) override
    {
        plates.push_back(printer ? std::optional<std::string>(printer->PrinterType) : std::nullopt);
    }

    const PrinterPanel* panel = nullptr;
    int printersShown = 0;
    int jobsShown = 0;
    std::vector<std::string> messages;
    std::vector<std::optional<std::string>> plates;
    // (selected printer, printer of the jobs shown) at every job list refresh.
    std::vector<std::pair<std::string, std::string>> jobListsShownFor;
};

class PrinterPanelTest : public cloudtest::CloudServiceTest {
protected:
    void SetUp() override
    {
        host.panel = &panel;
        ASSERT_TRUE(cloudtest::logInAsAnn());
    }

    void addPrinters(int count)
    {
        for (int i = 1; i <= count; ++i)
            service->addPrinter(ANN, code(i), "Printer " + std::to_string(i)).printerType = "LX-" + std::to_string(i);
    }
    static std::string code(int i) { return "PRN00" + std::to_string(i); }

    // Runs the event loop and the scheduler's one-shot updates until the condition holds.
    template <typename Condition>
    bool settle(Condition condition)
    {
        return waitFor([&] {
            scheduler.update(0.0f);
            return condition();
        });
    }
    // Runs the event loop and the one-shot updates until every request sent so far has been answered and
    // its reply handled: what an action sent is then counted by the service.
    void settleRequests()
    {
        ASSERT_TRUE(settle([] { return cloudtest::noReplyInFlight(); }));
    }
    // A printer list asked for and shown.
    void refreshPrinters()
    {
        const int shown = host.printersShown;
        panel.requestPrinterList();
        ASSERT_TRUE(settle([&] { return host.printersShown > shown; }));
    }
    // A printer list asked for whose reply changes nothing on the screen.
    void refreshUnshown()
    {
        const int shown = host.printersShown;
        panel.requestPrinterList();
        ASSERT_TRUE(settle([&] { return !panel.printerListPending(); }));
        scheduler.update(0.0f);
        EXPECT_EQ(host.printersShown, shown);
    }
    void showJobList()
    {
        panel.toggleJobList();
        ASSERT_TRUE(settle([&] { return panel.jobQueue().registrationCode() == panel.selectedRegistrationCode(); }));
    }
    // One printer whose shown queue holds "one.g", "two.g" and "three.g"; their ids in that order.
    std::vector<std::string> showThreeJobs()
    {
        addPrinters(1);
        std::vector<std::string> ids;
        for (const char* file : {"one.g", "two.g", "three.g"})
            ids.push_back(service->addJob(code(1), file));
        refreshPrinters();
        showJobList();
        return ids;
    }
    std::vector<std::string> jobIds() const
    {
        std::vector<std::string> ids;
        for (const s_job_info& job : panel.jobQueue().jobs())
            ids.push_back(job.JobID);
        return ids;
    }
    int jobCommands(const std::string& command) const { return service->requestCount(cloud::PATH_JOB_COMMAND, command); }
    QByteArray lastBody() const { return service->requests().back().body; }

    engine::Scheduler scheduler;
    RecordingHost host;
    PrinterPanel panel{host, scheduler, 0.05f, 0.1f};
};

using Plates = std::vector<std::optional<std::string>>;

} // namespace

TEST_F(PrinterPanelTest, SelectionFollowsTheRegistrationCodeAcrossLists)
{
    addPrinters(3);
    refreshPrinters();
    ASSERT_EQ(panel.printerRows().size(), 3u);
    EXPECT_EQ(panel.selectedPrinterRow(), 1) << "the first list selects its first printer";
    EXPECT_EQ(host.plates, (Plates{"LX-1"}));
    EXPECT_TRUE(panel.jobButtonEnabled());

    panel.selectPrinterRow(2);
    service->removePrinter(ANN, code(3));
    refreshPrinters();
    EXPECT_EQ(panel.printerRows().size(), 2u) << "the third row is gone";
    EXPECT_EQ(panel.selectedPrinterRow(), 2);
    EXPECT_EQ(panel.selectedRegistrationCode(), code(2));
    EXPECT_EQ(host.plates, (Plates{"LX-1", "LX-2"})) << "the same row keeps the plate";

    service->removePrinter(ANN, code(1));
    refreshPrinters();
    EXPECT_EQ(panel.selectedPrinterRow(), 1) << "the selected printer moved from row 2 to row 1";
    EXPECT_EQ(panel.selectedRegistrationCode(), code(2));
    ASSERT_NE(panel.selectedPrinter(), nullptr);
    EXPECT_EQ(panel.selectedPrinter()->PrinterName, "Printer 2");
    EXPECT_EQ(host.plates, (Plates{"LX-1", "LX-2", "LX-2"})) << "its row changed: the plate is set again";
}

TEST_F(PrinterPanelTest, SelectedPrinterMovingFromRowThreeToRowOneStaysSelected)
{
    addPrinters(3);
    refreshPrinters();
    panel.selectPrinterRow(3);
    service->removePrinter(ANN, code(1));
    service->removePrinter(ANN, code(2));
    refreshPrinters();
    EXPECT_EQ(panel.selectedPrinterRow(), 1);
    EXPECT_EQ(panel.selectedRegistrationCode(), code(3));
    EXPECT_EQ(host.plates, (Plates{"LX-1", "LX-3", "LX-3"}));
}

TEST_F(PrinterPanelTest, SelectedPrinterGoneSelectsTheFirst)
{
    addPrinters(3);
    refreshPrinters();
    panel.selectPrinterRow(3);
    service->removePrinter(ANN, code(3));
    refreshPrinters();
    EXPECT_EQ(panel.selectedPrinterRow(), 1);
    EXPECT_EQ(panel.selectedRegistrationCode(), code(1));
    EXPECT_EQ(host.plates.back(), "LX-1");
}

// The plate takes the selected printer's record again when what a job takes of it changes between polls,
// and only then.
TEST_F(PrinterPanelTest, AChangedRecordOfTheSelectedPrinterReachesThePlate)
{
    fakecloud::FakePrinter& printer = service->addPrinter(ANN, code(1), "Printer 1");
    printer.printerType = "LX";
    refreshPrinters();
    printer.overrides.insert("JobsCount", 5);
    refreshPrinters();
    EXPECT_EQ(host.plates, (Plates{"LX"})) << "a job count is no matter of the plate";
    for (const char* measure : {"150x150x80", "150x150x80"}) {
        printer.measure = measure;
        refreshPrinters();
    }
    printer.printerType = "";
    refreshPrinters();
    EXPECT_EQ(host.plates, (Plates{"LX", "LX", ""}));
}

// A refusal empties the list and clears the selection, so nothing can be sent to a printer no longer
// listed; a failed transfer or an unreadable reply leaves everything as it was.
TEST_F(PrinterPanelTest, RefusalEmptiesTheListAndFailuresChangeNothing)
{
    addPrinters(2);
    const std::string jobId = service->addJob(code(1), "sign.g");
    panel.startJob(code(1), jobId);
    ASSERT_TRUE(settle([&] { return panel.jobButtons().stopEnabled; }));
    ASSERT_EQ(panel.currentJobId(), jobId);

    for (const fakecloud::Fault& fault : {fakecloud::Fault{500, {}, {}, 0, false},
                                          fakecloud::Fault{std::nullopt, "not json", {}, 0, false},
                                          fakecloud::Fault{std::nullopt, R"({"ErrorCode":200,"PrinterList":{}})", {}, 0, false}}) {
        service->setFault("/user/printer GetPrinterList", fault);
        refreshUnshown();
        EXPECT_EQ(panel.printers().size(), 2u);
        EXPECT_EQ(panel.selectedRegistrationCode(), code(1));
    }

    service->setFault("/user/printer GetPrinterList",
                      {std::nullopt, R"({"ErrorCode":401,"Message":"server_not_logged_in"})", {}, 0, false});
    refreshPrinters();
    EXPECT_TRUE(panel.printers().empty());
    EXPECT_EQ(panel.selectedPrinterRow(), -1);
    EXPECT_EQ(panel.selectedRegistrationCode(), "");
    EXPECT_EQ(panel.selectedPrinter(), nullptr);
    EXPECT_EQ(panel.currentJobId(), "");
    EXPECT_FALSE(panel.jobButtons().stopEnabled);
    EXPECT_FALSE(panel.jobButtons().cancelEnabled);
    EXPECT_FALSE(panel.jobButtonEnabled());
    EXPECT_EQ(panel.panelTexts().remainTime, "");
    EXPECT_EQ(host.plates.back(), std::nullopt);
    EXPECT_EQ(host.messages, (std::vector<std::string>{getText("PRINT_START"), getText("PRINTER_LIST_UNREADABLE")}))
        << "an unreadable list is told; the refusal of the list shows no message";

    service->clearRequests();
    panel.onCancelButton();
    panel.onStopButton();
    settleRequests();
    EXPECT_EQ(service->requestCount(cloud::PATH_JOB_COMMAND), 0) << "no printer is selected";
}

// While a print command is under way the printer list is not refreshed and no printer can be chosen;
// the job list still is.
TEST_F(PrinterPanelTest, BusyDropsPrinterListsButNotJobLists)
{
    addPrinters(2);
    refreshPrinters();
    showJobList();
    panel.setBusy(true);
    service->removePrinter(ANN, code(2));
    refreshUnshown();
    EXPECT_EQ(panel.printers().size(), 2u);
    panel.selectPrinterRow(2);
    EXPECT_EQ(panel.selectedPrinterRow(), 1);

    service->addJob(code(1), "sign.g");
    const int shown = host.jobsShown;
    panel.requestJobList();
    ASSERT_TRUE(settle([&] { return host.jobsShown > shown; }));
    EXPECT_EQ(panel.jobQueue().jobs().size(), 1u);
    panel.selectJobRow(1);
    EXPECT_EQ(panel.jobQueue().selectedRow(), -1) << "no job is chosen while busy";

    panel.setBusy(false);
    refreshPrinters();
    EXPECT_EQ(panel.printers().size(), 1u);
}

TEST_F(PrinterPanelTest, SelectingAPrinterWithTheJobListShownAsksForItsJobsOnce)
{
    addPrinters(2);
    service->addJob(code(1), "one.g");
    const std::string second = service->addJob(code(2), "two.g");
    refreshPrinters();
    showJobList();
    EXPECT_EQ(jobCommands("GetJobList"), 1);
    EXPECT_EQ(jobIds().size(), 1u);

    panel.selectPrinterRow(2);
    EXPECT_TRUE(panel.jobQueue().jobs().empty()) << "the previous printer's jobs are not shown under this one";
    ASSERT_TRUE(settle([&] { return panel.jobQueue().registrationCode() == code(2); }));
    EXPECT_EQ(jobIds(), std::vector<std::string>{second});
    refreshPrinters();
    settleRequests();
    EXPECT_EQ(jobCommands("GetJobList"), 2);

    panel.toggleJobList();
    EXPECT_FALSE(panel.jobListVisible());
    panel.selectPrinterRow(1);
    settleRequests();
    EXPECT_EQ(jobCommands("GetJobList"), 2) << "a hidden list asks for nothing";
}

TEST_F(PrinterPanelTest, LateJobListOfThePreviousPrinterIsNotShown)
{
    addPrinters(2);
    service->addJob(code(1), "one.g");
    const std::string second = service->addJob(code(2), "two.g");
    refreshPrinters();
    service->setFault("/job/command GetJobList", {std::nullopt, std::nullopt, {}, 300, false});
    panel.toggleJobList();
    panel.selectPrinterRow(2);
    ASSERT_TRUE(settle([&] { return jobCommands("GetJobList") == 2 && panel.jobQueue().registrationCode() == code(2); }));
    settleRequests();
    scheduler.update(0.0f);
    EXPECT_EQ(jobIds(), std::vector<std::string>{second});
    for (const auto& [selected, shown] : host.jobListsShownFor)
        EXPECT_EQ(shown, selected);
}

// The delete carries the job's id: choosing another row while the reply is on its way removes the job
// that was deleted, and no job list is asked for.
TEST_F(PrinterPanelTest, DeleteRemovesTheDeletedJobWhateverIsSelectedMeanwhile)
{
    const std::vector<std::string> jobs = showThreeJobs();
    const std::string& first = jobs[0];
    const std::string& second = jobs[1];
    const std::string& third = jobs[2];
    ASSERT_EQ(jobIds().size(), 3u);
    panel.selectJobRow(2);
    service->setFault("/job/command DelJob", {std::nullopt, std::nullopt, {}, 300, false});
    panel.deleteSelectedJob();
    panel.selectJobRow(3);
    ASSERT_TRUE(settle([&] { return jobIds().size() == 2; }));
    EXPECT_EQ(jobIds(), (std::vector<std::string>{first, third}));
    EXPECT_EQ(panel.jobQueue().selectedRow(), -1);
    EXPECT_EQ(service->requests().back().body,
              QByteArray(R"({"Cmd":"DelJob","Parameters":{"RegistrationCode":"PRN001","JobList":[")") +
                  QByteArray::fromStdString(second) + "\"]}}");
    settleRequests();
    EXPECT_EQ(jobCommands("GetJobList"), 1);
}

TEST_F(PrinterPanelTest, PinAppliesTheOrderOfTheReply)
{
    const std::vector<std::string> jobs = showThreeJobs();
    const std::string& first = jobs[0];
    const std::string& second = jobs[1];
    const std::string& third = jobs[2];
    panel.pinSelectedJob();
    panel.deleteSelectedJob();
    settleRequests();
    EXPECT_EQ(jobCommands("SetSequence") + jobCommands("DelJob"), 0) << "no job selected";

    panel.selectJobRow(3);
    panel.pinSelectedJob();
    ASSERT_TRUE(settle([&] { return jobIds().front() == third; }));
    EXPECT_EQ(jobIds(), (std::vector<std::string>{third, first, second}));
    EXPECT_EQ(panel.jobQueue().selectedRow(), -1);
    EXPECT_EQ(jobCommands("GetJobList"), 1) << "the order came with the reply";
}

// A pin still on its way when a delete succeeds is applied, without the deleted job; a plain list asked
// for before the delete is not.
TEST_F(PrinterPanelTest, APinRepliedAfterADeleteStillAppliesItsOrder)
{
    const std::vector<std::string> jobs = showThreeJobs();
    fakecloud::Fault slow;
    slow.delayMs = 1000;
    service->setFault("/job/command SetSequence", slow);
    panel.selectJobRow(3);
    panel.pinSelectedJob();
    ASSERT_TRUE(waitFor([&] { return jobCommands("SetSequence") == 1; }));
    service->setFault("/job/command GetJobList", slow);
    panel.requestJobList();
    ASSERT_TRUE(waitFor([&] { return jobCommands("GetJobList") == 2; }));
    panel.selectJobRow(2);
    panel.deleteSelectedJob();
    ASSERT_TRUE(settle([&] { return jobIds().size() == 2; })) << "the deleted job left";
    ASSERT_TRUE(settle([&] { return jobIds().front() == jobs[2]; })) << "the pin's order";
    EXPECT_EQ(jobIds(), (std::vector<std::string>{jobs[2], jobs[0]}));
    settleRequests();
    scheduler.update(0.0f);
    EXPECT_EQ(jobIds(), (std::vector<std::string>{jobs[2], jobs[0]})) << "the older plain list is dropped";
}

// The stop button's name is its state: "pause" sends Pause, "start" sends resume, each success renames
// it; the commands keep their exact case.
TEST_F(PrinterPanelTest, PauseResumeAndCancelSendTheExactCommands)
{
    addPrinters(1);
    const std::string jobId = service->addJob(code(1), "sign.g");
    panel.onStopButton();
    settleRequests();
    EXPECT_EQ(service->requestCount(cloud::PATH_JOB_COMMAND), 0) << "no printer selected yet";

    panel.startJob(code(1), jobId);
    ASSERT_TRUE(settle([&] { return panel.jobButtons().stopName == "pause" && panel.jobButtons().stopEnabled; }));
    EXPECT_EQ(host.messages.back(), getText("PRINT_START"));
    const QByteArray parameters = R"("Parameters":{"RegistrationCode":"PRN001","JobID":")" +
                                  QByteArray::fromStdString(jobId) + "\"}}";
    const struct {
        void (PrinterPanel::*press)();
        const char* command;
        const char* stopName;
        const char* message;
        const char* state;
    } steps[] = {
        {&PrinterPanel::onStopButton, "Pause", "start", "PRINT_PAUSE", "paused"},
        {&PrinterPanel::onStopButton, "resume", "pause", "PRINT_START", "printing"},
        {&PrinterPanel::onCancelButton, "Cancel", "start", "PRINT_CANCEL", "canceled"},
    };
    for (const auto& step : steps) {
        const std::size_t messages = host.messages.size();
        (panel.*step.press)();
        ASSERT_TRUE(settle([&] { return host.messages.size() > messages; })) << step.command;
        EXPECT_EQ(host.messages.back(), getText(step.message)) << step.command;
        EXPECT_EQ(panel.jobButtons().stopName, step.stopName) << step.command;
        EXPECT_EQ(service->job(code(1), jobId)->status, step.state) << step.command;
        EXPECT_EQ(jobCommands(step.command), step.command == std::string("resume") ? 2 : 1);
        ASSERT_TRUE(settle([&] { return !panel.printerListPending(); }));
        scheduler.update(0.0f);
    }
    for (const char* command : {"Pause", "resume", "Cancel"}) {
        const QByteArray body = "{\"Cmd\":\"" + QByteArray(command) + "\"," + parameters;
        EXPECT_TRUE(std::any_of(service->requests().begin(), service->requests().end(),
                                [&](const fakecloud::HttpRequest& request) { return request.body == body; }))
            << body.toStdString();
    }
    EXPECT_FALSE(panel.jobButtons().cancelEnabled) << "the printer list after the cancel set the final state";
    service->clearRequests();
    panel.onCancelButton();
    settleRequests();
    EXPECT_EQ(jobCommands("Cancel"), 0) << "no current job: nothing to cancel";
}

TEST(PrinterWaitsForJob, OnlyAReadyPrinterWithTheJobFirstAndPending)
{
    s_printer_info ready;
    ready.RegistrationCode = "AB12CD";
    ready.PrinterStatus = "ready";
    ready.FirstJobID = "J7";
    ready.FirstJobStatus = "pending";
    const auto with = [&](auto change) {
        s_printer_info printer = ready;
        change(printer);
        return std::vector<s_printer_info>{printer};
    };
    EXPECT_TRUE(print::printerWaitsForJob(with([](s_printer_info&) {}), "AB12CD", "J7"));
    EXPECT_FALSE(print::printerWaitsForJob(with([](s_printer_info& p) { p.PrinterStatus = "busy"; }), "AB12CD", "J7"));
    EXPECT_FALSE(print::printerWaitsForJob(with([](s_printer_info& p) { p.FirstJobID = "J6"; }), "AB12CD", "J7"));
    EXPECT_FALSE(
        print::printerWaitsForJob(with([](s_printer_info& p) { p.FirstJobStatus = "printing"; }), "AB12CD", "J7"));
    EXPECT_FALSE(
        print::printerWaitsForJob(with([](s_printer_info& p) { p.RegistrationCode = "ZZ99ZZ"; }), "AB12CD", "J7"));
    EXPECT_FALSE(print::printerWaitsForJob(with([](s_printer_info& p) { p.FirstJobID = ""; }), "AB12CD", ""));
}

// A job just sent starts by itself only when the printer list asked for then shows it first and pending
// on a ready printer; the start then runs as the stop button's: its message and the stop button renamed.
// A ready printer works on no job; its start button starts the first job of its queue.
TEST_F(PrinterPanelTest, StartOnAReadyPrinterStartsTheFirstJobOfItsQueue)
{
    addPrinters(1);
    const std::string jobId = service->addJob(code(1), "sign.g");
    refreshPrinters();
    ASSERT_EQ(panel.jobButtons().stopName, "start");
    ASSERT_TRUE(panel.jobButtons().stopEnabled);
    EXPECT_EQ(panel.currentJobId(), jobId);

    panel.onStopButton();
    ASSERT_TRUE(settle([&] { return jobCommands("resume") == 1 && !host.messages.empty(); }));
    EXPECT_EQ(host.messages.back(), getText("PRINT_START"));
    EXPECT_EQ(service->job(code(1), jobId)->status, "printing");
}

TEST_F(PrinterPanelTest, AJobJustSentStartsOnlyWhenItsPrinterWaitsForIt)
{
    fakecloud::Fault listFailure;
    listFailure.status = 500;
    const struct {
        const char* name;
        // What the printer has besides the new job: none, a printing job, a job waiting ahead.
        std::optional<std::string> otherJob;
        bool listFails;
        bool started;
    } cases[] = {
        {"ready and empty", std::nullopt, false, true},
        {"busy", "printing", false, false},
        {"another job ahead", "pending", false, false},
        {"no printer list", std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        const std::string printer = std::string("CASE0") + char('0' + (&c - cases));
        service->addPrinter(ANN, printer, c.name);
        if (c.otherJob)
            service->setJobStatus(printer, service->addJob(printer, "Other.gx"), *c.otherJob);
        const std::string jobId = service->addJob(printer, "Sign07.gx");
        if (c.listFails)
            service->setFault("/user/printer GetPrinterList", listFailure);
        service->clearRequests();
        host.messages.clear();
        panel.startJobWhenWaiting(printer, jobId);
        if (c.started) {
            ASSERT_TRUE(settle([&] { return !host.messages.empty(); })) << c.name;
        } else {
            ASSERT_TRUE(settle([&] { return service->requestCount(cloud::PATH_PRINTER) == 1 && !panel.printerListPending(); }))
                << c.name;
            settleRequests();
        }
        EXPECT_EQ(jobCommands("resume"), c.started ? 1 : 0) << c.name;
        EXPECT_EQ(service->job(printer, jobId)->status, c.started ? "printing" : "pending") << c.name;
        if (c.started) {
            const QByteArray resume = QByteArray::fromStdString(cloud::jobCommandBody(cloud::CMD_RESUME, printer, jobId).value());
            EXPECT_TRUE(std::any_of(service->requests().begin(), service->requests().end(),
                                    [&](const fakecloud::HttpRequest& request) { return request.body == resume; }));
            EXPECT_EQ(host.messages, std::vector<std::string>{getText("PRINT_START")});
            EXPECT_EQ(panel.jobButtons().stopName, print::STOP_BUTTON_PAUSE);
        } else {
            EXPECT_TRUE(host.messages.empty()) << c.name;
        }
        service->clearFaults();
        ASSERT_TRUE(settle([&] { return !panel.printerListPending(); }));
    }
}

TEST_F(PrinterPanelTest, HttpFailuresAndRefusalsOfCommandsAreShown)
{
    addPrinters(1);
    const std::string jobId = service->addJob(code(1), "sign.g");
    panel.startJob(code(1), jobId);
    ASSERT_TRUE(settle([&] { return panel.jobButtons().stopName == "pause" && panel.jobButtons().stopEnabled; }));

    service->setFault("/job/command Pause", {500, {}, {}, 0, false});
    const std::size_t messages = host.messages.size();
    panel.onStopButton();
    ASSERT_TRUE(settle([&] { return host.messages.size() > messages; }));
    EXPECT_EQ(host.messages.back(), getText("server_failed") + "\nerror:500");
    EXPECT_EQ(panel.jobButtons().stopName, "pause");

    service->setFault("/job/command Pause", {std::nullopt, R"({"ErrorCode":409,"Message":"server_failed"})", {}, 0, false});
    panel.onStopButton();
    ASSERT_TRUE(settle([&] { return host.messages.size() > messages + 1; }));
    EXPECT_EQ(host.messages.back(), getText("server_failed"));

    // What cannot be read, or names no key, says that the request failed; never a bare key.
    fakecloud::Fault redirect{307, std::nullopt, "https://127.0.0.1:1/job/command", 0, false};
    const std::pair<fakecloud::Fault, std::string> failures[] = {
        {{std::nullopt, R"({"ErrorCode":409,"Message":"no such key"})", {}, 0, false}, getText("server_failed")},
        {{std::nullopt, R"({"ErrorCode":"200","Message":"PRINT_PAUSE"})", {}, 0, false}, getText("server_failed")},
        {{std::nullopt, "<html>", {}, 0, false}, getText("server_failed")},
        {{std::nullopt, fakecloud::nestedArrays(1000), {}, 0, false}, getText("server_failed")},
        {redirect, getText("server_user_err6")},
    };
    for (const auto& [fault, text] : failures) {
        service->setFault("/job/command Pause", fault);
        const std::size_t before = host.messages.size();
        panel.onStopButton();
        ASSERT_TRUE(settle([&] { return host.messages.size() > before; }));
        EXPECT_EQ(host.messages.back(), text);
    }
    EXPECT_EQ(panel.jobButtons().stopName, "pause");
}

// Hostile printer lists, one at a time, leave the panel as it was and say nothing but that a list was too
// large to read, or could not be read; the poll goes on.
TEST_F(PrinterPanelTest, HostilePrinterListsLeaveThePanelAsItWas)
{
    cloud::setRequestDeadlines(std::chrono::seconds(5), std::chrono::seconds(5));
    addPrinters(2);
    refreshPrinters();
    panel.selectPrinterRow(2);
    const auto fault = [](auto set) {
        fakecloud::Fault f;
        set(f);
        return f;
    };
    const std::pair<const char*, fakecloud::Fault> cases[] = {
        {"200 MB announced", fault([](auto& f) { f.hugeBodyBytes = 200'000'000; })},
        {"200 MB streamed", fault([](auto& f) {
             f.hugeBodyBytes = 200'000'000;
             f.hugeBodyUndeclared = true;
         })},
        {"nested 100,000 deep", fault([](auto& f) { f.body = fakecloud::nestedArrays(100'000); })},
        {"a list nested too deep", fault([](auto& f) {
             f.body = R"({"ErrorCode":200,"PrinterList":[)" + fakecloud::nestedArrays(70) + "]}";
         })},
        {"one byte a second", fault([](auto& f) { f.dripMs = 1000; })},
        {"a redirect", fault([](auto& f) {
             f.status = 302;
             f.location = "https://127.0.0.1:1/user/printer";
         })},
    };
    for (const auto& [name, hostile] : cases) {
        service->setFault("/user/printer GetPrinterList", hostile);
        refreshUnshown();
        EXPECT_EQ(panel.printers().size(), 2u) << name;
        EXPECT_EQ(panel.selectedRegistrationCode(), code(2)) << name;
    }
    // A list too large to read, or unreadable, is told once, however often it comes.
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{getText("PRINTER_LIST_TOO_LARGE"), getText("PRINTER_LIST_UNREADABLE")}));
    service->clearFaults();
    refreshPrinters();
    EXPECT_EQ(panel.selectedRegistrationCode(), code(2));
}

// A poll that drips keeps one request in flight: later polls are skipped, not queued, and the next one
// goes once its deadline has ended it. A slow command does not hold the poll back.
TEST_F(PrinterPanelTest, APollNeverQueuesBehindASlowRequest)
{
    cloud::setRequestDeadlines(std::chrono::milliseconds(1500), std::chrono::milliseconds(1500));
    addPrinters(1);
    const std::string jobId = service->addJob(code(1), "sign.g");
    fakecloud::Fault drip;
    drip.dripMs = 1000;
    service->setFault("/user/printer GetPrinterList", drip);
    panel.setLoggedIn(true);
    panel.start();
    const auto pollFor = [&](int ms) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                scheduler.update(0.05f);
                return clock.elapsed() > ms;
            },
            ms + 1000));
    };
    pollFor(1000);
    EXPECT_EQ(service->requestCount(cloud::PATH_PRINTER), 1) << "one poll in flight, the others skipped";
    EXPECT_TRUE(panel.printerListPending());
    service->clearFaults();
    ASSERT_TRUE(waitFor([&] {
        scheduler.update(0.05f);
        return service->requestCount(cloud::PATH_PRINTER) == 2 && panel.printers().size() == 1;
    })) << "after its deadline";

    service->setFault("/job/command resume", drip);
    panel.startJob(code(1), jobId);
    const int before = service->requestCount(cloud::PATH_PRINTER);
    pollFor(2000);
    EXPECT_GE(service->requestCount(cloud::PATH_PRINTER), before + 2) << "polls go on beside the slow command";
    EXPECT_EQ(panel.printers().size(), 1u);
}

TEST_F(PrinterPanelTest, PollAsksOnlyWhileLoggedInAndAfterTheFirstDelay)
{
    addPrinters(1);
    PrinterPanel polled(host, scheduler);
    polled.start();
    scheduler.update(30.0f);
    settleRequests();
    EXPECT_EQ(service->requestCount(cloud::PATH_PRINTER), 0) << "logged out";

    polled.setLoggedIn(true);
    polled.stop();
    polled.start();
    scheduler.update(0.5f);
    settleRequests();
    EXPECT_EQ(service->requestCount(cloud::PATH_PRINTER), 0);
    scheduler.update(0.1f);
    ASSERT_TRUE(settle([&] { return !polled.printerListPending() && polled.printers().size() == 1; }));
    EXPECT_EQ(service->requestCount(cloud::PATH_PRINTER), 1);
    scheduler.update(4.9f);
    settleRequests();
    EXPECT_EQ(service->requestCount(cloud::PATH_PRINTER), 1);
    scheduler.update(0.1f);
    EXPECT_TRUE(waitFor([&] { return service->requestCount(cloud::PATH_PRINTER) == 2; }));
}

// Each request takes at least the service's delay, so n requests that never overlap need (n - 1) delays.
TEST_F(PrinterPanelTest, SlowPollNeverOverlapsASecondOne)
{
    constexpr int DELAY_MS = 300;
    addPrinters(1);
    service->setFault("/user/printer GetPrinterList", {std::nullopt, std::nullopt, {}, DELAY_MS, false});
    panel.setLoggedIn(true);
    panel.start();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] {
        scheduler.update(0.05f);
        return service->requestCount(cloud::PATH_PRINTER) >= 3;
    }));
    EXPECT_LE(service->requestCount(cloud::PATH_PRINTER), clock.elapsed() / DELAY_MS + 1);
    EXPECT_EQ(panel.printers().size(), 1u);
}

// A list asked for while one is in flight follows it, and its handler hears the fresh one only.
TEST_F(PrinterPanelTest, RequestWhileOneIsInFlightWaitsForAFreshList)
{
    addPrinters(1);
    service->setFault("/user/printer GetPrinterList", {std::nullopt, std::nullopt, {}, 200, false});
    std::vector<std::size_t> early;
    std::vector<std::size_t> fresh;
    panel.requestPrinterList([&](const auto& printers) { early.push_back(printers ? printers->size() : 99); });
    ASSERT_TRUE(waitFor([&] { return service->requestCount(cloud::PATH_PRINTER) == 1; }));
    service->addPrinter(ANN, code(2), "Printer 2");
    panel.requestPrinterList([&](const auto& printers) { fresh.push_back(printers ? printers->size() : 99); });
    panel.requestPrinterList();
    ASSERT_TRUE(waitFor([&] { return !fresh.empty(); }));
    EXPECT_EQ(early, std::vector<std::size_t>{1});
    EXPECT_EQ(fresh, std::vector<std::size_t>{2});
    EXPECT_EQ(service->requestCount(cloud::PATH_PRINTER), 2);
}

TEST_F(PrinterPanelTest, StopDropsRepliesOnTheirWay)
{
    addPrinters(1);
    service->setFault("/user/printer GetPrinterList", {std::nullopt, std::nullopt, {}, 100, false});
    bool heard = false;
    panel.requestPrinterList([&](const auto&) { heard = true; });
    panel.stop();
    settleRequests();
    scheduler.update(0.0f);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(panel.printers().empty());
    EXPECT_FALSE(panel.printerListPending());
}

// Names that draw nothing or that stack marks over the rows around them: a name of blank fillers shows as
// the printer's registration code, look-alike marks leave, and a letter keeps a few of its marks.
TEST_F(PrinterPanelTest, NamesOfFillersAndStackedMarksOnTheRows)
{
    std::string accents;
    for (int i = 0; i < 63; ++i)
        accents += "\xCC\x81";
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"\xE3\x85\xA4\xE2\xA0\x80\xE1\x85\x9F\xE1\x85\xA0\xEF\xBE\xA0", code(1)},  // Hangul fillers, Braille blank
        {"Printer\xCD\x8F 1\xEF\xB8\x8F", "Printer 1"},                                   // U+034F, U+FE0F
        {"e" + accents, "e\xCC\x81\xCC\x81\xCC\x81\xCC\x81"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        service->addPrinter(ANN, code(int(i) + 1), cases[i].name);
    refreshPrinters();
    ASSERT_EQ(panel.printerRows().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(panel.printerRows()[i].name, print::shortenedName(cases[i].shown)) << i;
}

// Registration codes and job ids go back to the service: a printer or a job whose id is a megabyte, or holds
// characters the service's ids do not use, is left out with one notice, and no request the user's clicks
// send comes near the size of such an id.
TEST_F(PrinterPanelTest, IdsTheServiceCouldNotHaveGivenAreNeverSentBack)
{
    const QString megabyte(1'000'000, 'A');
    fakecloud::FakePrinter& good = service->addPrinter(ANN, code(1), "Printer 1");
    good.overrides.insert("PrinterStatus", "busy");
    fakecloud::FakeJob printing;
    printing.id = "J1";
    printing.status = "printing";
    fakecloud::FakeJob hugeJob;
    hugeJob.id = "J2";
    hugeJob.overrides.insert("JobID", megabyte);
    fakecloud::FakeJob markupJob;
    markupJob.id = "J3";
    markupJob.overrides.insert("JobID", "<b>J3</b>");
    good.jobs = {printing, hugeJob, markupJob};
    service->addPrinter(ANN, megabyte.toStdString(), "Huge code");
    service->addPrinter(ANN, code(3), "Huge job").overrides.insert("JobID", megabyte);
    service->addPrinter(ANN, code(4), "Huge first job").overrides.insert("FirstJobID", megabyte);

    refreshPrinters();
    scheduler.update(0.0f);
    ASSERT_EQ(panel.printers().size(), 1u);
    EXPECT_EQ(panel.printers()[0].RegistrationCode, code(1));
    showJobList();
    EXPECT_EQ(jobIds(), std::vector<std::string>{"J1"});
    EXPECT_EQ(host.messages, (std::vector<std::string>{getText("PRINTER_LIST_BAD_ID"), getText("JOB_LIST_BAD_ID")}));
    refreshPrinters();
    panel.requestJobList();
    settleRequests();
    EXPECT_EQ(host.messages.size(), 2u) << "told once while the lists stay so";

    panel.onStopButton();
    panel.onCancelButton();
    panel.selectJobRow(1);
    panel.pinSelectedJob();
    panel.startJobWhenWaiting(code(1), megabyte.toStdString());
    settleRequests();
    ASSERT_GT(jobCommands("Pause") + jobCommands("resume"), 0) << "the clicks reached the service";
    qsizetype longest = 0;
    for (const fakecloud::HttpRequest& request : service->requests())
        longest = std::max(longest, request.body.size() + request.path.size());
    EXPECT_LT(longest, 4096);
}

// A printer whose current or first job id is no string, or empty, stays listed with no job to command: its
// pause, start and cancel are off, and pressing them sends nothing.
TEST_F(PrinterPanelTest, APrinterWhoseJobHasNoIdStaysWithItsJobCommandsOff)
{
    const QJsonValue ids[] = {12345, QJsonObject{}, QJsonArray{}, true, QJsonValue::Null, ""};
    int row = 0;
    for (const QJsonValue& id : ids) {
        QJsonObject& busy = service->addPrinter(ANN, code(++row), "Busy").overrides;
        busy = {{"PrinterStatus", "busy"}, {"JobStatus", "printing"}, {"JobID", id}};
        QJsonObject& ready = service->addPrinter(ANN, code(++row), "Ready").overrides;
        ready = {{"PrinterStatus", "ready"}, {"FirstJobStatus", "pending"}, {"FirstJobID", id}};
    }
    refreshPrinters();
    ASSERT_EQ(panel.printers().size(), std::size_t(row));
    service->clearRequests();
    for (int selected = 1; selected <= row; ++selected) {
        panel.selectPrinterRow(selected);
        ASSERT_EQ(panel.selectedPrinterRow(), selected);
        EXPECT_EQ(panel.currentJobId(), "") << selected;
        EXPECT_FALSE(panel.jobButtons().stopEnabled) << selected;
        EXPECT_FALSE(panel.jobButtons().cancelEnabled) << selected;
        panel.onStopButton();
        panel.onCancelButton();
        panel.startJob(code(selected), panel.currentJobId());
    }
    settleRequests();
    EXPECT_EQ(service->requestCount(cloud::PATH_JOB_COMMAND), 0);
    EXPECT_TRUE(host.messages.empty());
}

// A reply that cannot be read (a registration code of 1e400, beyond the range of any number, or no list)
// keeps the list shown and says so once; after a list read whole, it is told again. Job lists likewise.
TEST_F(PrinterPanelTest, AnUnreadableListKeepsTheListWithOneNotice)
{
    const std::vector<std::string> ids = showThreeJobs();
    const std::optional<QByteArray> bodies[] = {
        R"({"ErrorCode":200,"PrinterList":[{"RegistrationCode":1e400}]})", R"({"ErrorCode":200})", std::nullopt,
        R"({"ErrorCode":200,"PrinterList":[{"RegistrationCode":"PRN009","Duration":-1e999}]})"};
    for (const std::optional<QByteArray>& body : bodies) {
        service->clearFaults();
        if (body) {
            service->setFault("/user/printer GetPrinterList", {std::nullopt, *body, {}, 0, false});
            refreshUnshown();
        } else {
            refreshPrinters();
        }
        EXPECT_EQ(panel.printers().size(), 1u);
        EXPECT_EQ(panel.selectedRegistrationCode(), code(1));
    }
    const std::string notice = getText("PRINTER_LIST_UNREADABLE");
    EXPECT_EQ(host.messages, (std::vector<std::string>{notice, notice}));

    service->setFault("/job/command GetJobList", {std::nullopt, R"({"ErrorCode":200,"JobList":[{"JobID":1e400}]})", {}, 0, false});
    for (int i = 0; i < 2; ++i) {
        panel.requestJobList();
        settleRequests();
    }
    EXPECT_EQ(jobIds(), ids);
    EXPECT_EQ(host.messages.back(), getText("JOB_LIST_UNREADABLE"));
    EXPECT_EQ(host.messages.size(), 3u);
}

// A service that sets a flood of cookies after the login keeps its session, and the list stays. A session
// lost all the same (its cookie gone) ends the login with a message, not with a silently empty list.
TEST_F(PrinterPanelTest, TheSessionOutlivesAFloodOfCookiesAndItsLossIsTold)
{
    cloudtest::LoginEvents events;
    addPrinters(2);
    panel.setLoggedIn(true);
    preferences().setBoolForKey("UserLogin", true);
    fakecloud::Fault flood;
    for (int i = 0; i < 60; ++i)
        flood.setCookies.append("f" + QByteArray::number(i) + "=" + QByteArray(200, 'v') + "; Path=/");
    service->setFault("/user/printer GetPrinterList", flood);
    service->clearRequests();
    for (int i = 0; i < 3; ++i) {
        refreshPrinters();
        EXPECT_EQ(panel.printers().size(), 2u);
    }
    ASSERT_EQ(service->requests().size(), 3u);
    for (const fakecloud::HttpRequest& request : service->requests())
        EXPECT_FALSE(request.cookie("sid").isEmpty());
    EXPECT_TRUE(panel.loggedIn());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(events.events.empty());

    cloud::clearSession();
    refreshPrinters();
    EXPECT_FALSE(panel.loggedIn());
    EXPECT_FALSE(preferences().getBoolForKey("UserLogin", true));
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, cloud::EVENT_USER_LOGOUT);
    EXPECT_FALSE(events.events[0].data.ok);
    EXPECT_EQ(events.events[0].data.text, getText("SESSION_LOST"));
}

TEST_F(PrinterPanelTest, LogoutEmptiesTheListAndHidesTheJobs)
{
    addPrinters(1);
    panel.onUserLogin(true);
    ASSERT_TRUE(settle([&] { return panel.printers().size() == 1; }));
    EXPECT_TRUE(panel.loggedIn());
    showJobList();
    cloud::clearSession();
    panel.onUserLogout(true, {});
    ASSERT_TRUE(settle([&] { return panel.printers().empty(); }));
    EXPECT_FALSE(panel.loggedIn());
    EXPECT_FALSE(panel.jobListVisible());
    EXPECT_TRUE(host.messages.empty());
    panel.onUserLogout(false, getText("server_user_err6"));
    EXPECT_EQ(host.messages, std::vector<std::string>{getText("server_user_err6")});
}

// A job list too large to read keeps the jobs shown, with one notice however often it comes; after a list
// read whole, a list too large is told again.
TEST_F(PrinterPanelTest, AJobListTooLargeToReadKeepsTheJobsWithOneNotice)
{
    const std::vector<std::string> ids = showThreeJobs();
    fakecloud::Fault huge;
    huge.hugeBodyBytes = cloud::MAX_REPLY_BYTES + 1;
    const std::string notice = getText("JOB_LIST_TOO_LARGE");
    const auto requestJobs = [&] {
        const int before = jobCommands("GetJobList");
        panel.requestJobList();
        ASSERT_TRUE(settle([&] { return jobCommands("GetJobList") == before + 1 && cloudtest::noReplyInFlight(); }));
    };
    for (const bool tooLarge : {true, true, false, true}) {
        service->clearFaults();
        if (tooLarge)
            service->setFault("/job/command GetJobList", huge);
        requestJobs();
        EXPECT_EQ(jobIds(), ids);
    }
    EXPECT_EQ(host.messages, (std::vector<std::string>{notice, notice}));
}
