// Every request the user gives, against a service whose connection breaks once the request is in (a reset
// or a close) and against one that redirects: the request reaches the service exactly once, never sent
// again behind the user's back, and the user reads why it failed: that it may have arrived, or that the
// server cannot be reached.
#include "support/CloudTestService.h"
#include "support/LoginEvents.h"

#include "print/printers/JobUpload.h"
#include "print/printers/PrinterPanel.h"

#include "app/AppDocument.h"
#include "base/LanguageTable.h"
#include "cloud/CloudMessages.h"
#include "cloud/PrinterRegistration.h"
#include "cloud/UserLogin.h"
#include "engine/core/Scheduler.h"
#include "slicing/SlicingFiles.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string ANN = "ann@example.com";
const std::string CODE = "PRN001";

class PanelHost : public print::PrinterPanelHost {
public:
    void showPrinters() override {}
    void showJobs() override {}
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void usePrinter(const s_printer_info*) override {}

    std::vector<std::string> messages;
};

class ServiceFaultsTest : public cloudtest::CloudServiceTest {
public:
    void SetUp() override
    {
        service->addPrinter(ANN, CODE, "Shop");
        printing = service->addJob(CODE, "one.g");
        pending = service->addJob(CODE, "two.g");
        service->setJobStatus(CODE, printing, "printing");
        slicingtest::writeFile(folder.file("Sign07.gzip"), std::string(3000, 'Z'));
        slicingtest::writeFile(folder.file("thumb.bmp"), "BM" + std::string(64, '\x7f'));
    }

    // Logged in, with the printer shown and selected, its queue shown and its second job selected.
    void prepare()
    {
        ASSERT_TRUE(cloudtest::logInAsAnn());
        panel.setLoggedIn(true);
        panel.requestPrinterList();
        ASSERT_TRUE(settle([&] { return panel.selectedPrinter() != nullptr; }));
        if (!panel.jobListVisible())
            panel.toggleJobList();
        else
            panel.requestJobList();
        ASSERT_TRUE(settle([&] { return panel.jobQueue().jobs().size() == 2; }));
        panel.selectJobRow(2);
        host.messages.clear();
        outcome.reset();
        events.events.clear();
    }
    template <typename Condition>
    bool settle(Condition condition)
    {
        return waitFor([&] {
            scheduler.update(0.0f);
            return condition() && cloudtest::noReplyInFlight();
        });
    }
    print::JobUploadContent job() const
    {
        return {CODE, "Sign07.g", 12.5, 3.25, folder.file("Sign07.gzip"), folder.file("thumb.bmp")};
    }

    engine::Scheduler scheduler;
    PanelHost host;
    print::PrinterPanel panel{host, scheduler, 600.0f, 600.0f};
    print::JobUpload upload;
    cloud::CloudRequests owner;
    cloudtest::LoginEvents events;
    std::string printing;
    std::string pending;
    // What a request outside the panel told: its message.
    std::optional<std::string> outcome;
};

// One click of the user, the endpoint it reaches, and the message the user read (none while it has not
// come).
struct Click {
    const char* name;
    std::string endpoint;  // path, or path and command
    std::function<void(ServiceFaultsTest&)> run;
    std::function<std::optional<std::string>(const ServiceFaultsTest&)> told;
};

std::optional<std::string> panelSaid(const ServiceFaultsTest& test)
{
    if (test.host.messages.empty())
        return std::nullopt;
    return test.host.messages.back();
}

std::optional<std::string> outcomeSaid(const ServiceFaultsTest& test) { return test.outcome; }

std::vector<Click> clicks()
{
    return {
        {"Pause", "/job/command Pause", [](ServiceFaultsTest& t) { t.panel.onStopButton(); }, panelSaid},
        {"Cancel", "/job/command Cancel", [](ServiceFaultsTest& t) { t.panel.onCancelButton(); }, panelSaid},
        {"resume", "/job/command resume", [](ServiceFaultsTest& t) { t.panel.startJob(CODE, t.pending); }, panelSaid},
        {"DelJob", "/job/command DelJob", [](ServiceFaultsTest& t) { t.panel.deleteSelectedJob(); }, panelSaid},
        {"SetSequence", "/job/command SetSequence", [](ServiceFaultsTest& t) { t.panel.pinSelectedJob(); }, panelSaid},
        {"CreateJob", "/job/create4gcode",
         [](ServiceFaultsTest& t) {
             t.upload.send(t.job(), {{}, [&t](const std::string&) { t.outcome = "sent"; },
                                     [&t](const std::string& text) { t.outcome = text; }});
         },
         outcomeSaid},
        {"AddPrinter", "/user/printer AddPrinter",
         [](ServiceFaultsTest& t) {
             cloud::sendPrinterRegistration(t.owner, cloud::checkPrinterRegistration("Shop 2", "AB12CD"),
                                            [&t](const cloud::RegistrationReply& reply) {
                                                t.outcome = reply.tip.value_or("(none)");
                                            });
         },
         outcomeSaid},
        {"login", "/user/login",
         [](ServiceFaultsTest& t) {
             cloud::UserLogin(t.owner).login(ANN, "secret1",
                                             [&t](const cloud::LoginEventData& data) { t.outcome = data.text; });
         },
         outcomeSaid},
    };
}

struct Fault {
    const char* name;
    fakecloud::Fault fault;
    std::string message;  // what every click above tells
};

std::vector<Fault> faults()
{
    fakecloud::Fault reset;
    reset.cutoff = fakecloud::Cutoff::Reset;
    fakecloud::Fault close;
    close.cutoff = fakecloud::Cutoff::Close;
    return {
        {"reset", reset, getText("server_maybe_sent")},
        {"close", close, getText("server_maybe_sent")},
        {"307", fakecloud::Fault{307, QByteArray(), "https://elsewhere.invalid/", 0, false}, getText("server_user_err6")},
        {"302", fakecloud::Fault{302, QByteArray(), "/user/login", 0, false}, getText("server_user_err6")},
    };
}

int countAt(const fakecloud::FakeCloud& service, const std::string& endpoint)
{
    const std::size_t space = endpoint.find(' ');
    if (space == std::string::npos)
        return service.requestCount(endpoint);
    return service.requestCount(endpoint.substr(0, space), endpoint.substr(space + 1));
}

} // namespace

TEST_F(ServiceFaultsTest, EveryClickReachesTheServiceOnceAndSaysWhyItFailed)
{
    for (const Fault& fault : faults()) {
        for (const Click& click : clicks()) {
            SCOPED_TRACE(std::string(fault.name) + " on " + click.name);
            prepare();
            service->clearFaults();
            service->setFault(click.endpoint, fault.fault);
            service->clearRequests();
            click.run(*this);
            std::optional<std::string> told;
            ASSERT_TRUE(settle([&] { return (told = click.told(*this)).has_value(); }));
            EXPECT_EQ(countAt(*service, click.endpoint), 1);
            // A login changes nothing on the service: trying it again is harmless, the server was not reached.
            EXPECT_EQ(*told, click.name == std::string("login") ? getText("server_user_err6") : fault.message);
            service->clearFaults();
        }
    }
}

// A logout whose connection breaks or that is redirected goes once, ends the logged-in state here and tells
// the scenes it was not confirmed, in the words every other request uses.
TEST_F(ServiceFaultsTest, ABrokenLogoutGoesOnceAndStillLogsOut)
{
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        prepare();
        preferences().setBoolForKey("UserLogin", true);
        AppDocument::getInstance()->autoLogin = true;
        service->setFault("/user/logout", fault.fault);
        service->clearRequests();
        cloud::UserLogin(owner).logout();
        ASSERT_TRUE(settle([&] { return !events.events.empty(); }));
        EXPECT_EQ(service->requestCount("/user/logout"), 1);
        EXPECT_EQ(events.events[0].name, cloud::EVENT_USER_LOGOUT);
        EXPECT_FALSE(events.events[0].data.ok);
        EXPECT_EQ(events.events[0].data.text, fault.message);
        EXPECT_FALSE(preferences().getBoolForKey("UserLogin"));
        EXPECT_FALSE(AppDocument::getInstance()->autoLogin);
        EXPECT_EQ(cloud::sessionCookieCount(), 0);
        service->clearFaults();
    }
}

// The panel's own requests, which show nothing when they fail, go once too.
TEST_F(ServiceFaultsTest, ListRequestsGoOnce)
{
    for (const Fault& fault : faults()) {
        for (const char* command : {"GetPrinterList", "GetJobList"}) {
            SCOPED_TRACE(std::string(fault.name) + " on " + command);
            prepare();
            const std::string path = command == std::string("GetPrinterList") ? "/user/printer" : "/job/command";
            service->setFault(path + " " + command, fault.fault);
            service->clearRequests();
            if (path == "/user/printer")
                panel.requestPrinterList();
            else
                panel.requestJobList();
            ASSERT_TRUE(settle([] { return true; }));
            EXPECT_EQ(service->requestCount(path, command), 1);
            EXPECT_EQ(host.messages, std::vector<std::string>{});
            service->clearFaults();
        }
    }
}
